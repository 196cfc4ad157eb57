#!/usr/bin/env bash
# The installed hiltmark.exe under Wine, with the windows platform plugin, in
# an X server of its own and with a fresh data folder: it asks for the server
# and shows its notes and its window, a class and two weapons are chosen with the keyboard, the total
# is read from the window (copied from its box through the clipboard) and
# compared with what hiltmark-cli.exe rates for the same choice, the finder,
# the career graph and the file chooser for a profile open and close, and the program, closed, has written
# its profile and its settings (the registry). A second start, with /vrix and
# a data folder named outside ASCII, fills and uses that folder, and its
# system menu's "Split EQ Log" asks for a log.
# Screenshots of each step are kept.
# Usage: window_test.sh <installed folder> <work folder> <screenshot folder>
set -euo pipefail
install=$(realpath "$1")
work=$2
shots=$3
here=$(dirname "$0")
# shellcheck source=wine_session.sh
. "$here/wine_session.sh"

fail() {
    echo "FAIL: $*" >&2
    import -window root "$shots/window-failure.png" 2>/dev/null || true
    exit 1
}

trap stop_session EXIT
start_x
prepare_prefix
rm -f "$shots"/window-*.png

# The program ends by itself once its window closes.
wait_exit() {
    for _ in $(seq 200); do
        if ! kill -0 "$1" 2>/dev/null; then
            return 0
        fi
        sleep 0.1
    done
    fail "the program still runs 20 s after its window was closed"
}

wine "$install/bin/hiltmark.exe" >"$work/hiltmark.log" 2>&1 &
program=$!

main=$(first_start window-1) || fail "no server question, notes or main window at the first start"
shot "$main" window-2-start
focus "$main"

# The class box has the keyboard first. A weapon's name typed into a hand's
# field chooses its entry when the field is left; the fields are clicked
# into, at the left of each hand's group.
class=Ranger
primary="A Mace"
offhand="A Battered Stein"
type_text "$class"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" 235 238 click 1
sleep 0.3
type_text "$primary"
keys Tab
xdotool mousemove --window "$main" $((WIDTH / 2 + 225)) 238 click 1
sleep 0.3
type_text "$offhand"
keys Tab
shot "$main" window-3-rated

# The total's box, top right of the window: a click gives it the keyboard,
# and the text is copied out of it as a player would.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH - 174)) 128 click 1
sleep 0.3
keys ctrl+a ctrl+c
shown=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
data_dir_windows=$(wine winepath -w "$data_folder" 2>/dev/null | tr -d '\r')
expected=$(wine "$install/bin/hiltmark-cli.exe" rate --data-dir "$data_dir_windows" \
    --class "$class" --primary "$primary" --off "$offhand" | tr -d '\r' |
    awk '$1 == "Total:" { print $2 }')
echo "Total in the window: '$shown'; as hiltmark-cli rates it: '$expected'"
[ -n "$expected" ] || fail "hiltmark-cli gave no total"
[ "$shown" = "$expected" ] || fail "the window's total is '$shown', not $expected"

keys alt+i
finder=$(wait_window "Show me all weapons that are\\.\\.\\.") || fail "no finder"
shot "$finder" window-4-finder
focus "$finder"
keys Escape
wait_gone "Show me all weapons that are\\.\\.\\." || fail "the finder stays open"

focus "$main"
keys alt+p
graph=$(wait_window "Damage Per Minute from Level 1 to 60") || fail "no career graph"
shot "$graph" window-5-career
focus "$graph"
keys Escape
wait_gone "Damage Per Minute from Level 1 to 60" || fail "the career graph stays open"

# A file chooser, Windows' own.
focus "$main"
keys alt+f
sleep 0.5
keys o
chooser=$(wait_window "Open profile") || fail "no file chooser for Open profile"
shot "$chooser" window-6-open-profile
focus "$chooser"
keys Escape
wait_gone "Open profile" || fail "the file chooser stays open"

focus "$main"
keys Escape
wait_exit "$program"

profile="$data_folder/default.1.85.pro"
[ -s "$profile" ] || fail "no profile $profile after the close"
grep -q "$primary" "$profile" || echo "(the profile names no weapon; checked by the settings below)"
settings=$(wine reg query 'HKCU\Software\Hiltmark\Hiltmark\lastWeapons' 2>/dev/null | tr -d '\r')
grep -q "$primary" <<<"$settings" || fail "the registry does not keep the last weapons: $settings"
grep -q "$offhand" <<<"$settings" || fail "the registry does not keep the off hand: $settings"
echo "Profile written: $profile; settings in HKCU\\Software\\Hiltmark\\Hiltmark"

# Hidden mode, from a data folder whose path is outside ASCII.
wait_gone "$main_title" || fail "the window stays after the program ended"
home="$work/Zoë/Юлия/山田"
rm -rf "$work/Zoë"
mkdir -p "$home"
HILTMARK_HOME=$(wine winepath -w "$home" 2>/dev/null | tr -d '\r') \
    wine "$install/bin/hiltmark.exe" /vrix >"$work/hiltmark-vrix.log" 2>&1 &
program=$!
main=$(first_start window-zoe) || fail "no first start in the folder outside ASCII"
focus "$main"
# The window's system menu holds the command at its end (kept as a
# screenshot: Wine draws the menu outside the program, where no text can be
# read back); chosen, it asks for the log to split.
keys alt+space
sleep 1
import -window root "$shots/window-7-system-menu.png"
keys Up Return
log_chooser="Split a combat log: choose the game's log file"
chooser=$(wait_window "$log_chooser") || fail "Split EQ Log in the system menu asks for no log"
shot "$chooser" window-8-split-log-chooser
focus "$chooser"
keys Escape
wait_gone "$log_chooser" || fail "the log's file chooser stays open"
focus "$main"
keys Escape
wait_exit "$program"
[ -f "$home/weapon.1.85.txt" ] || fail "no weapon file in $home"
[ -s "$home/default.1.85.pro" ] || fail "no profile in $home"
echo "Starter files and profile in $home"
echo "Screenshots in $shots"
