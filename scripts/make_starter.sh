#!/usr/bin/env bash
# Makes a server's starter weapon, sources and haste files
# (resources/starter/SERVER/weapon.1.85.txt, weapon.1.85.sources.txt,
# haste.1.85.txt) anew: the import of that server's export in
# ../shared/data/SERVER (items.tsv, spells_new.tsv, zone.tsv, item_sources.tsv),
# then the sample weapons of resources/samples/weapon.samples.txt.
# Usage: scripts/make_starter.sh [SERVER [items.tsv spells_new.tsv [zone.tsv item_sources.tsv]]]
#        SERVER is takp or quarm; without one, both servers' files are made.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

servers=(takp quarm)
if [ $# -gt 0 ]; then
    case " ${servers[*]} " in
    *" $1 "*) ;;
    *)
        echo "make_starter.sh: \"$1\" is not a server; the servers are ${servers[*]}" >&2
        exit 2
        ;;
    esac
    servers=("$1")
    shift
fi

cmake --preset default
cmake --build --preset default --target hiltmark_make_starter_files
for server in "${servers[@]}"; do
    tables="$root/../shared/data/$server"
    mkdir -p "resources/starter/$server"
    build/default/src/hiltmark_make_starter_files \
        "${1:-$tables/items.tsv}" "${2:-$tables/spells_new.tsv}" \
        "${3:-$tables/zone.tsv}" "${4:-$tables/item_sources.tsv}" \
        resources/samples/weapon.samples.txt "resources/starter/$server"
done
