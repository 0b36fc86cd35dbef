#!/usr/bin/env bash
# Sets everything up, builds, and runs every test; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# Build from one fixed path, a link to this checkout: tests carry their
# folders' paths in their compile definitions, so only then do all clones
# compile the same commands and share the compiler cache. A build folder made
# from another path keeps that path.
stable=${DRAVIK_STABLE_PATH:-${TMPDIR:-/tmp}/dravik-checkout}
made_from=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "${DRAVIK_BUILD_DIR:-build}/CMakeCache.txt" 2>/dev/null || true)
if { [ -z "$made_from" ] || [ "$made_from" = "$stable" ]; } && { [ -L "$stable" ] || [ ! -e "$stable" ]; }; then
  ln -sfn "$(pwd -P)" "$stable"
  cd "$stable"
fi

DRAVIK_CMAKE_ARGS="${DRAVIK_CMAKE_ARGS:--DDRAVIK_WERROR=ON}" scripts/setup.sh
scripts/check-format.sh
BUILD_DIR=${DRAVIK_BUILD_DIR:-build}
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
# Once more under the address and undefined-behaviour sanitizers, with 30 s per
# fuzz target; DRAVIK_SANITIZE=0 leaves that second run out.
[ "${DRAVIK_SANITIZE:-1}" = 0 ] || scripts/sanitize.sh
