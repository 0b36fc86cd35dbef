#!/usr/bin/env bash
# Builds the Debian package and checks that it installs and runs on a fresh
# Debian 12: a minimal bookworm root made by debootstrap from deb.debian.org,
# the package installed there with apt-get (so that its Depends are resolved
# from Debian's archive), then `dravik --version`, `dravik --help`, a
# headless translation of examples/film.srt into Spanish and a start of the
# window on Qt's offscreen platform.
#
# Needs root (debootstrap, chroot, mounts), the debootstrap package and the
# network to deb.debian.org. Not part of CI.
#
#   scripts/check-deb.sh                 # build in build-deb/, check in a new root
#   BUILD_DIR=build scripts/check-deb.sh # package an existing build folder
#
# The freshly bootstrapped root is kept as a tarball (ROOT_CACHE) so that a
# second run starts from the same untouched system without downloading it
# again; every run unpacks it into a new folder and removes that afterwards.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build-deb}
root_cache=${ROOT_CACHE:-/var/tmp/dravik-bookworm-minbase.tar}
mirror=http://deb.debian.org/debian

[ "$(id -u)" = 0 ] || { echo "check-deb: run as root (debootstrap and chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "check-deb: apt-get install debootstrap" >&2; exit 2; }

step() { printf '\n== %s\n' "$*"; }

step "package"
# A new folder builds the program alone; an existing one (BUILD_DIR=build)
# keeps its options. Either way only the installed targets are built: the
# package's install step does not wait for the tests.
options=(-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)
[ -f "$build_dir/CMakeCache.txt" ] || options+=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DDRAVIK_BUILD_TESTS=OFF -DDRAVIK_BUILD_BENCH=OFF)
cmake -S "$source_dir" -B "$build_dir" "${options[@]}" >/dev/null
cmake --build "$build_dir" -j"${JOBS:-2}" --target dravik dravik_app dravik_sound dravik_audio
rm -f "$build_dir"/dravik_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/dravik_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends

if [ ! -s "$root_cache" ]; then
  step "fresh Debian 12 root (debootstrap --variant=minbase bookworm)"
  base=$(mktemp -d /var/tmp/dravik-bookworm.XXXXXX)
  debootstrap --variant=minbase bookworm "$base" "$mirror" >/dev/null
  tar -C "$base" -cf "$root_cache" .
  rm -rf "$base"
fi

root=$(mktemp -d /var/tmp/dravik-deb12.XXXXXX)
cleanup() {
  for m in dev/pts dev proc; do
    mountpoint -q "$root/$m" && umount "$root/$m"
  done
  rm -rf "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$root_cache"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -q >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "/tmp/$(basename "$deb")" | sed -n 's/^\([0-9]* upgraded.*\)/  \1/p'
in_root dpkg -s dravik | sed -n 's/^\(Status\|Version\): /  &/p'

step "dravik --version"
version=$(in_root dravik --version)
echo "  $version"
[ "$version" = "dravik $(dpkg-deb --field "$deb" Version)" ] || { echo "unexpected version" >&2; exit 1; }

step "dravik --help"
in_root dravik --help | head -3

step "dravik translate film.srt --to es (headless)"
mkdir -p "$root/tmp/work"
cp "$source_dir/examples/film.srt" "$root/tmp/work/"
# No display: env -i leaves none.
in_root env HOME=/tmp/work dravik translate --to es /tmp/work/film.srt
out=$(ls "$root"/tmp/work/*Spanish*.srt)
head -8 "$out" | sed 's/^/  /'
# The translation differs from the source and keeps the entry structure.
if cmp -s "$root/tmp/work/film.srt" "$out" || ! grep -q -- '-->' "$out"; then
  echo "check-deb: no translation in $out" >&2
  exit 1
fi

step "the window starts (offscreen) and paints"
# DRAVIK_REPORT_FIRST_PAINT=exit ends the program after its first paint; the
# home page on 127.0.0.1 keeps the version check at start off the network.
mkdir -p "$root/tmp/gui/run" && chmod 700 "$root/tmp/gui/run"
painted=$(in_root env HOME=/tmp/gui XDG_RUNTIME_DIR=/tmp/gui/run QT_QPA_PLATFORM=offscreen \
  DRAVIK_REPORT_FIRST_PAINT=exit DRAVIK_HOME_PAGE=http://127.0.0.1:9/ timeout 60 dravik)
echo "  $painted"
[ "$painted" = first-paint ] || { echo "check-deb: the window did not start" >&2; exit 1; }

step "ok: the package installs and runs on a fresh Debian 12"
