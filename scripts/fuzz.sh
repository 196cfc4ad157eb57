#!/usr/bin/env bash
# Builds the readers' fuzz targets (preset fuzz, clang with libFuzzer) and runs
# each for a while, all at once, starting from its seeds in fuzz/corpus/<name>.
# Usage: scripts/fuzz.sh [seconds per target, default 10] [target ...]
#   scripts/fuzz.sh 10               the short run of every target (CI)
#   scripts/fuzz.sh 600 weapon_file  ten minutes of the weapon file reader
# What a run finds new is kept in build/fuzz/corpus/<name> for the next run;
# an input that breaks a target is saved in build/fuzz/crashes/<name>/, and
# the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
shift || true

scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

bin=build/fuzz/fuzz
if [ $# -eq 0 ]; then
    set -- $(cd "$bin" && ls hiltmark_fuzz_* | sed 's/^hiltmark_fuzz_//')
fi

pids=()
for name in "$@"; do
    corpus="build/fuzz/corpus/$name"
    crashes="build/fuzz/crashes/$name"
    mkdir -p "$corpus" "$crashes"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    "$bin/hiltmark_fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}" >"build/fuzz/$name.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!pids[@]}"; do
    name="${@:$((i + 1)):1}"
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/$name.log")
        echo "fuzz $name: $runs runs in $seconds s, nothing found"
    else
        failed=1
        echo "fuzz $name FAILED (see build/fuzz/$name.log; inputs in build/fuzz/crashes/$name/):"
        tail -n 40 "build/fuzz/$name.log"
    fi
done
exit "$failed"
