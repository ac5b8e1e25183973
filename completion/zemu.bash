# bash completion for zemu: the switches (/C60, /I8, /S0/L0, ...), their
# values, and input file names. zemu reads every argument that contains a
# "/" as switches, so a file in another directory is completed with "\" as
# the separator (escaped for the shell), which zemu turns back into "/".

# The values a switch letter takes, for the switches that have a short list.
_zemu_values() {
    case $1 in
    [SsMmTtLlEeFfQqAaOoNn]) echo 0 1 ;;
    [Ii]) echo a j s e u 8 p ;;
    [Kk]) echo s e j 8 ;;
    [Gg]) echo 0 1 2 3 4 ;;
    [Dd]) echo 0 1 2 ;;
    [Uu]) echo 0 1 3 5 7 ;;
    esac
}

# The last switch of an argument of switches: its letters, then its values.
_zemu_switch() {
    local cur=$1 last=${1##*/} v
    local head=${cur%"$last"}
    if [[ -z $last ]]; then
        for v in S M T L E F U C Q G D A I O H K N; do COMPREPLY+=("$head$v"); done
    elif [[ ${#last} -eq 1 ]]; then
        for v in $(_zemu_values "$last"); do COMPREPLY+=("$cur$v"); done
        # /H is whole as it stands; /C takes a number, typed by hand.
        [[ $last == [Hh] ]] && COMPREPLY=("$cur")
    elif [[ ${#last} -eq 2 && -n $(_zemu_values "${last:0:1}") ]]; then
        COMPREPLY=("$cur")
    fi
}

# Input file names, with "\" for "/". The word as typed is undone first:
# a leading quote is dropped and backslash escapes are resolved.
_zemu_files() {
    local word=$1 plain= i c
    if [[ $word == \'* ]]; then
        plain=${word#\'}
    else
        for ((i = 0; i < ${#word}; i++)); do
            c=${word:i:1}
            if [[ $c == '\' ]]; then
                ((i++))
                c=${word:i:1}
            fi
            plain+=$c
        done
    fi
    local quoted=0
    [[ $word == \'* ]] && quoted=1
    local name dir=0
    while IFS= read -r name; do
        [[ -d $name ]] && name+=/ && dir=1
        name=${name//\//\\}
        if ((quoted)); then
            COMPREPLY+=("$name")
        else
            COMPREPLY+=("$(printf '%q' "$name")")
        fi
    done < <(compgen -f -- "${plain//\\//}")
    ((dir)) && compopt -o nospace 2>/dev/null
    return 0
}

_zemu() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # After a redirection the shell opens the file: an ordinary path.
    if [[ $prev == *[\<\>] ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    elif [[ $cur == */* ]]; then
        _zemu_switch "$cur"
    else
        _zemu_files "$cur"
    fi
}

complete -F _zemu zemu
