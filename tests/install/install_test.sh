#!/bin/sh
# Installs the build into a temporary prefix and checks what lands where, that
# the installed command line runs, and that the installed launcher fills the
# data folder without overwriting and starts the program there.
# Usage: install_test.sh <build dir> <1 when the window layer is built, else 0> [cmake]
set -eu
build=$1
with_ui=$2
cmake=${3:-cmake}
app_id=org.hiltmark.Hiltmark

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A blank in the prefix: the launcher and the menu entry must quote it.
prefix="$work/the prefix/usr"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

must_exist() {
    [ -f "$prefix/$1" ] || fail "$1 was not installed"
}

# The width and height of a PNG file, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}

must_exist bin/hiltmark-cli
for starter in announcement.1.85.txt revisions.1.85.txt; do
    must_exist "share/hiltmark/starter/$starter"
done
for server in takp quarm; do
    for starter in weapon.1.85.txt weapon.1.85.sources.txt haste.1.85.txt; do
        must_exist "share/hiltmark/starter/$server/$starter"
    done
done

# The installed command line finds each server's files beside it, from any
# working directory.
report=$(cd "$work" && env -u HILTMARK_STARTER_DIR "$prefix/bin/hiltmark-cli" rate \
    --server takp --class Ranger --primary "Dirk of the Traitor" --haste "Cloak of Flames") ||
    fail "the installed hiltmark-cli failed"
echo "$report" | grep -q '^  Total: *[1-9][0-9]*$' || fail "no total in: $report"
servers=$(env -u HILTMARK_STARTER_DIR "$prefix/bin/hiltmark-cli" servers) ||
    fail "the installed hiltmark-cli does not list the servers"
echo "$servers" | grep -q '^quarm	Project Quarm	1472 weapons' || fail "servers listed: $servers"

if [ "$with_ui" != 1 ]; then
    exit 0
fi

must_exist bin/hiltmark
[ -x "$prefix/bin/hiltmark-launch" ] || fail "bin/hiltmark-launch is not an installed program"
must_exist "share/applications/$app_id.desktop"
must_exist "share/metainfo/$app_id.metainfo.xml"
for size in 16 24 32 48 64 128 256; do
    icon=share/icons/hicolor/${size}x${size}/apps/$app_id.png
    must_exist "$icon"
    [ "$(png_size "$prefix/$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done
desktop=$prefix/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "the installed desktop entry is not valid"
appstreamcli validate --no-net --strict "$prefix/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
    fail "the installed metainfo is not valid"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo names no GPL-3.0-or-later licence"
grep -qx "Exec=\"$prefix/bin/hiltmark-launch\"" "$desktop" ||
    fail "the desktop entry does not run the installed launcher: $(grep Exec "$desktop")"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon"

# A stand-in for the program: where it was started and with what, and the
# starter folder it was told of.
stub=$work/stub
printf '#!/bin/sh\necho "$HILTMARK_STARTER_DIR" >"%s"\necho "$(pwd) $*"\n' "$work/told" >"$stub"
chmod +x "$stub"
launch() {
    HILTMARK_PROGRAM=$stub "$prefix/bin/hiltmark-launch" "$@"
}

# A data folder the user has worked in: their weapon file stays theirs, and
# the announcement they hid does not come back.
home=$work/home
mkdir -p "$home"
echo "My weapon|1S" >"$home/weapon.1.85.txt"
echo "hidden" >"$home/_announcement.1.85.txt"
started=$(HILTMARK_HOME=$home launch /noprofile)
[ "$started" = "$home /noprofile" ] || fail "the program started as: $started"
[ "$(cat "$home/weapon.1.85.txt")" = "My weapon|1S" ] || fail "the user's weapon file was overwritten"
cmp -s "$home/revisions.1.85.txt" "$prefix/share/hiltmark/starter/revisions.1.85.txt" ||
    fail "the revision notes were not copied in"
[ ! -e "$home/announcement.1.85.txt" ] || fail "the hidden announcement came back"
# A server's files are the program's to copy, once the player has said which.
[ ! -e "$home/haste.1.85.txt" ] || fail "the launcher copied a server's haste file"
[ "$(cat "$work/told")" = "$prefix/bin/../share/hiltmark/starter" ] ||
    fail "the program was told of the starter folder $(cat "$work/told")"

# Without HILTMARK_HOME: $XDG_DATA_HOME/hiltmark, else ~/.local/share/hiltmark.
started=$(env -u HILTMARK_HOME XDG_DATA_HOME="$work/xdg" HILTMARK_PROGRAM="$stub" \
    "$prefix/bin/hiltmark-launch")
[ "$started" = "$work/xdg/hiltmark " ] || fail "with XDG_DATA_HOME the program started as: $started"
[ -f "$work/xdg/hiltmark/announcement.1.85.txt" ] || fail "a new folder got no announcement"
started=$(env -u HILTMARK_HOME -u XDG_DATA_HOME HOME="$work/h" HILTMARK_PROGRAM="$stub" \
    "$prefix/bin/hiltmark-launch")
[ "$started" = "$work/h/.local/share/hiltmark " ] || fail "with HOME only the program started as: $started"
[ -f "$work/h/.local/share/hiltmark/revisions.1.85.txt" ] || fail "the revision notes were not copied in"
echo "install into $prefix: all files in place"
