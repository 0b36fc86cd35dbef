#!/usr/bin/env bash
# Sets everything up, builds, and runs the main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=${DRAVIK_BUILD_DIR:-build}
out=$(mktemp -d)
cp examples/film.srt "$out/"
"$BUILD_DIR/bin/dravik" convert --info "$out/film.srt"
"$BUILD_DIR/bin/dravik" convert --coding UTF-16LE "$out/film.srt" "$out/film-utf16.srt"
"$BUILD_DIR/bin/dravik" convert --info "$out/film-utf16.srt"
echo "written: $out/film-utf16.srt"
