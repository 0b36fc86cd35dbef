#!/usr/bin/env bash
# Installs every Debian package Dravik needs (idempotent, quick when all are
# present), then configures and builds into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake g++ ninja-build pkg-config ccache
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-tools-dev-tools libqt6sql6-sqlite
  libicu-dev icu-devtools libcld2-dev libsqlite3-dev qtkeychain-qt6-dev
  libespeak-ng-dev espeak-ng-data libmp3lame-dev libmpg123-dev
  libxtst-dev libx11-dev famfamfam-flag-png famfamfam-silk
  gstreamer1.0-plugins-good
  apertium apertium-apy
  apertium-eng-spa apertium-eng-cat apertium-en-gl apertium-spa-ita
  apertium-es-pt apertium-fr-es apertium-spa-cat apertium-es-ro
  libgtest-dev libbenchmark-dev xvfb xdotool imagemagick python3-srt libc-bin
  desktop-file-utils xdg-utils trayer appstream dpkg-dev fakeroot
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "setup: installing ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

BUILD_DIR=${DRAVIK_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${DRAVIK_CMAKE_ARGS:-} >&2
cmake --build "$BUILD_DIR" --parallel "$(nproc)" >&2
