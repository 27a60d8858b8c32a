#!/usr/bin/env bash
# A build folder in; its install into a staging folder checked (files, validators, programs,
# completion, Debian package) out, one line per check, exit 1 when any check fails.
# A validator that is not installed is skipped with a line saying so.
set -uo pipefail

build=${1:?usage: scripts/check-install.sh BUILD-FOLDER}
build=$(cd "$build" && pwd)
stage=$(mktemp -d "${TMPDIR:-/tmp}/zezi-stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
passed=0 failed=0 skipped=0

ok() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
skip() { echo "skipped: $*"; skipped=$((skipped + 1)); }
check() { # check DESCRIPTION COMMAND...: ok when the command succeeds
    local what=$1 output
    shift
    if output=$("$@" 2>&1); then ok "$what"; else fail "$what"$'\n'"$output"; fi
}
have() { command -v "$1" >/dev/null; }

# ---- the staging install ----
if ! DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage.log" 2>&1; then
    cat "$stage.log"
    rm -f "$stage.log"
    fail "cmake --install into a staging folder"
    exit 1
fi
rm -f "$stage.log"
usr=$stage/usr
share=$usr/share
desktop=$(echo "$share"/applications/*.desktop)
app_id=$(basename "$desktop" .desktop)
metainfo=$share/metainfo/$app_id.metainfo.xml
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" 2>/dev/null)

# ---- the files ----
expected=(
    bin/zezi bin/zezi-cli
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
    share/mime/packages/zezi.xml share/icons/hicolor/scalable/apps/zezi.svg
    share/man/man1/zezi.1.gz share/man/man1/zezi-cli.1.gz
    share/bash-completion/completions/zezi-cli
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/zezi.png")
done
missing=()
for file in "${expected[@]}"; do
    [[ -s $usr/$file ]] || missing+=("$file")
done
if ((${#missing[@]} == 0)); then ok "installs the ${#expected[@]} files"; else fail "missing: ${missing[*]}"; fi

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size_matches() {
    local size=$1 png=$share/icons/hicolor/$1x$1/apps/zezi.png
    [[ $(od -An -tu1 -j16 -N8 "$png" | tr -s ' ') == " 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ]]
}
bad=()
for size in "${sizes[@]}"; do png_size_matches "$size" || bad+=("$size"); done
if ((${#bad[@]} == 0)); then ok "each icon PNG has its folder's size"; else fail "icon PNGs of the wrong size: ${bad[*]}"; fi

# ---- the validators ----
if have desktop-file-validate; then
    check "desktop-file-validate $app_id.desktop" bash -c "out=\$(desktop-file-validate '$desktop') && [[ -z \$out ]] || { echo \"\$out\"; false; }"
else
    skip "desktop-file-validate (desktop-file-utils is not installed)"
fi
if have appstreamcli; then
    check "appstreamcli validate $app_id.metainfo.xml" appstreamcli validate --no-net "$metainfo"
else
    skip "appstreamcli validate (appstream is not installed)"
fi
if have update-mime-database; then
    mime=$stage/mime
    cp -r "$share/mime" "$mime"
    # Every type of the desktop entry is known, ours from our package and the others from the system's.
    cp /usr/share/mime/packages/freedesktop.org.xml "$mime/packages/" 2>/dev/null
    types_known() {
        update-mime-database "$mime" || return 1
        grep -qx 'application/x-zezi-project:\*\.abcp' <(cut -d: -f2- "$mime/globs2") || { echo "*.abcp has no type"; return 1; }
        grep -qx 'text/vnd.abc:\*\.abc' <(cut -d: -f2- "$mime/globs2") || { echo "*.abc has no type"; return 1; }
        local type
        for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
            grep -qx "$type" "$mime/types" || { echo "unknown type $type"; return 1; }
        done
    }
    check "shared-mime-info types *.abcp and *.abc, and knows every MimeType of the entry" types_known
else
    skip "the shared-mime-info package (shared-mime-info is not installed)"
fi
if have groff; then
    man_page_clean() {
        local page warnings
        for page in "$share"/man/man1/*.1.gz; do
            warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
            [[ -z $warnings ]] || { echo "$(basename "$page"): $warnings"; return 1; }
        done
    }
    check "man pages format without warnings" man_page_clean
else
    skip "man page formatting (groff is not installed)"
fi

# ---- the programs ----
check "zezi-cli --version prints $version" bash -c "[[ \$('$usr/bin/zezi-cli' --version) == 'zezi-cli $version' ]]"
# FluidSynth is loaded only when sound is needed: neither program needs it as a library, not even
# through another one.
check "zezi and zezi-cli start without loading FluidSynth" \
    bash -c "! ldd '$usr/bin/zezi-cli' '$usr/bin/zezi' | grep -q fluidsynth"
check "zezi --version prints $version without a display" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash -c "[[ \$('$usr/bin/zezi' --version) == 'zezi $version' ]]"
# The commands are the indented words after "Commands:" in --help.
commands=$("$usr/bin/zezi-cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
documented() {
    [[ -n $commands ]] || { echo "no commands in zezi-cli --help"; return 1; }
    local command page
    page=$(zcat "$share/man/man1/zezi-cli.1.gz")
    for command in $commands; do
        grep -q "^\.B zezi\\\\-cli $command" <<<"$page" || { echo "zezi-cli(1) lacks $command"; return 1; }
    done
}
check "zezi-cli(1) has every command of --help ($(echo $commands))" documented
completes() {
    local words
    words=$(bash -c 'source "$1"; COMP_WORDS=(zezi-cli ""); COMP_CWORD=1; _zezi_cli; echo "${COMPREPLY[*]}"' \
        _ "$share/bash-completion/completions/zezi-cli")
    for command in $commands --help --version; do
        [[ " $words " == *" $command "* ]] || { echo "completion lacks $command: $words"; return 1; }
    done
}
check "bash completion offers every command of --help" completes

# ---- the Debian package ----
if have cpack && have dpkg-shlibdeps && have dpkg-deb; then
    deb_ok() {
        (cd "$build" && cpack -G DEB -B "$stage/deb" >"$stage/cpack.log" 2>&1) || { cat "$stage/cpack.log"; return 1; }
        local deb depends
        deb=$(echo "$stage"/deb/zezi_"$version"_*.deb)
        [[ -f $deb ]] || { echo "no zezi_${version}_*.deb"; return 1; }
        depends=$(dpkg-deb -f "$deb" Depends)
        for need in 'libqt6widgets6' 'libfluidsynth3' 'qt6-qpa-plugins' 'timgm6mb-soundfont | fluid-soundfont-gm' \
            'fonts-noto-cjk |'; do
            [[ $depends == *"$need"* ]] || { echo "Depends lacks $need: $depends"; return 1; }
        done
        [[ $(dpkg-deb -c "$deb") == *" ./usr/share/applications/$app_id.desktop"* ]] || { echo "no desktop entry"; return 1; }
    }
    check "make deb's package has the version, the dependencies and the files" deb_ok
else
    skip "the Debian package (cpack, dpkg-shlibdeps or dpkg-deb is missing)"
fi

echo "check-install: $passed checks ok, $failed failing, $skipped skipped"
((failed == 0))
