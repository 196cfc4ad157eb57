#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all (or those given by name).
# Usage: scripts/bench.sh [benchmark-name ...]   e.g. scripts/bench.sh rating
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset bench
cmake --build --preset bench

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ $# -eq 0 ]; then
    set -- $(cd build/bench/bench && ls hiltmark_bench_* | sed 's/^hiltmark_bench_//')
fi
for name in "$@"; do
    echo "== $name"
    "build/bench/bench/hiltmark_bench_$name"
done
