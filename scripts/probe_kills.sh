#!/usr/bin/env bash
# Kills hiltmark-cli at chosen steps of a run, many times, and counts the runs
# after which the files were still whole: an import into the weapon and haste
# files (killed at a rename, then the next run), a save rewritten in place in
# a folder that takes no new file (killed at a write, then the next run), and
# a log split (killed at a write or by SIGINT/SIGTERM, the earlier results
# kept); then two runs at once into one folder (two imports, or a rate during
# an import), journals planted in the data folder, and a split killed or
# hung up at each of its final renames. Not part of ctest: it takes a while
# and needs strace.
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
# A second import: other weapons, another haste item.
rows2 = [row({"id": str(5000 + i), "name": "Other Blade %d" % i}) for i in range(2000)]
rows2 += [row(dict(haste, id="6", name="Fleet Boots"))]
open(os.path.join(work, "items2.tsv"), "w").write("\t".join(items_header) + "\n" + "\n".join(rows2) + "\n")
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
import_other() { "$cli" import "$work/items2.tsv" "$work/spells.tsv" --on-existing replace --data-dir "$1"; }
both_sums() { echo "$(md5sum <"$1/weapon.1.85.txt") $(md5sum <"$1/haste.1.85.txt")"; }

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

# 4. Two runs at once into one folder. Two imports end as one after the
# other (either order) and both say they were done, or one says the folder
# was busy and the files are the other's alone; a rate during an import
# (some with the import held up at its third rename) leaves the import's
# result and nothing hidden.
probe_concurrent() {
    local intact=0 d ab ba a b
    d="$work/ref-ab"; seed_data "$d"; import_into "$d" >/dev/null 2>&1; a="$(both_sums "$d")"
    import_other "$d" >/dev/null 2>&1; ab="$(both_sums "$d")"
    d="$work/ref-ba"; seed_data "$d"; import_other "$d" >/dev/null 2>&1; b="$(both_sums "$d")"
    import_into "$d" >/dev/null 2>&1; ba="$(both_sums "$d")"
    [ "$ab" != "$ba" ] || [ "$a" != "$b" ] || { echo "probe_kills: the two imports do not differ" >&2; exit 1; }
    for ((i = 0; i < runs; i++)); do
        d="$work/both-$i"; seed_data "$d"
        local ok=no now
        if ((i % 2 == 0)); then
            local p1 p2 r1 r2
            import_into "$d" >"$d.1" 2>&1 & p1=$!
            import_other "$d" >"$d.2" 2>&1 & p2=$!
            wait $p1; r1=$?; wait $p2; r2=$?
            now="$(both_sums "$d")"
            if [ $r1 -eq 0 ] && [ $r2 -eq 0 ]; then
                { [ "$now" = "$ab" ] || [ "$now" = "$ba" ]; } && ok=yes
            elif [ $r1 -eq 0 ] && grep -q "is busy" "$d.2"; then
                [ "$now" = "$a" ] && ok=yes
            elif [ $r2 -eq 0 ] && grep -q "is busy" "$d.1"; then
                [ "$now" = "$b" ] && ok=yes
            fi
        else
            local p r
            if ((i % 4 == 1)); then
                strace -f -o /dev/null -e trace=rename,renameat,renameat2 \
                    -e inject=rename,renameat,renameat2:delay_enter=300000:when=3 \
                    "$cli" import "$work/items.tsv" "$work/spells.tsv" --on-existing replace \
                    --data-dir "$d" >"$d.1" 2>&1 & p=$!
            else
                import_into "$d" >"$d.1" 2>&1 & p=$!
            fi
            for ((k = 0; k < 6; k++)); do
                sleep 0.0$((RANDOM % 9 + 1))
                "$cli" rate --data-dir "$d" --primary none >/dev/null 2>&1
            done
            wait $p; r=$?
            now="$(both_sums "$d")"
            [ $r -eq 0 ] && [ "$now" = "$a" ] && ok=yes
        fi
        [ $ok = yes ] && [ -z "$(ls -A "$d" | grep '^\.')" ] && intact=$((intact + 1))
        rm -rf "$d" "$d.1" "$d.2"
    done
    echo "two runs at once:                     $intact of $runs runs ended as one order of the two, truly reported"
}

