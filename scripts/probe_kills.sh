#!/usr/bin/env bash
# Kills hiltmark-cli at chosen steps of a run, many times, and counts the runs
# after which the files were still whole: an import into the weapon and haste
# files (killed at a rename, then the next run), a save rewritten in place in
# a folder that takes no new file (killed at a write, then the next run), and
# a log split (killed at a write or by SIGINT/SIGTERM, the earlier results
# kept). Not part of ctest: it takes a while and needs strace.
#
# Usage: scripts/probe_kills.sh [runs per case, default 200] [hiltmark-cli]
set -uo pipefail
cd "$(dirname "$0")/.."
runs="${1:-200}"
cli="${2:-build/default/src/cli/hiltmark-cli}"
cli="$(realpath "$cli")"
command -v strace >/dev/null || { echo "probe_kills: strace is needed" >&2; exit 2; }
[ -x "$cli" ] || { echo "probe_kills: no $cli; build first" >&2; exit 2; }

work="$(mktemp -d)"
trap 'chattr -R -i "$work" 2>/dev/null; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"

# Two small server tables: a new weapon, a known one made heavier, a new and
# a known haste item; and the data files the import meets.
python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
items_header = ["id", "Name", "lore", "comment", "itemclass", "itemtype", "damage", "delay",
                "classes", "slots", "nodrop", "norent", "magic", "astr", "adex", "aagi", "asta",
                "aint", "awis", "acha", "mr", "fr", "cr", "pr", "dr", "mana", "ac", "hp", "worntype", "worneffect",
                "wornlevel", "proceffect", "proctype", "ProcLevel", "icon"]
defaults = {"lore": "Blade", "itemtype": "0", "damage": "10", "delay": "30", "classes": "1",
            "slots": "24576", "nodrop": "1", "norent": "1", "comment": "NULL"}
def row(values):
    return "\t".join(values.get(k.lower(), defaults.get(k.lower(), "0")) for k in items_header)
haste = {"itemtype": "11", "damage": "0", "delay": "0", "slots": "1048576", "worntype": "2",
         "worneffect": "500", "wornlevel": "60"}
rows = [row({"id": "1", "name": "Iron Longsword", "damage": "20", "delay": "40"})]
rows += [row({"id": str(10 + i), "name": "Probe Blade %d" % i}) for i in range(3000)]
rows += [row(dict(haste, id="4", name="Quick Sash")), row(dict(haste, id="5", name="Swift Cloak"))]
open(os.path.join(work, "items.tsv"), "w").write("\t".join(items_header) + "\n" + "\n".join(rows) + "\n")
spell_header = ["id", "name", "buffdurationformula", "buffduration"]
for n in range(1, 13):
    spell_header += ["effectid%d" % n, "formula%d" % n, "effect_base_value%d" % n, "max%d" % n]
spell_header.append("classes1")
spell = {h: "0" for h in spell_header}
for n in range(1, 13):
    spell["effectid%d" % n] = "254"; spell["formula%d" % n] = "100"
spell.update({"id": "500", "name": "Haste", "effectid1": "11", "formula1": "1",
              "effect_base_value1": "105", "max1": "140"})
open(os.path.join(work, "spells.tsv"), "w").write(
    "\t".join(spell_header) + "\n" + "\t".join(spell[h] for h in spell_header) + "\n")
PY

# The import the probes kill, into the data folder given.
import_into() { "$cli" import "$work/items.tsv" "$work/spells.tsv" --on-existing replace --data-dir "$1"; }

# A run killed on purpose: bash's word of the kill ("Killed") is kept off the
# terminal, so that what the probes themselves say stays readable.
killed_run() { { "$@" >/dev/null 2>&1; } 2>/dev/null; }

seed_data() { # folder
    mkdir -p "$1"
    printf 'Iron Longsword|1S|11111111111111|8|30|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|\r\n' >"$1/weapon.1.85.txt"
    printf 'Swift Cloak|15|\r\n' >"$1/haste.1.85.txt"
}

# 1. The import killed at its n-th rename: afterwards (and after the next
# run) the two files are both old or both new, and no temporary file is left.
probe_import() {
    local intact=0 n calls d old_w old_h new_w new_h
    d="$work/import-ref"
    seed_data "$d"; old_w="$(md5sum <"$d/weapon.1.85.txt")"; old_h="$(md5sum <"$d/haste.1.85.txt")"
    import_into "$d" >/dev/null 2>&1
    new_w="$(md5sum <"$d/weapon.1.85.txt")"; new_h="$(md5sum <"$d/haste.1.85.txt")"
    if [ "$new_w" = "$old_w" ] || [ "$new_h" = "$old_h" ]; then
        echo "probe_kills: the import changes nothing; the probe would prove nothing" >&2
        exit 1
    fi
    for ((i = 0; i < runs; i++)); do
        d="$work/import-$i"; seed_data "$d"
        # Odd runs die at one of the renames, even ones at one of the writes.
        if ((i % 2)); then
            calls=rename,renameat,renameat2 n=$((i / 2 % 4 + 1))
        else
            calls=write n=$((i / 2 % 12 + 1))
        fi
        killed_run strace -f -o /dev/null -e trace=$calls -e inject=$calls:signal=KILL:when=$n \
            "$cli" import "$work/items.tsv" "$work/spells.tsv" --on-existing replace --data-dir "$d"
        # The next run finishes what the killed one left.
        "$cli" rate --data-dir "$d" --primary none >/dev/null 2>&1
        local w h
        w="$(md5sum <"$d/weapon.1.85.txt")"; h="$(md5sum <"$d/haste.1.85.txt")"
        if { [ "$w" = "$old_w" ] && [ "$h" = "$old_h" ]; } || { [ "$w" = "$new_w" ] && [ "$h" = "$new_h" ]; }; then
            # Nothing hidden is left: no temporary file, no journal.
            [ -z "$(ls -A "$d" | grep '^\.')" ] && intact=$((intact + 1))
        fi
        rm -rf "$d"
    done
    echo "import killed at a rename or write:   $intact of $runs runs left both files old or both new"
}

