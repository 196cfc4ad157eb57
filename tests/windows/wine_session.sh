# Sourced by the window tests under Wine: a Wine prefix of the tests' own, an
# X server (Xvfb) with a free display number, and helpers to wait for a
# window, type into it and keep a screenshot of it.
#
# Set before sourcing: work (a folder the test owns) and shots (where the
# screenshots are kept).

wine_prefix="$work/wine"
export WINEPREFIX="$wine_prefix"
export WINEDEBUG=-all
# No Mono or Gecko installers, no menu entries on the build machine's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
export LC_ALL=C.UTF-8
# The installed program has to find Qt's DLLs beside itself.
unset WINEPATH QT_QPA_PLATFORM QT_PLUGIN_PATH
mkdir -p "$work" "$shots"
# The main window's title: the profile's, then the server's once one is chosen.
main_title="Veldor's Hiltmark( - .*)?"

# An X server of our own, on the first free display from :61.
start_x() {
    local n
    for n in 61 62 63 64 65 66 67 68 69; do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
            xvfb_pid=$!
            export DISPLAY=":$n"
            for _ in $(seq 50); do
                if xdpyinfo >/dev/null 2>&1 || xdotool getmouselocation >/dev/null 2>&1; then
                    return 0
                fi
                sleep 0.1
            done
            kill "$xvfb_pid" 2>/dev/null || true
        fi
    done
    echo "No free X display from :61 to :69" >&2
    return 1
}

stop_session() {
    wineserver --kill 2>/dev/null || true
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

# The prefix is made once; each run begins with no data folder and no
# settings of the program's (both are the program's own, in a prefix that
# belongs to this test).
prepare_prefix() {
    if [ ! -f "$wine_prefix/system.reg" ]; then
        echo "Creating the Wine prefix $wine_prefix"
        wineboot --init >/dev/null 2>&1
        wineserver --wait
    fi
    local local_app_data
    local_app_data=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
    data_folder=$(winepath -u "$local_app_data\\hiltmark" 2>/dev/null)
    rm -rf "$data_folder"
    wine reg delete 'HKCU\Software\Hiltmark' /f >/dev/null 2>&1 || true
}

# Waits up to 60 s for a visible window whose title is exactly $1; prints its id.
wait_window() {
    local title=$1 id
    for _ in $(seq 600); do
        id=$(timeout 5 xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "No window \"$title\" within 60 s" >&2
    return 1
}

# Waits up to 20 s until no visible window has the title $1.
wait_gone() {
    local title=$1
    for _ in $(seq 200); do
        if ! timeout 5 xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "The window \"$title\" is still open after 20 s" >&2
    return 1
}

# A new data folder's first start asks for the player's server, then shows
# the notes of the version; both are answered with Return (the first server,
# OK). Prints the id of the main window behind them; keeps pictures of the
# questions as $shots/$1-server.png and $1-notes.png.
first_start() {
    local server='Which server do you play on\?' notes='Notes for Version.*' id=""
    for _ in $(seq 600); do
        if timeout 5 xdotool search --onlyvisible --name "^$server\$" >/dev/null 2>&1 ||
            timeout 5 xdotool search --onlyvisible --name "^$notes\$" >/dev/null 2>&1; then
            break
        fi
        sleep 0.1
    done
    id=$(timeout 5 xdotool search --onlyvisible --name "^$server\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
        shot "$id" "$1-server"
        focus "$id"
        keys Return
        wait_gone "$server" || return 1
    fi
    id=$(wait_window "$notes") || return 1
    shot "$id" "$1-notes"
    focus "$id"
    keys Return
    wait_gone "$notes" || return 1
    wait_window "$main_title"
}

# Keeps a picture of the window $1 as $shots/$2.png.
shot() {
    sleep 0.5
    # A menu or list left open holds the X server, and the picture would wait.
    timeout 10 import -window "$1" "$shots/$2.png" 2>/dev/null ||
        echo "No picture of window $1 ($2)" >&2
}

# Gives the window $1 the keyboard (there is no window manager to do it).
focus() {
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
    sleep 0.3
}

keys() {
    xdotool key --delay 80 "$@"
    sleep 0.3
}

type_text() {
    xdotool type --delay 60 "$1"
    sleep 0.3
}
