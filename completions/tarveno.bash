# bash completion of tarveno's batch commands: the commands, each one's
# options, the roles --field takes, and file names where a file is wanted.
_tarveno() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "send simulate receive order-form --help --version" -- "$cur")
        return 0
    fi
    local options
    case ${COMP_WORDS[1]} in
        send | simulate) options="--to --field --zip5 --zip4 --names --no-names --quiet" ;;
        receive) options="--from --good-only --upper --names --no-names --quiet" ;;
        order-form) options="--from --to --quiet" ;;
        *) return 0 ;;
    esac
    case $prev in
        --to | --from)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
        --field)
            compopt -o nospace 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -W "prefix= first= middle= last= suffix= company= delivery=
                secondary= city= state= zip= record-id= zip4= delivery-point= check-digit= carrier-route=
                bad-address-flag= zip-code-flag= apartment-indicator= rrhc-indicator= move-type=
                deliverability-code= move-effective-date= nixie-flag= nixie-footnotes=" -- "$cur")
            return 0
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    else
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
    return 0
}
complete -F _tarveno tarveno