# A folder that takes no new file, its files still writable: immutable for
# root (who may write anywhere else), read-only for anyone else.
lock_folder() { if [ "$(id -u)" -eq 0 ]; then chattr +i "$1"; else chmod a-w "$1"; fi; }
unlock_folder() { if [ "$(id -u)" -eq 0 ]; then chattr -i "$1"; else chmod u+w "$1"; fi; }

# 2. A save rewritten in place (the folder takes no new file) killed at its
# n-th write: after the next run the file holds the old or the new records.
probe_rewrite() {
    local intact=0 d old new
    d="$work/rewrite-ref"; seed_data "$d"
    old="$(md5sum <"$d/weapon.1.85.txt")"
    import_into "$d" >/dev/null 2>&1
    new="$(md5sum <"$d/weapon.1.85.txt")"
    [ "$new" != "$old" ] || { echo "probe_kills: the import changes nothing" >&2; exit 1; }
    for ((i = 0; i < runs; i++)); do
        d="$work/rewrite-$i"; seed_data "$d"
        # Only the weapon file changes, so there is one file to rewrite: the
        # first writes are the summary and the backup, the later ones the
        # rewrite itself.
        cp "$work/rewrite-ref/haste.1.85.txt" "$d/haste.1.85.txt"
        lock_folder "$d"
        killed_run strace -f -o /dev/null -e trace=write -e inject=write:signal=KILL:when=$((i % 20 + 1)) \
            "$cli" import "$work/items.tsv" "$work/spells.tsv" --on-existing replace --data-dir "$d"
        "$cli" rate --data-dir "$d" --primary none >/dev/null 2>&1
        local w
        w="$(md5sum <"$d/weapon.1.85.txt")"
        { [ "$w" = "$old" ] || [ "$w" = "$new" ]; } && intact=$((intact + 1))
        unlock_folder "$d"; rm -rf "$d"
    done
    echo "in-place save killed at a write:      $intact of $runs runs left the old or the new file"
}

# 3. A split killed at a write or interrupted: the earlier results stay whole.
# A kill leaves the run's hidden temporary files, which the next split into
# the folder (the same log, so the same results) takes away.
probe_split() {
    local intact=0 d log ref
    log="$work/eqlog_Bob_probe.txt"
    python3 - "$log" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for i in range(20000):
        f.write("[Mon Jan 01 20:%02d:%02d 2001] You slash a gnoll for %d points of damage.\n" % (i // 60 % 60, i % 60, i % 40 + 1))
        f.write("[Mon Jan 01 20:%02d:%02d 2001] You crush a gnoll for %d points of damage.\n" % (i // 60 % 60, i % 60, i % 30 + 1))
PY
    ref="$work/split-ref"; mkdir -p "$ref"
    "$cli" split "$log" --name Bob --output-dir "$ref" >/dev/null 2>&1
    local want; want="$(cd "$ref" && md5sum * | sort)"
    [ -n "$want" ] || { echo "probe_kills: the split wrote nothing" >&2; exit 1; }
    for ((i = 0; i < runs; i++)); do
        d="$work/split-$i"; cp -r "$ref" "$d"
        if ((i % 3 == 0)); then
            killed_run strace -f -o /dev/null -e trace=write -e inject=write:signal=KILL:when=$((i % 20 + 1)) \
                "$cli" split "$log" --name Bob --output-dir "$d"
        else
            local signal=INT pid
            ((i % 3 == 2)) && signal=TERM
            "$cli" split "$log" --name Bob --output-dir "$d" >/dev/null 2>&1 & pid=$!
            sleep 0.0$((RANDOM % 5)); kill -"$signal" "$pid" 2>/dev/null; wait "$pid"
        fi
        local kept=no
        [ "$(cd "$d" && md5sum * 2>/dev/null | sort)" = "$want" ] && kept=yes
        if ((i % 3 == 0)); then
            "$cli" split "$log" --name Bob --output-dir "$d" >/dev/null 2>&1
            [ "$(cd "$d" && md5sum * 2>/dev/null | sort)" = "$want" ] || kept=no
        fi
        [ $kept = yes ] && [ -z "$(ls -A "$d" | grep -v -x -F "$(ls -A "$ref")")" ] &&
            intact=$((intact + 1))
        rm -rf "$d"
    done
    echo "split killed or interrupted:          $intact of $runs runs kept the earlier results (and after a kill the next run left nothing else)"
}

probe_import
probe_rewrite
probe_split
