#!/usr/bin/env bash
# Builds Hiltmark, checks the formatting and runs every test.
# Usage: scripts/test.sh [preset]   (preset "default", or "core" for a build without Qt)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

scripts/deps.sh

cmake --preset "$preset"
cmake --build --preset "$preset"

echo "Checking the formatting of the C++ sources"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror

ctest --preset "$preset" -j "$(nproc)"
