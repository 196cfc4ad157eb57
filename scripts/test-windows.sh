#!/usr/bin/env bash
# Cross-builds the core libraries, their tests and hiltmark-cli for 64-bit
# Windows with MinGW-w64 and runs the tests under Wine.
# Usage: scripts/test-windows.sh
#
# Everything lands in build/windows: GoogleTest built with the cross compiler,
# the header-only libraries the target includes, the build, and the Wine
# prefix the tests run in (the user's ~/.wine is never touched).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

scripts/deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest

out="$root/build/windows"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
stage="$out/stage"
mkdir -p "$stage/include" "$stage/share/cmake"

# CLI11 and nlohmann-json are headers only, so Debian's packages serve the
# target too; staged apart from /usr/include, whose C library headers must not
# reach the cross compiler.
for dir in CLI nlohmann; do
    rm -rf "${stage:?}/include/$dir"
    cp -r "/usr/include/$dir" "$stage/include/"
done
for dir in CLI11 nlohmann_json; do
    rm -rf "${stage:?}/share/cmake/$dir"
    cp -r "/usr/share/cmake/$dir" "$stage/share/cmake/"
done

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
if [ ! -f "$out/wine/system.reg" ]; then
    echo "Creating the Wine prefix in $out/wine"
    env "${wine_env[@]}" wineboot --init
    env "${wine_env[@]}" wineserver --wait
fi
trap 'env "${wine_env[@]}" wineserver --kill 2>/dev/null || true' EXIT
emulator="$(command -v env)"
for setting in "${wine_env[@]}"; do
    emulator+=";$setting"
done
emulator+=";$(command -v wine)"

cmake -S "$root" -B "$out/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHILTMARK_BUILD_UI=OFF -DHILTMARK_BUILD_BENCH=OFF
cmake --build "$out/build"

ctest --test-dir "$out/build" --output-on-failure -j "$(nproc)"
