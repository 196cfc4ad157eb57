#!/usr/bin/env bash
# Copies the header-only libraries the project uses, CLI11 and nlohmann-json,
# with their CMake package files from Debian's packages into STAGE/include and
# STAGE/share/cmake: a cross build finds them there, apart from /usr/include,
# whose C library headers must not reach a cross compiler.
# Usage: scripts/stage-header-libraries.sh STAGE
set -euo pipefail
stage="${1:?usage: $0 STAGE}"
mkdir -p "$stage/include" "$stage/share/cmake"
for dir in CLI nlohmann; do
    rm -rf "${stage:?}/include/$dir"
    cp -r "/usr/include/$dir" "$stage/include/"
done
for dir in CLI11 nlohmann_json; do
    rm -rf "${stage:?}/share/cmake/$dir"
    cp -r "/usr/share/cmake/$dir" "$stage/share/cmake/"
done
