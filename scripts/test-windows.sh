#!/usr/bin/env bash
# Cross-builds the whole program for 64-bit Windows with MinGW-w64, against a
# Qt for Windows built from Debian's source (scripts/build-qt-windows.sh, once
# per machine), runs every test under Wine, makes the installer and the
# portable zip, and tries both under Wine: the window program driven in Xvfb,
# the installer installed, started and uninstalled.
# Usage: scripts/test-windows.sh [--no-ui]
#   --no-ui  only the core, its tests and hiltmark-cli (no Qt needed)
#
# Everything lands in build/windows: GoogleTest built with the cross compiler,
# the header-only libraries the target includes, the build, the packages and
# the Wine prefixes the tests run in (the user's ~/.wine is never touched).
# Screenshots of the window tests are kept in build/windows/build/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

ui=ON
if [ "${1:-}" = "--no-ui" ]; then
    ui=OFF
fi

scripts/deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest
if [ "$ui" = ON ]; then
    scripts/deps.sh nsis unzip xvfb x11-utils xdotool xclip imagemagick fonts-urw-base35
    scripts/build-qt-windows.sh
    qt="$(scripts/build-qt-windows.sh --print-prefix)"
fi

out="$root/build/windows"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
stage="$out/stage"
scripts/stage-header-libraries.sh "$stage"

# GoogleTest from the sources Debian's googletest package installs.
cmake -S /usr/src/googletest -B "$out/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -Dgtest_force_shared_crt=OFF >/dev/null
cmake --build "$out/googletest" >/dev/null
cmake --install "$out/googletest" >/dev/null

# Wine keeps its files in the build folder, says nothing of its own, installs
# neither Mono nor Gecko (the tests need neither, and their installers would
# ask) and adds no menu entries to the desktop. The tests run under the same
# settings, so that ctest run by hand behaves as here.
wine_env=(
    WINEPREFIX="$out/wine"
    WINEDEBUG=-all
    WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
    LC_ALL=C.UTF-8
)
if [ "$ui" = ON ]; then
    # The Windows programs find Qt's DLLs, and the compiler's runtime DLLs
    # these link, on Wine's search path.
    cxx=x86_64-w64-mingw32-g++-posix
    runtime_dirs="Z:$(dirname "$($cxx -print-file-name=libstdc++-6.dll)")"
    runtime_dirs+=";Z:$(dirname "$(realpath "$($cxx -print-file-name=libwinpthread-1.dll)")")"
    wine_env+=(WINEPATH="Z:$qt/bin;$runtime_dirs")
fi
if [ ! -f "$out/wine/system.reg" ]; then
    echo "Creating the Wine prefix in $out/wine"
    env "${wine_env[@]}" wineboot --init
    env "${wine_env[@]}" wineserver --wait
fi
trap 'env "${wine_env[@]}" wineserver --kill 2>/dev/null || true' EXIT
# The emulator CMake runs the Windows programs with: Wine with the settings
# above (a script, as WINEPATH holds semicolons, which a CMake list cannot).
emulator="$out/wine-run"
{
    echo '#!/bin/sh'
    for setting in "${wine_env[@]}"; do
        name=${setting%%=*}
        value=${setting#*=}
        if [ "$name" = WINEPATH ]; then
            printf "WINEPATH='%s'\"\${WINEPATH:+;\$WINEPATH}\"; export WINEPATH\n" "$value"
        else
            printf "%s='%s'; export %s\n" "$name" "$value" "$name"
        fi
    done
    echo "exec $(command -v wine) \"\$@\""
} >"$emulator"
chmod +x "$emulator"

qt_args=()
find_root="$stage"
if [ "$ui" = ON ]; then
    # Qt's build tools (moc, uic, rcc) are the build machine's own.
    find_root+=";$qt"
    qt_args=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
fi
cmake -S "$root" -B "$out/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$find_root" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHILTMARK_BUILD_UI="$ui" -DHILTMARK_BUILD_BENCH=OFF "${qt_args[@]}"
jobs=$(nproc)
if [ "$jobs" -gt 6 ]; then
    jobs=6
fi
cmake --build "$out/build" -j "$jobs"
if [ "$ui" = ON ]; then
    # The installer and the portable zip, which the tests below install.
    cmake --build "$out/build" --target windows_packages
fi

# A test that hangs under Wine fails after two minutes instead of stopping the
# run. Under load Wine now and then leaves the process of a test that has
# finished running; such a test is run once more, and a test that hangs
# again fails.
# One Wine server for the whole run, so that tests started at once do not
# race to start it or to end it.
env "${wine_env[@]}" wineserver -p
ctest --test-dir "$out/build" --output-on-failure -j "$jobs" --timeout 120 \
    --repeat after-timeout:2
