#!/usr/bin/env bash
# Runs every fuzz target of a build for a fixed time, each over a copy of its seeds (fuzz/corpus/NAME);
# fails when any of them finds something, keeping the input under BUILD_DIR/fuzz-findings/.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=$2
jobs=${3:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export root build seconds work

fuzz_one() {
    local target=$1 name
    name=$(basename "$target")
    name=${name#fuzz_}
    mkdir -p "$work/$name" "$build/fuzz-findings/$name"
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/fuzz-findings/$name/" "$work/$name" "$root/fuzz/corpus/$name" \
        >"$work/$name.log" 2>&1; then
        echo "fuzz_$name: $(grep -o 'Done [0-9]* runs' "$work/$name.log" || echo done)"
    else
        echo "fuzz_$name: FINDING (inputs in $build/fuzz-findings/$name/)"
        tail -n 60 "$work/$name.log"
        return 1
    fi
}
export -f fuzz_one

ls "$build"/bin/fuzz_* | xargs -P "$jobs" -I{} bash -c 'fuzz_one {}'
