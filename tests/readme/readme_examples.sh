#!/usr/bin/env bash
# Runs every hiltmark-cli example of the README as it is written, in a
# folder of its own without data files, for a user whose window data folder
# holds the starter files (as after scripts/run.sh), with hiltmark-cli on the
# PATH. The files an example names stand for the user's own and are made
# here: an inventory, a combat log and a profile; the server's tables come
# from the real data beside the project, and the import examples are skipped
# without it. Fails on the first example that does not exit with 0.
# Usage: readme_examples.sh README.md HILTMARK-CLI STARTER-DIR [SHARED-DATA-DIR]
set -euo pipefail

readme=$1
program=$2
starter=$3
shared=${4:-}

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

# A user of their own: the window's data folder as its first start leaves it
# for a player of the first server offered, TAKP.
export HOME="$work/home"
unset HILTMARK_HOME XDG_DATA_HOME
mkdir -p "$HOME/.local/share/hiltmark" "$work/bin" "$work/here"
find "$starter" -maxdepth 1 -type f -exec cp -- {} "$HOME/.local/share/hiltmark/" \;
cp -- "$starter"/takp/* "$HOME/.local/share/hiltmark/"
ln -s -- "$program" "$work/bin/hiltmark-cli"
export PATH="$work/bin:$PATH"
cd "$work/here"

# The character's belongings as the game writes them, with weapons and the
# haste item of the starter files (server item numbers of the export).
printf 'Location\tName\tID\tCount\tSlots\r\n' >Bob-Inventory.txt
printf '%s\r\n' \
    $'Back\tCloak of Flames\t11621\t1\t0' \
    $'Fingers\tEmpty\t0\t0\t0' \
    $'Primary\tFine Steel Long Sword\t5350\t1\t0' \
    $'General1\tBackpack\t17005\t1\t8' \
    $'General1-Slot1\tFine Steel Long Sword\t5350\t1\t0' \
    $'General-Coin\tCurrency\t0\t12\t0' \
    $'Bank1\tJagged Blade of Mourning\t5661\t1\t0' >>Bob-Inventory.txt

# A short fight: Bob's slashes, misses and a parry, a second apart.
for second in $(seq 10 49); do
    printf '[Mon Dec 19 20:00:%02d 2022] You slash a rat for %d points of damage.\r\n' \
        "$second" $((second % 17 + 4))
    if ((second % 5 == 0)); then
        printf '[Mon Dec 19 20:00:%02d 2022] You try to slash a rat, but miss!\r\n' "$second"
    fi
    if ((second % 7 == 0)); then
        printf '[Mon Dec 19 20:00:%02d 2022] You try to slash a rat, but a rat parries!\r\n' \
            "$second"
    fi
done >eqlog_Bob_server.txt

# A profile: a level 55 Ranger with STR 200 and no haste item.
printf '3\r\n55\r\n200\r\n' >main.1.85.pro

tables=false
if [ -n "$shared" ] && [ -f "$shared/takp/items.tsv" ] && [ -f "$shared/takp/spells_new.tsv" ]; then
    ln -s -- "$shared/takp/items.tsv" items.tsv
    ln -s -- "$shared/takp/spells_new.tsv" spells_new.tsv
    tables=true
fi

# Every indented line that begins with hiltmark-cli, with the lines it
# continues onto with a backslash.
examples=()
current=""
while IFS= read -r line; do
    if [ -n "$current" ]; then
        current+=$'\n'"$line"
    elif [[ $line == "    hiltmark-cli "* ]]; then
        current=$line
    else
        continue
    fi
    if [[ $line != *\\ ]]; then
        examples+=("$current")
        current=""
    fi
done <"$readme"

if [ "${#examples[@]}" -lt 10 ]; then
    echo "readme_examples: found only ${#examples[@]} examples in $readme" >&2
    exit 1
fi

ran=0
for example in "${examples[@]}"; do
    if [[ $example == *" import "* ]] && ! $tables; then
        echo "skipped (no server tables beside the project): $example"
        continue
    fi
    echo "\$ $example"
    if ! bash -c "$example" >"$work/out" 2>"$work/err"; then
        echo "readme_examples: this example failed:" >&2
        echo "$example" >&2
        cat "$work/err" >&2
        exit 1
    fi
    # The inventory as the game writes it draws no warning.
    if [[ $example == *Inventory* ]] && grep -q "warning" "$work/err"; then
        echo "readme_examples: this example warned:" >&2
        echo "$example" >&2
        cat "$work/err" >&2
        exit 1
    fi
    ran=$((ran + 1))
done
echo "readme_examples: $ran examples ran as written"
