#!/usr/bin/env bash
# A zezi-cli build in; a record of its MIDI bytes and check output over many inputs, or the list
# of inputs where a new build differs from such a record, out.
#
# Usage: bench/sameness.sh record RECORD_DIR [zezi-cli] [corpus folder]
#        bench/sameness.sh compare RECORD_DIR [zezi-cli] [corpus folder]
# Inputs: every tune of the corpus folder (default: ../shared/corpus/tunes beside the checkout; the
# .std.abc files are left out), the golden fixtures under tests/data/golden with their instrument,
# and 3,000 generated texts (bench/gen_fragments.py, fixed seed) under four instruments. The record
# keeps one line per input and run: the exit codes and hashes of the MIDI file and the check output.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mode="${1:?record or compare}"
record="${2:?record folder}"
cli="$(realpath "${3:-$here/../build/bin/zezi-cli}")"
corpus="${4:-$here/../../shared/corpus/tunes}"
[ -x "$cli" ] || { echo "zezi-cli not found at $cli" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/inputs"
python3 "$here/gen_fragments.py" 20261222 3000 "$work/inputs/gen"

# One line per input and instrument: NAME INSTRUMENT then the results of both commands.
list="$work/list"
: > "$list"
if [ -d "$corpus" ]; then
    for f in "$corpus"/*.abc; do
        case "$f" in *.std.abc) continue ;; esac
        echo "$f 1" >> "$list"
    done
else
    echo "note: no corpus folder at $corpus; comparing without it" >&2
fi
for f in "$here"/../tests/data/golden/*.abc; do
    n=$(head -n 1 "$f" | sed -n 's/^% instrument \([0-9]*\).*/\1/p')
    echo "$f $(( ${n:-0} + 1 ))" >> "$list"
done
i=0
for f in "$work"/inputs/gen/*.abc; do
    instruments=(1 25 201 301)
    echo "$f ${instruments[$((i % 4))]}" >> "$list"
    i=$((i + 1))
done

run_one() {
    local cli="$1" file="$2" instrument="$3" out
    out="$(mktemp)"
    local mrc=0 crc=0
    "$cli" midi "$file" -o "$out.mid" --instrument "$instrument" >/dev/null 2>"$out.err" || mrc=$?
    local mhash=none
    [ -f "$out.mid" ] && mhash=$(sha256sum < "$out.mid" | cut -c1-16)
    local chash
    chash=$("$cli" check "$file" --instrument "$instrument" 2>&1 | sed "s|$file|FILE|g" | sha256sum | cut -c1-16) ||
        true
    "$cli" check "$file" --instrument "$instrument" >/dev/null 2>&1 || crc=$?
    echo "$(basename "$file") $instrument midi=$mrc:$mhash check=$crc:$chash"
    rm -f "$out" "$out.mid" "$out.err"
}
export -f run_one

xargs -P "$(nproc)" -L 1 bash -c 'run_one "$0" "$1" "$2"' "$cli" < "$list" | sort > "$work/now"

case "$mode" in
record)
    mkdir -p "$record"
    cp "$work/now" "$record/results"
    echo "recorded $(wc -l < "$record/results") runs in $record/results"
    ;;
compare)
    if diff "$record/results" "$work/now" > "$work/diff"; then
        echo "same: all $(wc -l < "$work/now") runs match the record"
    else
        echo "DIFFERENT: $(grep -c '^[<>]' "$work/diff") lines differ (< record, > this build):"
        grep '^[<>]' "$work/diff" | head -n 40
        exit 1
    fi
    ;;
*) echo "usage: $0 record|compare RECORD_DIR [zezi-cli] [corpus]" >&2; exit 2 ;;
esac
