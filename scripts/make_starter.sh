#!/usr/bin/env bash
# Makes the starter weapon, sources and haste files
# (resources/starter/weapon.1.85.txt, weapon.1.85.sources.txt, haste.1.85.txt)
# anew: the import of the server export in ../shared/data/takp (items.tsv,
# spells_new.tsv, zone.tsv, item_sources.tsv), then the sample weapons of
# resources/samples/weapon.samples.txt.
# Usage: scripts/make_starter.sh [items.tsv spells_new.tsv [zone.tsv item_sources.tsv]]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

items="${1:-$root/../shared/data/takp/items.tsv}"
spells="${2:-$root/../shared/data/takp/spells_new.tsv}"
zones="${3:-$root/../shared/data/takp/zone.tsv}"
sources="${4:-$root/../shared/data/takp/item_sources.tsv}"

cmake --preset default
cmake --build --preset default --target hiltmark_make_starter_files
build/default/src/hiltmark_make_starter_files "$items" "$spells" "$zones" "$sources" \
    resources/samples/weapon.samples.txt resources/starter
