#!/usr/bin/env bash
# A zezi-cli build in; the wall times of zezi-cli midi and of abc2midi on the same music, side by
# side in one run, out: 18 dense parts of 20,000 bytes (zezi-cli one call for all, abc2midi one
# call per part, as it converts one tune at a time), and one short tune.
# Usage: bench/vs_abc2midi.sh [path/to/zezi-cli]
# Needs abc2midi (Debian's abcmidi) and hyperfine; both are for benchmarks only.
set -euo pipefail

for tool in abc2midi hyperfine; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install abcmidi hyperfine)" >&2; exit 2; }
done
source "$(dirname "${BASH_SOURCE[0]}")/eighteen_parts.sh" "${1:-}"
cli="$(realpath "$cli")"

short='C D E F G A B c | c B A G F E D C |'
printf '<L:1/8> <Q:120> <K:C> %s\r\n' "$short" > "$work/short.abc"
printf 'X:1\r\nT:short\r\nM:4/4\r\nL:1/8\r\nQ:1/4=120\r\nK:C\r\n%s\r\n' "$short" > "$work/shortstd.abc"

abc_calls=""
for part in $(seq 1 18); do
    abc_calls+="abc2midi $work/std$part.abc -o $work/std$part.mid -silent; "
done
cd "$work"
echo "18 parts: $(stat -c %s part1.abc) bytes each; short tune: $(stat -c %s short.abc) bytes"
hyperfine --warmup 5 --runs 40 -N -n "zezi-cli midi, 18 parts" "$cli midi ${files[*]} -o $work/out.mid"
hyperfine --warmup 5 --runs 40 -S bash -n "abc2midi, 18 parts (18 calls)" "$abc_calls"
hyperfine --warmup 10 --runs 100 -N \
    -n "zezi-cli midi, short tune" "$cli midi $work/short.abc -o $work/short.mid" \
    -n "abc2midi, short tune" "abc2midi $work/shortstd.abc -o $work/shortstd.mid -silent"
