#!/usr/bin/env bash
# Builds Hiltmark and starts it in its data folder.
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
cmake --build --preset default --target hiltmark

data_dir="${HILTMARK_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/hiltmark}"
mkdir -p "$data_dir"
for starter in "$root"/resources/starter/*; do
    [ -f "$starter" ] || continue
    target="$data_dir/$(basename "$starter")"
    # The hidden announcement is the same notes after the user asked not to
    # see them again; bringing the announcement back would undo that choice.
    if [ "$(basename "$starter")" = "announcement.1.85.txt" ] &&
        [ -e "$data_dir/_announcement.1.85.txt" ]; then
        continue
    fi
    if [ ! -e "$target" ]; then
        cp -- "$starter" "$target"
    fi
done

cd "$data_dir"
exec "$root/build/default/src/app/hiltmark" "$@"
