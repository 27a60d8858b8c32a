# The zezi-cli path (or none) in; $cli, a fresh $work folder and $files, 18 generated dense score files in it,
# with the same music as standard ABC tunes beside them ($work/stdN.abc, for other converters), out.
# Sourced by the cli benchmarks; $work goes when the script exits.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cli="${1:-$here/../build/bin/zezi-cli}"
[ -x "$cli" ] || { echo "zezi-cli not found at $cli (build it first, or pass its path)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Eighteen parts of exactly 20,000 bytes: eighth and sixteenth notes, chords and rests, each part
# cycling through the units from its own starting point so no two parts are the same.
units=("C D E F | " "G A B c | " "cdef gabc' | " "[CEG]2 [DFA]2 | " "e/2f/2g/2a/2 b2 | "
       "z C2 E | " "A,B,CD EFGA | " "[ceg]4 | " "d c B A | " "G,4 z4 | " "F/2G/2A/2B/2 c3/2d/2 | ")
for part in $(seq 1 18); do
    text="<L:1/8> <Q:150> <K:C>"$'\r\n'
    i=$part
    while :; do
        unit="${units[$((i % ${#units[@]}))]}"
        (( ${#text} + ${#unit} + 2 > 20000 )) && break
        text+="$unit"
        (( i % 8 == 0 )) && text+=$'\r\n'
        i=$((i + 1))
    done
    while (( ${#text} < 20000 )); do text+=" "; done
    printf '%s' "$text" > "$work/part$part.abc"
    # The body after the dialect's field line is valid standard ABC as it stands. Its bars differ in
    # length, so the meter is free (M:none): under 4/4 abc2midi prints a warning for every bar, which
    # costs it ~10 % and changes none of its MIDI bytes.
    printf 'X:%d\r\nT:part %d\r\nM:none\r\nL:1/8\r\nQ:1/4=150\r\nK:C\r\n%s\r\n' "$part" "$part" \
        "${text#*$'\r\n'}" > "$work/std$part.abc"
done

files=("$work"/part{1..18}.abc)
