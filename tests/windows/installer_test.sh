#!/usr/bin/env bash
# The installer under Wine: a silent install (/S) for the current user puts
# the programs, Qt's DLLs and plugins, the starter files and the licence in
# %LOCALAPPDATA%\Programs\Hiltmark, the two Start-menu entries and the
# uninstall entry in place; the installed program starts and fills its data
# folder; a silent uninstall removes every installed file, the entries and
# the uninstall entry, and leaves the data folder, the settings and a file
# the player put in the program's folder. The portable zip holds the same
# files as the install.
# Usage: installer_test.sh <setup.exe> <portable.zip> <work folder> <screenshot folder>
set -euo pipefail
setup=$(realpath "$1")
zip=$(realpath "$2")
work=$3
shots=$4
here=$(dirname "$0")
# shellcheck source=wine_session.sh
. "$here/wine_session.sh"

fail() {
    echo "FAIL: $*" >&2
    import -window root "$shots/installer-failure.png" 2>/dev/null || true
    exit 1
}

trap stop_session EXIT
start_x
prepare_prefix
rm -f "$shots"/installer-*.png

local_app_data=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
app_data=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
target="$local_app_data/Programs/Hiltmark"
menu="$app_data/Microsoft/Windows/Start Menu/Programs/Hiltmark"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hiltmark'
rm -rf "$target" "$menu"

wine "$setup" /S
wineserver --wait
for file in bin/hiltmark.exe bin/hiltmark-cli.exe bin/Qt6Core.dll bin/Qt6Gui.dll \
    bin/Qt6Widgets.dll bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll bin/libwinpthread-1.dll \
    bin/platforms/qwindows.dll bin/styles/qwindowsvistastyle.dll \
    share/hiltmark/starter/takp/weapon.1.85.txt share/doc/hiltmark/LICENSE uninstall.exe; do
    [ -f "$target/$file" ] || fail "the install lacks $file"
done
[ -f "$menu/Hiltmark.lnk" ] || fail "no Start-menu entry"
[ -f "$menu/Split EQ Log.lnk" ] || fail "no Start-menu entry for Split EQ Log"
# A shortcut keeps its arguments in UTF-16.
tr -d '\0' <"$menu/Split EQ Log.lnk" | grep -aq /vrix ||
    fail "the Split EQ Log entry does not pass /vrix"
wine reg query "$uninstall_key" /v QuietUninstallString >/dev/null 2>&1 ||
    fail "no uninstall entry"

# The same files in the zip, under Hiltmark-<version>/.
diff <(cd "$target" && find . -type f ! -name uninstall.exe | sort) \
    <(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/|./|' | sort) ||
    fail "the portable zip and the install hold different files"

# The installed program, as the Start menu starts it.
wine "$target/bin/hiltmark.exe" >"$work/installed.log" 2>&1 &
program=$!
main=$(first_start installer-1) || fail "the installed program shows no window"
shot "$main" installer-2-started
focus "$main"
keys Escape
for _ in $(seq 200); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
[ -f "$data_folder/weapon.1.85.txt" ] || fail "the installed program left no data folder"

echo "mine" >"$target/notes-of-mine.txt"
wine "$target/uninstall.exe" /S
# The uninstaller copies itself away and runs from there.
sleep 2
wineserver --wait
[ ! -e "$target/bin" ] || fail "the uninstall left $(cd "$target" && find bin | head -5)"
[ ! -e "$target/share" ] || fail "the uninstall left the starter files"
[ ! -e "$target/uninstall.exe" ] || fail "the uninstall left itself"
[ -f "$target/notes-of-mine.txt" ] || fail "the uninstall removed a file it did not install"
[ ! -e "$menu" ] || fail "the uninstall left the Start-menu entries"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "the uninstall left its entry"
fi
[ -f "$data_folder/weapon.1.85.txt" ] || fail "the uninstall touched the data folder"
[ -f "$data_folder/default.1.85.pro" ] || fail "the uninstall removed the profile"
wine reg query 'HKCU\Software\Hiltmark\Hiltmark' >/dev/null 2>&1 ||
    fail "the uninstall removed the settings"
echo "Installed, started and uninstalled; left: the data folder, the settings, notes-of-mine.txt"