# 5. A journal planted in the data folder (the old form naming a file by its
# full path, one naming the profile, one whose temporary file has a second
# name, one whose target is a link): the next run acts on none of it, leaves
# the journal and says so.
probe_planted() {
    local intact=0 d before
    for ((i = 0; i < runs; i++)); do
        d="$work/planted-$i"; seed_data "$d"
        printf 'my notes\n' >"$work/notes-$i.txt"
        printf 'Ranger\r\n' >"$d/default.1.85.pro"
        python3 - "$d" "$work/notes-$i.txt" $((i % 4)) <<'PY'
import os, sys
d, notes, kind = sys.argv[1], sys.argv[2], int(sys.argv[3])
def fnv(b):
    h = 14695981039346656037
    for c in b:
        h = ((h ^ c) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h
def put(name, token, content):
    open(os.path.join(d, ".%s.%s.tmp" % (name, token)), "wb").write(content)
    return ["put", name, token, str(len(content)), str(fnv(content))]
fields = ["hiltmark journal 2"]
w = open(os.path.join(d, "weapon.1.85.txt"), "rb").read()
if kind == 0:
    temp = os.path.join(d, ".default.1.85.pro.abcdef.tmp")
    open(temp, "wb").write(b"planted")
    text = (os.path.join(d, "default.1.85.pro") + "\0" + temp + "\0").encode()
else:
    fields += ["put", "weapon.1.85.txt", "aaaaaa", str(len(w)), str(fnv(w))]
    if kind == 1:
        fields += put("default.1.85.pro", "cccccc", b"planted")
    elif kind == 2:
        fields += put("haste.1.85.txt", "bbbbbb", b"planted|1|\r\n")
        os.link(os.path.join(d, ".haste.1.85.txt.bbbbbb.tmp"), notes + ".second")
    else:
        fields += put("haste.1.85.txt", "bbbbbb", b"planted|1|\r\n")
        os.rename(os.path.join(d, "haste.1.85.txt"), notes + ".haste")
        os.symlink(notes, os.path.join(d, "haste.1.85.txt"))
    text = ("\0".join(fields + ["end"]) + "\0").encode()
open(os.path.join(d, ".weapon.1.85.txt.journal"), "wb").write(text)
PY
        before="$(cd "$d" && ls -A | sort; md5sum ./* .??* 2>/dev/null | sort; md5sum <"$work/notes-$i.txt")"
        "$cli" rate --data-dir "$d" --primary none >/dev/null 2>"$d.err"
        local after
        after="$(cd "$d" && ls -A | sort; md5sum ./* .??* 2>/dev/null | sort; md5sum <"$work/notes-$i.txt")"
        [ "$before" = "$after" ] && grep -q "was left alone" "$d.err" && intact=$((intact + 1))
        rm -rf "$d" "$d.err" "$work/notes-$i.txt"*
    done
    echo "a planted journal:                    $intact of $runs runs moved nothing and named the journal"
}

# 6. A split killed (SIGKILL) or hung up (SIGHUP) at its n-th final rename,
# with one thread or four: once the next split into the folder has begun, the
# results are all the earlier ones or all the new ones. The next split reads
# a pipe and is interrupted after its start, so that it changes nothing itself.
probe_split_renames() {
    local intact=0 d old new log2 fifo
    log2="$work/eqlog_Bob_other.txt"
    python3 - "$log2" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for i in range(5000):
        f.write("[Mon Jan 01 21:%02d:%02d 2001] You kick a gnoll for %d points of damage.\n" % (i // 60 % 60, i % 60, i % 20 + 1))
        f.write("[Mon Jan 01 21:%02d:%02d 2001] You crush a gnoll for %d points of damage.\n" % (i // 60 % 60, i % 60, i % 25 + 1))
PY
    old="$work/split-old"; mkdir -p "$old"
    "$cli" split "$log2" --name Bob --output-dir "$old" >/dev/null 2>&1
    new="$work/split-new"; cp -r "$old" "$new"
    "$cli" split "$work/eqlog_Bob_probe.txt" --name Bob --output-dir "$new" >/dev/null 2>&1
    local want_old want_new
    want_old="$(cd "$old" && ls -A; md5sum ./*)"; want_new="$(cd "$new" && ls -A; md5sum ./*)"
    [ "$want_old" != "$want_new" ] || { echo "probe_kills: the two splits do not differ" >&2; exit 1; }
    fifo="$work/live.fifo"
    for ((i = 0; i < runs; i++)); do
        d="$work/split-ren-$i"; cp -r "$old" "$d"
        local signal=KILL threads=1
        ((i % 2)) && signal=HUP
        ((i % 4 >= 2)) && threads=4
        killed_run strace -f -o /dev/null -e trace=rename,renameat,renameat2 \
            -e inject=rename,renameat,renameat2:signal=$signal:when=$((i / 4 % 5 + 1)) \
            "$cli" split "$work/eqlog_Bob_probe.txt" --name Bob --output-dir "$d" --threads $threads
        rm -f "$fifo"; mkfifo "$fifo"
        "$cli" split "$fifo" --name Bob --output-dir "$d" >/dev/null 2>&1 & local pid=$!
        exec 3>"$fifo"; printf 'x\n' >&3; sleep 0.3
        kill -INT "$pid" 2>/dev/null; exec 3>&-; wait "$pid"
        local now; now="$(cd "$d" && ls -A; md5sum ./*)"
        { [ "$now" = "$want_old" ] || [ "$now" = "$want_new" ]; } && intact=$((intact + 1))
        rm -rf "$d"
    done
    echo "split killed at its renames:          $intact of $runs runs left all old or all new results"
}

probe_import
probe_rewrite
probe_split
probe_concurrent
probe_planted
probe_split_renames
