#!/usr/bin/env bash
# Sets everything up, builds, and runs every test; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
DRAVIK_CMAKE_ARGS="${DRAVIK_CMAKE_ARGS:--DDRAVIK_WERROR=ON}" scripts/setup.sh
scripts/check-format.sh
BUILD_DIR=${DRAVIK_BUILD_DIR:-build}
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
# Once more under the address and undefined-behaviour sanitizers, with 30 s per
# fuzz target; DRAVIK_SANITIZE=0 leaves that second run out.
[ "${DRAVIK_SANITIZE:-1}" = 0 ] || scripts/sanitize.sh
