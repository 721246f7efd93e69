#!/usr/bin/env bash
# The Debian package of the build: `cpack -G DEB` into a temporary folder,
# its files and dependencies listed and checked, then the validators that a
# distribution runs: desktop-file-validate on the desktop entry, appstreamcli
# on the AppStream data, and lintian on the package (an error fails).
#   tests/desktop/debian_package.sh BUILD_FOLDER
set -euo pipefail

build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack made no package"; }
package=$(find "$work/out" -maxdepth 1 -name 'vialdex_*.deb')
[ -n "$package" ] || fail "no vialdex_*.deb in $(ls "$work/out")"
echo "package: $(basename "$package")"

contents=$(dpkg-deb --contents "$package")
names=$(awk '{print $6}' <<<"$contents")
echo "files (without the structure pictures):"
awk '{print $6, $7, $8}' <<<"$contents" | grep -v '/Structures/.' | sed 's/^/  /'
for file in ./usr/bin/vialdex ./usr/lib/vialdex/VialdexVersion ./usr/lib/vialdex/Update ./usr/lib/vialdex/Restart \
  ./usr/lib/vialdex/Vialdex.mdb ./usr/lib/vialdex/VialdexVersion.txt ./usr/lib/vialdex/VialdexVersionHistory.txt \
  ./usr/share/applications/org.vialdex.Vialdex.desktop ./usr/share/metainfo/org.vialdex.Vialdex.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.vialdex.Vialdex.svg \
  ./usr/share/icons/hicolor/256x256/apps/org.vialdex.Vialdex.png ./usr/share/doc/vialdex/copyright \
  ./usr/share/man/man1/vialdex.1.gz; do
  grep -qxF "$file" <<<"$names" || fail "the package lacks $file"
done
[ "$(grep -c '/Structures/.*\.gif$' <<<"$contents")" -gt 0 ] || fail "the package lacks the structure pictures"

depends=$(dpkg-deb --field "$package" Depends)
echo "dependencies: $depends"
# Found by dpkg-shlibdeps from the programs' libraries, in Debian's names.
for library in libqt6widgets6 libqt6network6 libsqlite3-0 libc6; do
  grep -q "\b$library\b" <<<"$depends" || fail "the dependencies name no $library"
done

dpkg-deb --extract "$package" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/org.vialdex.Vialdex.desktop"
echo "desktop-file-validate: passed"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.vialdex.Vialdex.metainfo.xml"
lintian --fail-on error --tag-display-limit 0 "$package" || fail "lintian found errors"
echo "lintian: no errors"
echo "done"
