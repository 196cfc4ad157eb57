#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64, POSIX threads) from Debian's own
# qt6-base source, with the host tools of Debian's qt6-base-dev-tools, and
# keeps it in a cache folder outside every build tree. A Qt built before for
# the same source, compiler and configure line is reused as it is.
#
# Usage: scripts/build-qt-windows.sh [--jobs N] [--prefix DIR] [--print-prefix]
#   --jobs N        build with N jobs (default: the number of processors, at most 8)
#   --prefix DIR    install into DIR instead of the cache folder (a throwaway
#                   build, for instance to time it; it is rebuilt every time)
#   --print-prefix  print the folder the cached Qt is (or would be) in, and exit
#
# The cache folder is ${XDG_CACHE_HOME:-~/.cache}/hiltmark/qt-windows/<key>,
# the key made of the source version, the compiler version and a hash of the
# configure line. The last line this script prints is that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then
    jobs=8
fi
prefix=""
print_prefix=false
while [ $# -gt 0 ]; do
    case "$1" in
        --jobs) jobs="$2"; shift 2 ;;
        --prefix) prefix="$2"; shift 2 ;;
        --print-prefix) print_prefix=true; shift ;;
        *) echo "Unknown argument: $1" >&2; exit 2 ;;
    esac
done

cache="${XDG_CACHE_HOME:-$HOME/.cache}/hiltmark/qt-windows"
compiler=x86_64-w64-mingw32-g++-posix

if ! $print_prefix; then
    scripts/deps.sh g++-mingw-w64-x86-64-posix qt6-base-dev-tools perl xz-utils
fi

# The target Qt must be the version of the host tools it is built with.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools 2>/dev/null || true)
if [ -z "$version" ]; then
    echo "qt6-base-dev-tools is not installed; run scripts/deps.sh qt6-base-dev-tools" >&2
    exit 1
fi
# The compiler's version: its Debian package's, which changes with every
# rebuild of it, or else the one it reports itself.
compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null ||
    "$compiler" -dumpfullversion 2>/dev/null || echo unknown)

# The configure line. The paths of this machine are not part of it, so that
# the key only changes when what is built changes.
configure_args=(
    -release -shared
    -xplatform win32-g++
    -qt-host-path /usr
    -nomake examples -nomake tests
    -qt-freetype -qt-harfbuzz -qt-libpng -qt-libjpeg -qt-zlib -qt-pcre
    -no-opengl -no-dbus -no-icu
    -no-feature-sql -no-feature-network -no-feature-printsupport
    -no-feature-direct2d1_1 -no-feature-tabletevent
    -no-feature-vulkan -no-feature-xml -no-feature-concurrent
)
cmake_args=(
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_QPA_DEFAULT_PLATFORM=windows
)
line_hash=$(printf '%s\n' "${configure_args[@]}" -- "${cmake_args[@]}" | sha256sum | cut -c1-12)
key="qt6-base-$version-mingw-gcc-$compiler_version-$line_hash"
key=${key//[^A-Za-z0-9.+-]/_}

throwaway=false
if [ -z "$prefix" ]; then
    prefix="$cache/$key"
else
    throwaway=true
    prefix=$(realpath -m "$prefix")
fi

if $print_prefix; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
# One build at a time per cache folder; a second run waits and then reuses
# it. A throwaway build only reads the unpacked source and takes no turn.
if ! $throwaway; then
    exec 9>"$cache/.lock"
    if ! flock -n 9; then
        echo "Another build of Qt for Windows is running; waiting for it"
        flock 9
    fi
fi

if ! $throwaway && [ -f "$prefix/.hiltmark-complete" ]; then
    echo "Qt for Windows is built already:"
    echo "$prefix"
    exit 0
fi

# The source, from the deb-src entries of the archive the machine installs
# from; they are added beside the binary entries when missing.
add_deb_src() {
    if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ ||
        grep -qs '^deb-src' /etc/apt/sources.list; then
        return
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Adding the source entries of the archive (for apt-get source)"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${sudo[@]}" tee /etc/apt/sources.list.d/hiltmark-deb-src.sources >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            sed 's/^deb /deb-src /' |
            "${sudo[@]}" tee /etc/apt/sources.list.d/hiltmark-deb-src.list >/dev/null
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

src_root="$cache/src"
src="$src_root/qt6-base-${version%%+*}"
if [ ! -f "$src_root/.unpacked-$version" ]; then
    add_deb_src
    rm -rf "$src_root"
    mkdir -p "$src_root"
    echo "Fetching the source of qt6-base $version"
    (cd "$src_root" && apt-get source -qq "qt6-base=$version")
    touch "$src_root/.unpacked-$version"
fi
src=$(find "$src_root" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)

build="$cache/build-$key"
if $throwaway; then
    build="$prefix.build"
fi
rm -rf "$build" "$prefix"
mkdir -p "$build"
log="$build/build.log"

# Measured here: about 30 CPU-minutes of compiling and a minute to configure.
estimate=$(( (30 + jobs - 1) / jobs + 1 ))
echo "Building Qt $version for Windows on $jobs jobs: about $estimate minutes"
echo "  into $prefix"
echo "  log: $log"
start=$(date +%s)

echo "Configuring"
if ! (cd "$build" && "$src/configure" -prefix "$prefix" "${configure_args[@]}" -- \
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        "${cmake_args[@]}") >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "Configuring Qt failed; the whole log is $log" >&2
    exit 1
fi

# Ninja's steps, one line of progress every few percent.
echo "Compiling"
set +e
NINJA_STATUS="[%f/%t] " cmake --build "$build" --parallel "$jobs" 2>&1 |
    tee -a "$log" |
    while IFS= read -r line; do
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
            done_steps=${BASH_REMATCH[1]}
            all_steps=${BASH_REMATCH[2]}
            pct=$((100 * done_steps / all_steps))
            if [ "$pct" -ge "$((${last:-0} + 5))" ] || [ "$done_steps" = "$all_steps" ]; then
                last=$pct
                printf '  %3d%%  %d of %d steps, %d s\n' "$pct" "$done_steps" "$all_steps" \
                    "$(($(date +%s) - start))"
            fi
        fi
    done
status=${PIPESTATUS[0]}
set -e
if [ "$status" != 0 ]; then
    grep -A20 '^FAILED:' "$log" | head -60 >&2 || tail -40 "$log" >&2
    echo "Building Qt failed; the whole log is $log" >&2
    exit 1
fi

echo "Installing"
cmake --install "$build" >>"$log" 2>&1
end=$(date +%s)
printf '%s\n' "$version" "$compiler_version" "${configure_args[*]} -- ${cmake_args[*]}" \
    >"$prefix/.hiltmark-complete"
cp "$log" "$prefix/.hiltmark-build.log"
echo "Built in $(( (end - start) / 60 )) min $(( (end - start) % 60 )) s on $jobs jobs"
rm -rf "$build"
echo "$prefix"
