#!/usr/bin/env bash
# Builds Hiltmark, checks the formatting and runs every test.
# Usage: scripts/test.sh [preset]   (preset "default", "core" for a build without Qt,
#        or "asan" for everything built by clang with the address and undefined-behaviour
#        sanitizers)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

scripts/deps.sh

cmake --preset "$preset"
cmake --build --preset "$preset"

echo "Checking the formatting of the C++ sources"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror

ctest --preset "$preset" -j "$(nproc)"
