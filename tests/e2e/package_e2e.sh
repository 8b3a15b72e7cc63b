#!/usr/bin/env bash
# The .deb that cpack makes in the build: unpacked into a scratch folder
# (dpkg -x), its program answers --version and sends the sample list, its
# manual page is there, and its bash completion completes the commands,
# their options and file names.
set -u
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[[ -x $binary ]] || { echo "usage: bash $0 <path-to-tarveno-binary>" >&2; exit 2; }
build=$(dirname "$binary")
EXAMPLES=$(cd "$(dirname "$0")/../../examples" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarveno-package.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$dir/out" >"$dir/cpack.log" 2>&1) || fail "cpack: $(tail -n 20 "$dir/cpack.log")"
deb=$(compgen -G "$dir/out/tarveno_*.deb" | head -n 1)
[[ -n $deb ]] || fail "cpack made no .deb: $(ls "$dir/out")"
[[ $(dpkg-deb -f "$deb" Package) == tarveno ]] || fail "the package is named $(dpkg-deb -f "$deb" Package)"
dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || fail "the package does not depend on ncurses"
dpkg-deb -f "$deb" Recommends | grep -q bash-completion || fail "the package does not recommend bash-completion"
root=$dir/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
program=$root/usr/bin/tarveno
[[ -x $program ]] || fail "no /usr/bin/tarveno in the package: $(dpkg-deb -c "$deb")"
[[ -f $root/usr/share/man/man1/tarveno.1 ]] || fail "no manual page in the package: $(dpkg-deb -c "$deb")"
completion=$root/usr/share/bash-completion/completions/tarveno
[[ -f $completion ]] || fail "no bash completion in the package: $(dpkg-deb -c "$deb")"

# The unpacked program runs.
[[ $("$program" --version </dev/null) == "tarveno 4.03"* ]] || fail "--version says $("$program" --version)"
export HOME=$dir/home XDG_DATA_HOME=$dir/home/.local/share
mkdir -p "$HOME/lists"
cp "$EXAMPLES/sample.txt" "$EXAMPLES/sample.fld" "$HOME/lists/"
cd "$HOME" || fail "no home"
"$program" send lists/sample.txt --quiet </dev/null >"$dir/send.out" 2>"$dir/send.err" ||
    fail "the unpacked program's send: $(cat "$dir/send.err")"
[[ -s lists/sample.fix ]] || fail "the send wrote no NCOA INPUT file: $(cat "$dir/send.out")"
"$program" order-form lists/sample.txt --quiet </dev/null >"$dir/form.out" 2>"$dir/form.err" ||
    fail "the unpacked program's order-form: $(cat "$dir/form.err")"
[[ -s lists/sample.ord ]] || fail "order-form wrote no form: $(cat "$dir/form.out")"

# completes WORDS... -- EXPECTED: the completion's answers for the words
# (the last one being completed), sorted, one line.
completes() {
    local words=()
    while [[ $1 != -- ]]; do words+=("$1"); shift; done
    shift
    local got
    got=$(bash -c '
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _tarveno
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "${words[@]}")
    [[ ${got% } == "$*" ]] || fail "tarveno ${words[*]}<TAB> gives '${got% }', not '$*'"
}
completes tarveno rec -- receive
completes tarveno "" -- --help --version order-form receive send simulate
completes tarveno send lists/sample.txt --fi -- --field
completes tarveno receive lists/sample.txt --g -- --good-only
completes tarveno send --field nixie -- nixie-flag= nixie-footnotes=
completes tarveno send lists/sample.t -- lists/sample.txt
completes tarveno order-form lists/sample.txt --to lists/sample.o -- lists/sample.ord
bash -c 'source "$1"; complete -p tarveno' _ "$completion" | grep -q "_tarveno" || fail "the completion is not for tarveno"
echo "PASS: package_e2e.sh"
