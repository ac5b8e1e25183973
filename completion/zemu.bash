# bash completion for zemu: the switches (/C60, /I8, /S0/L0, ...), their
# values, the long options and input file names. zemu takes an argument
# that begins with "/" for switches unless it names an existing path or
# its first directory exists (/home/me/page.htm), so such a word is a path
# once it has passed an existing first directory, switches when its first
# part is no directory or a single letter, and may be either otherwise.

# The values a switch letter takes, for the switches that have a short list.
_zemu_values() {
    case $1 in
    [SsMmTtLlEeFfQqAaOoNnRrWwBb]) echo 0 1 ;;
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
    local head=${cur%"$last"} value=${last:1:1}
    value=${value,,}
    if [[ -z $last ]]; then
        for v in S M T L E F U C Q G D A I O H K N R W B; do COMPREPLY+=("$head$v"); done
    elif [[ ${#last} -eq 1 ]]; then
        for v in $(_zemu_values "$last"); do COMPREPLY+=("$cur$v"); done
        # /H is whole as it stands; /C takes a number, typed by hand.
        [[ $last == [Hh] ]] && COMPREPLY=("$cur")
    elif [[ ${#last} -eq 2 && " $(_zemu_values "${last:0:1}") " == *" $value "* ]]; then
        # A letter and one of its values: the switch is whole. Any other
        # second character (as in /et) leaves the word to the paths.
        COMPREPLY=("$cur")
    fi
}

# Paths, quoted and ended by bash itself as file names are.
_zemu_paths() {
    compopt -o filenames 2>/dev/null
    local name
    while IFS= read -r name; do COMPREPLY+=("$name"); done < <(compgen -f -- "$1")
    return 0
}

_zemu() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev= i
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # After a redirection the shell opens the file; after "--" every word
    # is a file name.
    if [[ $prev == *[\<\>] ]]; then
        _zemu_paths "$cur"
        return 0
    fi
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            _zemu_paths "$cur"
            return 0
        fi
    done
    local rest=${cur#/}
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "-- --help --version" -- "$cur")
        [[ $cur == - ]] && COMPREPLY+=(-)
        _zemu_paths "$cur"
    elif [[ $cur != /* ]]; then
        _zemu_paths "$cur"
    elif [[ $rest == */* && -d /${rest%%/*} ]]; then
        _zemu_paths "$cur"
    elif [[ $rest == */* || ${#rest} -le 1 ]]; then
        # A letter alone is a switch, not yet a path.
        _zemu_switch "$cur"
    else
        _zemu_switch "$cur"
        _zemu_paths "$cur"
    fi
}

complete -F _zemu zemu
