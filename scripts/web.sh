#!/usr/bin/env bash
# Builds the page and its WebAssembly module with Debian's emscripten, and
# serves it on this machine.
# Usage: scripts/web.sh [build | serve [PORT]]   (default: build, then serve on
#        port 8030 at http://127.0.0.1:8030/)
#
# Everything lands in build/wasm: the core, its tests and hiltmark-cli built
# for node, and in build/wasm/web the whole site (the page, the module and the
# starter files), ready for any static host. build/wasm-stage holds what the
# build needs that Debian's packages keep beside the machine's own headers.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
what="${1:-all}"

# emscripten's linker runs node scripts that need Debian's acorn; under node
# 20 its output needs the built-in fetch turned off to read its .wasm file.
export NODE_PATH=/usr/share/nodejs

build() {
    scripts/deps.sh emscripten nodejs googletest libcli11-dev nlohmann-json3-dev
    local stage="$root/build/wasm-stage"
    scripts/stage-header-libraries.sh "$stage"
    # GoogleTest from the sources Debian's googletest package installs.
    if [ ! -f "$stage/lib/libgtest.a" ]; then
        echo "Building GoogleTest with emscripten"
        cmake -S /usr/src/googletest -B "$root/build/wasm-googletest" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fwasm-exceptions \
            -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=OFF \
            -DCMAKE_INSTALL_PREFIX="$stage" >/dev/null
        cmake --build "$root/build/wasm-googletest" >/dev/null
        cmake --install "$root/build/wasm-googletest" >/dev/null
    fi
    cmake --preset wasm
    cmake --build --preset wasm
    gzip -9 -c build/wasm/web/hiltmark.wasm | wc -c |
        awk '{ printf "The module: hiltmark.wasm, %.0f KB gzipped\n", $1 / 1024 }'
}

serve() {
    local port="${1:-8030}"
    echo "Serving build/wasm/web at http://127.0.0.1:$port/ (Ctrl+C ends)"
    exec node web/test/serve.mjs build/wasm/web "$port"
}

case "$what" in
    build) build ;;
    serve) serve "${2:-}" ;;
    all) build && serve "${2:-}" ;;
    *) echo "Usage: scripts/web.sh [build | serve [PORT]]" >&2; exit 2 ;;
esac
