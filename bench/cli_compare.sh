#!/usr/bin/env bash
# Two or more zezi-cli builds in; their wall times on the same 18 dense parts, run in turns, out
# (median, p10, p90: a speed change shows against the machine's noise).
# Usage: bench/cli_compare.sh RUNS path/to/zezi-cli-A path/to/zezi-cli-B ...
set -euo pipefail

runs="${1:?number of runs of each build}"
shift
[ $# -ge 1 ] || { echo "give at least one zezi-cli build" >&2; exit 2; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/eighteen_parts.sh" "$1"

commands=()
n=0
for build in "$@"; do
    n=$((n + 1))
    commands+=("$(realpath "$build") midi ${files[*]} -o $work/out$n.mid")
done
python3 "$here/interleaved_runs.py" "$runs" "${commands[@]}"
