# bash completion for zezi-cli: its commands, their options and the files each takes.

# Files with one of the extensions (in any case) and folders, as completions of $1.
_zezi_cli_files() {
    local cur=$1 file ext
    shift
    COMPREPLY=()
    while IFS= read -r file; do
        if [[ -d $file ]]; then
            COMPREPLY+=("$file")
            continue
        fi
        for ext; do
            if [[ ${file,,} == *."$ext" ]]; then
                COMPREPLY+=("$file")
                break
            fi
        done
    done < <(compgen -f -- "$cur")
    compopt -o filenames 2>/dev/null
}

_zezi_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "check midi render --help --version" -- "$cur"))
        return
    fi
    case $prev in
    --instrument) COMPREPLY=() && return ;; # a number of the instrument list
    -o | --output)
        [[ ${COMP_WORDS[1]} == render ]] && _zezi_cli_files "$cur" wav && return
        _zezi_cli_files "$cur" mid && return
        ;;
    --soundfont) _zezi_cli_files "$cur" sf2 sf3 && return ;;
    esac
    local options inputs
    case ${COMP_WORDS[1]} in
    check) options="--instrument" inputs="abc" ;;
    midi) options="--instrument -o --output" inputs="abc abcp" ;;
    render) options="--instrument -o --output --soundfont" inputs="abc abcp" ;;
    *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _zezi_cli_files "$cur" $inputs
    fi
}
complete -F _zezi_cli zezi-cli
