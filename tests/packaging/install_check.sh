#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop
# installation needs: the program runs from there, and the desktop entry and
# the AppStream metainfo pass their validators.
set -euo pipefail
build_dir=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail=0
for f in bin/dravik share/applications/dravik.desktop share/icons/hicolor/scalable/apps/dravik.svg \
    share/metainfo/io.github.dravik.Dravik.metainfo.xml share/man/man1/dravik.1 lib/dravik/libdravik_sound.so lib/dravik/dravik-app \
    lib/dravik/libdravik_audio.so lib/dravik/libdravik_network.so lib/dravik/libdravik_keyring.so \
    lib/dravik/libdravik_detect.so; do
  if [ ! -e "$prefix/$f" ]; then echo "missing: $f"; fail=1; fi
done

version=$(env -i PATH=/usr/bin:/bin HOME="$prefix" "$prefix/bin/dravik" --version)
[ "$version" = "dravik $(sed -n 's/^project(Dravik VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")" ] \
  || { echo "installed program says: $version"; fail=1; }

# Language detection runs through a module, found in the installed program folder.
detected=$(printf 'The children are playing in the garden while their parents prepare dinner.\n' \
  | env -i PATH=/usr/bin:/bin HOME="$prefix" "$prefix/bin/dravik" detect - 2>&1) || true
[ "$detected" = en ] || { echo "installed program detects: $detected"; fail=1; }

grep -q '^MimeType=.*application/x-subrip;' "$prefix/share/applications/dravik.desktop" \
  || { echo "desktop entry lacks the SRT type"; fail=1; }
grep -q '^Actions=.*TranslateClipboard' "$prefix/share/applications/dravik.desktop" \
  || { echo "desktop entry lacks the clipboard action"; fail=1; }

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/dravik.desktop" || fail=1
else
  echo "desktop-file-validate missing (desktop-file-utils)"; fail=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$prefix/share/metainfo/io.github.dravik.Dravik.metainfo.xml" || fail=1
else
  echo "appstreamcli missing (appstream)"; fail=1
fi
# The man page formats without warnings and names every headless command.
if command -v man >/dev/null; then
  page=$(MANWIDTH=100 man --warnings -l "$prefix/share/man/man1/dravik.1" 2>&1 >/dev/null || true)
  [ -z "$page" ] || { echo "man page warnings: $page"; fail=1; }
fi
for c in translate translate-text detect languages convert --clipboard --version --help; do
  grep -qF -- "${c//-/\\-}" "$prefix/share/man/man1/dravik.1" \
    || { echo "man page lacks $c"; fail=1; }
done
exit $fail
