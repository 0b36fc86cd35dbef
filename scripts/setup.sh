#!/usr/bin/env bash
# Installs every Debian package Dravik needs (idempotent, quick when all are
# present), then configures and builds into ./build.
#   scripts/setup.sh          everything: the program, every test and benchmark
#   scripts/setup.sh --demo   only what the program needs to build and to
#                             translate English into Spanish, and only the
#                             program is built (a later plain run adds the rest)
set -euo pipefail
cd "$(dirname "$0")/.."
demo=0
[ "${1:-}" = --demo ] && demo=1

# Every Debian 12 Apertium pair with a side among the offered languages (or
# with Esperanto, Occitan, Aragonese, Asturian, Sardinian, Arpitan or Silesian
# on one side and an offered language on the other, which also serve as steps
# of longer routes). Left out: the transitional dummy packages (apertium-en-es,
# apertium-es-ca, apertium-mk-en, ...), which only pull in these under new
# names, and apertium-eo-ca and apertium-eo-es, whose only modes (ca-eo, es-eo)
# name a data folder the packages do not install, so they cannot run.
# Installed size of the 44 packages (sum of their Installed-Size): 369 MiB.
APERTIUM_PAIRS=(
  apertium-afr-nld apertium-arg-cat apertium-bel-rus apertium-br-fr apertium-cat-ita
  apertium-cat-srd apertium-dan-nor apertium-en-gl apertium-eng-cat apertium-eng-spa
  apertium-eo-en apertium-eo-fr apertium-es-gl
  apertium-es-pt apertium-es-ro apertium-eu-en apertium-eu-es apertium-fr-es
  apertium-fra-cat apertium-fra-frp apertium-hbs-eng apertium-hbs-mkd apertium-hbs-slv
  apertium-ind-zlm apertium-isl-eng apertium-isl-swe apertium-mkd-bul apertium-mkd-eng
  apertium-nno-nob apertium-oc-ca apertium-oc-es apertium-oci-fra apertium-pol-szl
  apertium-por-cat apertium-pt-gl apertium-rus-ukr apertium-spa-arg apertium-spa-ast
  apertium-spa-cat apertium-spa-ita apertium-srd-ita apertium-swe-dan apertium-swe-nor
  apertium-urd-hin
)

# Building and running the program, with the pair the demo translates with.
PROGRAM_PACKAGES=(
  cmake g++ ninja-build pkg-config ccache lld
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-tools-dev-tools libqt6sql6-sqlite
  libicu-dev icu-devtools libcld2-dev libsqlite3-dev qtkeychain-qt6-dev
  libespeak-ng-dev espeak-ng-data libmp3lame-dev libmpg123-dev
  libxtst-dev libx11-dev libfontconfig-dev libpng-dev famfamfam-flag-png famfamfam-silk
  libpulse-dev
  apertium apertium-eng-spa
)
# The desktop's message catalogs the interface translation takes menu and
# button captions from (KDE Frameworks and Qt, for every language they hold).
CATALOG_PACKAGES=(
  qt6-translations-l10n libkf5xmlgui-data libkf5configwidgets-data libkf5textwidgets-data
)
# Tests, benchmarks, packaging and the rest of the language pairs.
PACKAGES=(
  "${PROGRAM_PACKAGES[@]}" "${CATALOG_PACKAGES[@]}"
  git clang-format gstreamer1.0-plugins-good pulseaudio apertium-apy
  "${APERTIUM_PAIRS[@]}"
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool imagemagick python3-srt python3-aeidon ffmpeg libc-bin
  desktop-file-utils xdg-utils trayer appstream dpkg-dev fakeroot
)
((demo)) && PACKAGES=("${PROGRAM_PACKAGES[@]}")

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
# The test and benchmark switches are given every time, so a plain run after
# a demo run turns them back on and builds what the demo left out.
if ((demo)); then
  parts=(-DDRAVIK_BUILD_TESTS=OFF -DDRAVIK_BUILD_BENCH=OFF)
  targets=(--target dravik)
else
  parts=(-DDRAVIK_BUILD_TESTS=ON -DDRAVIK_BUILD_BENCH=ON)
  targets=()
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${parts[@]}" ${DRAVIK_CMAKE_ARGS:-} >&2
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}" >&2
