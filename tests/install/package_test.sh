#!/bin/sh
# Makes the Debian package with cpack and checks its files and dependencies.
# Usage: package_test.sh <build dir> [cpack]
set -eu
build=$1
cpack=${2:-cpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/*.deb) || fail "cpack made no .deb"
[ "$(dpkg-deb -f "$deb" Package)" = hiltmark ] || fail "the package is not named hiltmark"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libc6 qt6-qpa-plugins; do
    echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed: $depends"
done
# The long description: whole sentences on lines a terminal shows whole.
description=$(dpkg-deb -f "$deb" Description)
case $description in
*";"*) fail "the description holds a stray semicolon: $description" ;;
esac
echo "$description" | awk 'length > 80 { exit 1 }' || fail "a description line is too long: $description"
echo "$description" | grep -q "hiltmark-cli for scripts." || fail "the description is cut: $description"
files=$(dpkg-deb -c "$deb")
for path in ./usr/bin/hiltmark ./usr/bin/hiltmark-cli ./usr/bin/hiltmark-launch \
    ./usr/share/applications/org.hiltmark.Hiltmark.desktop \
    ./usr/share/metainfo/org.hiltmark.Hiltmark.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/org.hiltmark.Hiltmark.png \
    ./usr/share/hiltmark/starter/announcement.1.85.txt \
    ./usr/share/hiltmark/starter/takp/weapon.1.85.txt \
    ./usr/share/hiltmark/starter/quarm/weapon.1.85.txt \
    ./usr/share/doc/hiltmark/copyright; do
    echo "$files" | grep -q " $path\$" || fail "the package lacks $path"
done
dpkg-deb -x "$deb" "$work/root"
grep -qx 'Exec="/usr/bin/hiltmark-launch"' "$work/root/usr/share/applications/org.hiltmark.Hiltmark.desktop" ||
    fail "the packaged desktop entry does not run /usr/bin/hiltmark-launch"
# The copyright file in the machine-readable form, naming the licence.
copyright=$work/root/usr/share/doc/hiltmark/copyright
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-3.0+$' "$copyright" || fail "the copyright file names no GPL-3.0+ licence"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point at the licence text"
echo "$(basename "$deb"): Depends: $depends"
