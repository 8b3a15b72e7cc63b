#!/usr/bin/env bash
# The batch commands from a script, without a terminal: the README's script
# sends the sample list, simulates the answer and receives it, and every file
# is the one the screen walks give (the same expected files); nothing but the
# final lines is printed. Then the statuses of jobs that do not complete, and
# SIGTERM in the middle of a long receive.
set -u
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[[ -x $binary ]] || { echo "usage: bash $0 <path-to-tarveno-binary>" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
EXPECTED=$here/expected
EXAMPLES=$here/../../examples
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarveno-batch.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same() { cmp -s "$1" "$2" || fail "$2 differs from $1: $(cmp "$1" "$2" 2>&1)"; }

# A home of its own, so that H: is this folder, with the sample list in it.
export HOME=$dir/home XDG_DATA_HOME=$dir/home/.local/share
mkdir -p "$HOME/lists" "$HOME/ncoa"
cp "$EXAMPLES/sample.txt" "$EXAMPLES/sample.fld" "$HOME/lists/"
cd "$HOME" || fail "no home"

# run NAME COMMAND...: the binary with standard output and error kept apart.
run() {
    local name=$1
    shift
    "$binary" "$@" </dev/null >"$dir/$name.out" 2>"$dir/$name.err"
    echo $?
}

status=$(run send send lists/sample.txt --to ncoa/sample.fix --field record-id=10)
((status == 0)) || fail "send: status $status: $(cat "$dir/send.err")"
[[ ! -s $dir/send.err ]] || fail "send wrote to standard error: $(cat "$dir/send.err")"
# Which field went to which role, then the files.
[[ $(cat "$dir/send.out") == "Prefix              field 1
First               field 2
Last or Both        field 3
Company             field 4
Delivery Addr       field 5
Secondary Addr      field 6
City                field 7
State               field 8
ZIP (-ZIP+4)        field 9
Record ID           field 10
NCOA INPUT file $HOME/ncoa/sample.fix: 10 records of 105 characters
Record sample file $HOME/lists/sample.prt
Layout file $HOME/lists/sample.jlt" ]] || fail "send printed: $(cat "$dir/send.out")"
# --quiet: the files alone.
status=$(run quiet send lists/sample.txt --to ncoa/sample.fix --field record-id=10 --quiet)
((status == 0)) || fail "send --quiet: status $status: $(cat "$dir/quiet.err")"
[[ $(sed -n 1p "$dir/quiet.out") == "NCOA INPUT file $HOME/ncoa/sample.fix: 10 records of 105 characters" ]] ||
    fail "send --quiet printed: $(cat "$dir/quiet.out")"
same "$EXPECTED/sample.fix" "$HOME/ncoa/sample.fix"
same "$EXPECTED/sample.prt" "$HOME/lists/sample.prt"
same "$EXPECTED/sample.jlt" "$HOME/lists/sample.jlt"
same "$EXAMPLES/sample.fld" "$HOME/lists/sample.fld"

# The simulated answer as the whole trip on the screens gets it (no Record ID there).
status=$(run simulate simulate lists/sample.txt --to ncoa/sample.001)
((status == 0)) || fail "simulate: status $status: $(cat "$dir/simulate.err")"
same "$EXPECTED/trip.ncoa" "$HOME/ncoa/sample.001"

status=$(run receive receive lists/sample.txt --from ncoa/sample.001)
((status == 0)) || fail "receive: status $status: $(cat "$dir/receive.err")"
[[ ! -s $dir/receive.err ]] || fail "receive wrote to standard error: $(cat "$dir/receive.err")"
same "$EXPECTED/trip.fwd" "$HOME/lists/sample.fwd"
[[ $(grep -v ' field [0-9]' "$dir/receive.out" | sed -n 1p) == "FORWARD file $HOME/lists/sample.fwd: 10 lines" ]] ||
    fail "receive printed: $(cat "$dir/receive.out")"
[[ $(grep -v ' field [0-9]' "$dir/receive.out" | sed -n 2p) == "Moves report $HOME/lists/sample.mov: 6 rows" ]] ||
    fail "receive printed: $(cat "$dir/receive.out")"
# The moves report: a line of names and a row for each of the six records
# that moved, each of 22 values.
[[ $(head -n 1 "$HOME/lists/sample.mov") == '"SOURCE Line","Record ID","First","Last or Both",'* ]] ||
    fail "the moves report has no line of names: $(head -n 1 "$HOME/lists/sample.mov")"
(( $(wc -l <"$HOME/lists/sample.mov") == 7 )) || fail "the moves report: $(cat "$HOME/lists/sample.mov")"
awk -F'","' 'NR > 1 && NF != 21 { exit 1 }' "$HOME/lists/sample.mov" || fail "a row of the moves report is not 22 values"
# The summary names the files by their paths here, with the DOS paths beside.
grep -qF "FORWARD file        $HOME/lists/sample.fwd" "$HOME/lists/sample.sum" || fail "the summary names no FORWARD file"
grep -qF "Moves report        $HOME/lists/sample.mov" "$HOME/lists/sample.sum" || fail "the summary names no moves report"
grep -qF '(h:\lists\sample.mov)' "$HOME/lists/sample.sum" || fail "the summary gives no DOS path of the moves report"
grep -q 'All 10 records of the layout file were handled' "$HOME/lists/sample.sum" || fail "the summary's ending"

# Jobs that do not complete, and usage errors.
check() {
    local want=$1 says=$2
    shift 2
    status=$(run check "$@")
    ((status == want)) || fail "$*: status $status, not $want: $(cat "$dir/check.err")"
    grep -qF -- "$says" "$dir/check.err" || fail "$*: standard error says $(cat "$dir/check.err")"
}
check 1 "Couldn't open file \"$HOME/ncoa/other.001\"" receive lists/sample.txt --from ncoa/other.001
check 1 "Couldn't open SOURCE file: $HOME/lists/none.txt" send lists/none.txt
check 1 "drives A: and B: are for the screens' diskettes" send lists/sample.txt --to 'a:\sample.fix'
check 2 "the first record has 10 fields" send lists/sample.txt --field zip4=11
check 2 "receive wants --from FIRST_VOLUME" receive lists/sample.txt
check 2 "unknown option '--fast' for send" send lists/sample.txt --fast
head -c 2000 "$HOME/ncoa/sample.001" >"$HOME/ncoa/short.001"
# Cut inside its 5th record: the reading stops before it.
check 1 "NCOA OUTPUT file ends inside record 5: $HOME/ncoa/short.001" receive lists/sample.txt --from ncoa/short.001
(($(wc -l <"$HOME/lists/sample.fwd") == 4)) || fail "a cut volume's FORWARD file: $(wc -l <"$HOME/lists/sample.fwd") lines"
grep -qF "$HOME/ncoa/short.001" "$HOME/lists/sample.sum" && grep -q "ends inside record 5\." "$HOME/lists/sample.sum" ||
    fail "the summary of a cut volume: $(cat "$HOME/lists/sample.sum")"

# SIGTERM in the middle of a long receive: status 143, the line's count is
# the FORWARD file's lines, the summary says so.
awk -v n=1000000 'BEGIN { for (i = 0; i < n; i++) printf "Name%d,%d Main St,Dover,NH,03820\n", i, i % 9000 }' \
    >"$HOME/lists/big.txt"
printf '"LAST","DELIVERY","CITY","ST","99999",' >"$HOME/lists/big.fld"
status=$(run big-simulate simulate lists/big.txt --to ncoa/big.001)
((status == 0)) || fail "simulate big: status $status: $(cat "$dir/big-simulate.err")"
"$binary" receive lists/big.txt --from ncoa/big.001 </dev/null >"$dir/big.out" 2>"$dir/big.err" &
pid=$!
for _ in $(seq 1 200); do
    # Once the reading writes, the temporary FORWARD file grows beside the list.
    compgen -G "$HOME/lists/big.fwd.~*" >/dev/null && break
    sleep 0.01
done
sleep 0.05
kill -TERM "$pid"
wait "$pid"
status=$?
((status == 143)) || fail "receive after SIGTERM: status $status: $(cat "$dir/big.err")"
line=$(cat "$dir/big.err")
[[ $line =~ ^tarveno:\ stopped\ by\ SIGTERM\ during\ a\ pass\;\ (.*)\ holds\ ([0-9]+)\ whole\ records,\ (.*)\ holds\ ([0-9]+)\ whole\ records?$ ]] ||
    fail "the signal line: $line"
[[ ${BASH_REMATCH[1]} == "$HOME/lists/big.fwd" ]] || fail "the signal line names ${BASH_REMATCH[1]}"
[[ ${BASH_REMATCH[3]} == "$HOME/lists/big.mov" ]] || fail "the signal line names ${BASH_REMATCH[3]} second"
lines=$(wc -l <"$HOME/lists/big.fwd")
((lines == BASH_REMATCH[2])) || fail "the line says ${BASH_REMATCH[2]} records, the FORWARD file holds $lines"
# The moves report holds its line of names and the rows the line told of.
(($(wc -l <"$HOME/lists/big.mov") == BASH_REMATCH[4] + 1)) ||
    fail "the line says ${BASH_REMATCH[4]} rows, the moves report holds $(wc -l <"$HOME/lists/big.mov") lines"
((lines < 1000000)) || fail "the reading was not stopped"
[[ $(tail -c 2 "$HOME/lists/big.fwd" | od -An -c | tr -d ' ') == '\r\n' ]] || fail "the FORWARD file ends mid-line"
grep -q "SIGTERM" "$HOME/lists/big.sum" || fail "the summary does not say SIGTERM"
[[ ! -s $dir/big.out ]] || fail "a stopped reading printed final lines: $(cat "$dir/big.out")"
compgen -G "$HOME/lists/big.fwd.~*" >/dev/null && fail "a temporary FORWARD file was left"
compgen -G "$HOME/lists/big.mov.~*" >/dev/null && fail "a temporary moves report was left"

echo "PASS (stopped after $lines records)"
