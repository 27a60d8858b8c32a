#!/usr/bin/env bash
# Eighteen generated dense score files in; the render speed of `zezi-cli render` (seconds of sound per second) out.
# Usage: bench/cli_render.sh [path/to/zezi-cli]   (default: build/bin/zezi-cli of this checkout)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/eighteen_parts.sh" "${1:-}"

runs=3
best=0
for _ in $(seq $runs); do
    start=$(date +%s%N)
    "$cli" render "${files[@]}" -o "$work/out.wav" 2>/dev/null
    end=$(date +%s%N)
    ns=$((end - start))
    if (( best == 0 || ns < best )); then best=$ns; fi
done
# 44.1 kHz, 2 channels of 16 bits after the 44-byte header.
bytes=$(stat -c %s "$work/out.wav")
sound_ms=$(( (bytes - 44) * 1000 / (44100 * 4) ))
echo "sound: $((sound_ms / 1000)).$(printf %03d $((sound_ms % 1000))) s of 18 parts;" \
     "best of $runs runs: $((best / 1000000)) ms;" \
     "speed: $(( sound_ms * 1000000 / best ))x real time (font load, conversion and writing included)"
