#!/usr/bin/env bash
# A zezi-cli build in; the wall times of zezi-cli midi and of abc2midi on the same music, side by
# side in one run, out: 18 dense parts of about 19 KB (zezi-cli one call for all, abc2midi one call
# per part, as it converts one tune at a time), and one short tune.
# Usage: bench/vs_abc2midi.sh [path/to/zezi-cli]
# Needs abc2midi (Debian's abcmidi) and hyperfine; both are for benchmarks only.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cli="$(realpath "${1:-$here/../build/bin/zezi-cli}")"
for tool in abc2midi hyperfine; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install abcmidi hyperfine)" >&2; exit 2; }
done
[ -x "$cli" ] || { echo "zezi-cli not found at $cli" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The same bodies for both: the dialect's inline fields lead a zezi part, a standard header leads
# the abc2midi tune. The units are valid in both notations.
units=("C D E F | " "G A B c | " "cdef gabc' | " "[CEG]2 [DFA]2 | " "e/2f/2g/2a/2 b2 | "
       "z C2 E | " "A,B,CD EFGA | " "[ceg]4 | " "d c B A | " "G,4 z4 | " "F/2G/2A/2B/2 c3/2d/2 | ")
for part in $(seq 1 18); do
    body=""
    i=$part
    while :; do
        unit="${units[$((i % ${#units[@]}))]}"
        (( ${#body} + ${#unit} + 2 > 19000 )) && break
        body+="$unit"
        (( i % 8 == 0 )) && body+=$'\r\n'
        i=$((i + 1))
    done
    printf '<L:1/8> <Q:150> <K:C>\r\n%s' "$body" > "$work/part$part.abc"
    printf 'X:%d\r\nT:part %d\r\nM:4/4\r\nL:1/8\r\nQ:1/4=150\r\nK:C\r\n%s\r\n' "$part" "$part" "$body" \
        > "$work/std$part.abc"
done
short='C D E F G A B c | c B A G F E D C |'
printf '<L:1/8> <Q:120> <K:C> %s\r\n' "$short" > "$work/short.abc"
printf 'X:1\r\nT:short\r\nM:4/4\r\nL:1/8\r\nQ:1/4=120\r\nK:C\r\n%s\r\n' "$short" > "$work/shortstd.abc"

parts=("$work"/part{1..18}.abc)
abc_calls=""
for part in $(seq 1 18); do
    abc_calls+="abc2midi $work/std$part.abc -o $work/std$part.mid -silent; "
done
cd "$work"
echo "18 parts: $(stat -c %s part1.abc) bytes each; short tune: $(stat -c %s short.abc) bytes"
hyperfine --warmup 5 --runs 40 -N \
    -n "zezi-cli midi, 18 parts" "$cli midi ${parts[*]} -o $work/out.mid" 2>/dev/null || true
hyperfine --warmup 5 --runs 40 -S bash \
    -n "abc2midi, 18 parts (18 calls)" "$abc_calls"
hyperfine --warmup 10 --runs 100 -N \
    -n "zezi-cli midi, short tune" "$cli midi $work/short.abc -o $work/short.mid" \
    -n "abc2midi, short tune" "abc2midi $work/shortstd.abc -o $work/shortstd.mid -silent"
