#!/usr/bin/env bash
# The source folder (default: src/ beside this script) in; every include that reaches into a layer
# above or beside its own, every Qt header outside the window and every FluidSynth header outside
# the sound backend out, one a line; exits 1 when there is one.
#
# Each folder of src/ is one layer; a layer includes its own headers and those of the layers
# below it, as "layer/Header.h". The build finds only those (cmake/Zezi.cmake); this check also
# names the wrong way round the compiler would only report as a missing file.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}

# The layers each folder may include, its own among them.
declare -A allowed=(
    [engine]="engine"
    [workspace]="engine workspace"
    [files]="engine workspace files"
    [output]="engine workspace files output"
    [sound]="engine workspace files output sound"
    [ui]="engine workspace files output sound ui"
    [cli]="engine workspace files output sound cli"
    [app]="engine workspace files output sound ui cli app"
)
# Qt only in the window and the program that starts it; FluidSynth's header only in the backend.
qt_layers=" ui app "
fluidsynth_layers=" sound "

faults=0
fault() {
    echo "$1"
    faults=$((faults + 1))
}

for folder in "$src"/*/; do
    layer=$(basename "$folder")
    if [[ -z ${allowed[$layer]+set} ]]; then
        fault "src/$layer: a folder that is no layer (add it to scripts/check-layers.sh)"
        continue
    fi
    while IFS=: read -r file line text; do
        where="src/${file#"$src"/}:$line"
        if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]*)/ ]]; then
            target=${BASH_REMATCH[1]%%/*}
            [[ " ${allowed[$layer]} " == *" $target "* ]] ||
                fault "$where: $layer includes $target: ${text#*#}"
        elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<Q ]]; then
            [[ $qt_layers == *" $layer "* ]] || fault "$where: Qt header in $layer: ${text#*#}"
        fi
        if [[ $text =~ \#[[:space:]]*include[[:space:]]*[\<\"]fluidsynth ]]; then
            [[ $fluidsynth_layers == *" $layer "* ]] || fault "$where: FluidSynth header in $layer: ${text#*#}"
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' --include='*.h' --include='*.cpp' "${folder%/}")
done

if ((faults > 0)); then
    echo "$faults include(s) against the layers (engine <- workspace <- files <- output <- sound <- ui, cli <- app)"
    exit 1
fi
echo "every include of $(basename "$(cd "$src" && pwd)")/ keeps to the layers"
