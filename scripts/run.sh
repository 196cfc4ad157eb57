#!/usr/bin/env bash
# Builds Hiltmark and its command line, build/default/src/cli/hiltmark-cli,
# and starts the window in its data folder.
# Usage: scripts/run.sh [arguments for the program, e.g. /noprofile]
#
# The program reads and writes its data files in its working directory. That
# directory is $HILTMARK_HOME, or else $XDG_DATA_HOME/hiltmark, or else
# ~/.local/share/hiltmark. Starter files missing there are copied in; files the
# user already has are never overwritten.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/deps.sh

cmake --preset default
cmake --build --preset default --target hiltmark hiltmark-cli
echo "The command line is $root/build/default/src/cli/hiltmark-cli" >&2

# The data folder and its starter files are the installed launcher's work;
# here it runs the program of this build with the starter files of the tree.
HILTMARK_PROGRAM="$root/build/default/src/app/hiltmark" \
    HILTMARK_STARTER_DIR="$root/resources/starter" \
    exec "$root/packaging/hiltmark-launch" "$@"
