#!/usr/bin/env bash
# The command line without a terminal: --help and --version on standard
# output with status 0, a usage error on standard error with status 2; the
# manual page renders without warnings; cmake --install puts the program
# and the page under the prefix.
set -u
binary=$1
[[ -x $binary ]] || { echo "usage: bash $0 <path-to-tarveno-binary>" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarveno-cli.XXXXXX")
trap 'rm -rf "$dir"' EXIT
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

"$binary" --help </dev/null >"$dir/out" 2>"$dir/err"; status=$?
((status == 0)) || fail "--help: status $status"
[[ -s $dir/err ]] && fail "--help wrote to standard error: $(cat "$dir/err")"
[[ $(head -1 "$dir/out") == "Usage: tarveno [--help | --version]" ]] || fail "--help: first line $(head -1 "$dir/out")"
for word in Shift-TAB F1 ESC TARVENO_DRIVE_ NO_COLOR ESCDELAY TARVENO_HELPERS list.fwd list.jlt "Exit status"; do
    grep -qF -- "$word" "$dir/out" || fail "--help does not name $word"
done
long=$(awk 'length > 79' "$dir/out")
[[ -z $long ]] || fail "--help lines wider than 79 columns: $long"
"$binary" -h </dev/null | cmp -s - "$dir/out" || fail "-h differs from --help"

"$binary" --version </dev/null >"$dir/out" 2>"$dir/err"; status=$?
((status == 0)) || fail "--version: status $status"
[[ $(cat "$dir/out") == "tarveno 4.03" && ! -s $dir/err ]] || fail "--version: '$(cat "$dir/out")'"

for bad in --bogus -x list.txt "--help --version"; do
    # shellcheck disable=SC2086 # the last case is two arguments
    "$binary" $bad </dev/null >"$dir/out" 2>"$dir/err"; status=$?
    ((status == 2)) || fail "'$bad': status $status"
    [[ -s $dir/out ]] && fail "'$bad' wrote to standard output"
    grep -q "^tarveno: " "$dir/err" || fail "'$bad': no error line: $(cat "$dir/err")"
    grep -qx "Usage: tarveno \[--help | --version\]" "$dir/err" || fail "'$bad': no usage line"
done

warnings=$(groff -man -ww -z "$source_dir/tarveno.1" 2>&1)
[[ -z $warnings ]] || fail "the manual page has warnings: $warnings"
MANWIDTH=80 man -l "$source_dir/tarveno.1" 2>/dev/null | grep -q "TARVENO_HELPERS" ||
    groff -man -Tutf8 "$source_dir/tarveno.1" 2>/dev/null | grep -q "TARVENO_HELPERS" ||
    fail "the manual page does not render"

cmake --install "$(dirname "$binary")" --prefix "$dir/prefix" >/dev/null || fail "cmake --install failed"
[[ -x $dir/prefix/bin/tarveno ]] || fail "no bin/tarveno under the prefix"
[[ -f $dir/prefix/share/man/man1/tarveno.1 ]] || fail "no share/man/man1/tarveno.1 under the prefix"
[[ $("$dir/prefix/bin/tarveno" --version) == "tarveno 4.03" ]] || fail "the installed program does not run"
cmp -s "$dir/prefix/share/man/man1/tarveno.1" "$source_dir/tarveno.1" || fail "the installed page differs"

echo "PASS"
