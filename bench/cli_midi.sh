#!/usr/bin/env bash
# Generated dense score files in; the wall time of whole `zezi-cli midi` runs over 18 of them out.
# Usage: bench/cli_midi.sh [path/to/zezi-cli]   (default: build/bin/zezi-cli of this checkout)
# Uses hyperfine when it is installed, otherwise a plain loop of timed runs.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/eighteen_parts.sh" "${1:-}"

"$cli" midi "${files[@]}" -o "$work/out.mid"
echo "input: 18 files x $(stat -c %s "$work/part1.abc") bytes; output: $(stat -c %s "$work/out.mid") bytes" \
     "; parts with errors: $(for f in "${files[@]}"; do "$cli" check "$f" >/dev/null || echo x; done | wc -l)"

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 3 --runs 30 -N "$cli midi ${files[*]} -o $work/out.mid"
else
    runs=30
    start=$(date +%s%N)
    for _ in $(seq $runs); do "$cli" midi "${files[@]}" -o "$work/out.mid"; done
    end=$(date +%s%N)
    echo "mean wall time: $(( (end - start) / runs / 1000 )) us over $runs runs"
fi
