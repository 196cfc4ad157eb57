#!/usr/bin/env bash
# Builds the core, its tests and the page's module for WebAssembly, runs the
# core's tests under node, then the page's tests in headless Chromium against
# the native hiltmark-cli.
# Usage: scripts/test-web.sh [bench]   (bench: also time the page's calls
#        beside the native ones, with the native benchmark built first)
#
# Screenshots of each view are left in build/wasm/web-test.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

scripts/web.sh build
scripts/deps.sh chromium
# Debian's nodejs comes without npm; another build of node brings its own.
command -v npm >/dev/null 2>&1 || scripts/deps.sh npm

export NODE_PATH=/usr/share/nodejs
ctest --preset wasm -j "$(nproc)"

# The native command line the page must agree with, built from this tree:
# in the default build when there is one (CI has just made it), else in a
# build without Qt.
preset=core
if [ -f "$root/build/default/CMakeCache.txt" ]; then
    preset=default
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target hiltmark-cli
export HILTMARK_NATIVE_CLI="$root/build/$preset/src/cli/hiltmark-cli"

(cd web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
(cd web && node --test --test-concurrency=1 test/*.test.mjs)

if [ "${1:-}" = bench ]; then
    cmake --preset bench
    cmake --build --preset bench --target hiltmark_bench_cli_calls
    node web/test/bench.mjs
fi
