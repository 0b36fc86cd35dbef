#!/usr/bin/env bash
# Installs what the program needs, builds the program alone (no tests or
# benchmarks), and translates the bundled example subtitle into Spanish with
# the embedded engine (Apertium, on this computer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --demo
BUILD_DIR=${DRAVIK_BUILD_DIR:-build}
out=$(mktemp -d)
cp examples/film.srt "$out/"
"$BUILD_DIR/bin/dravik" translate --to es --from en --coding utf-8 "$out/film.srt"
echo
cat "$out/film [Spanish].srt"
echo
echo "written: $out/film [Spanish].srt"
