#!/usr/bin/env bash
# Runs killed outright (SIGKILL, no way out in order) at each rename of their
# files and at random moments of their passes: what is left is the last
# good file or the new one, never a cut one, and a describing file (the
# layout file of a send, the summary of a reading) only of the run whose
# files stand beside it, or none. A later run takes its files whole again.
# The renames are hit exactly with strace's injection of a signal.
set -u
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[[ -x $binary ]] || { echo "usage: bash $0 <path-to-tarveno-binary>" >&2; exit 2; }
command -v strace >/dev/null || { echo "strace is needed for this test" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarveno-killed.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same() { cmp -s "$1" "$2"; }

export HOME=$dir/home XDG_DATA_HOME=$dir/home/.local/share
mkdir -p "$HOME/lists" "$HOME/ncoa" "$dir/ref"
cd "$HOME" || fail "no home"
awk 'BEGIN { for (i = 0; i < 300000; i++) printf "Name%d,%d Main St,Dover,NH,03820\n", i, i % 9000 }' \
    >lists/big.txt
printf '"LAST","DELIVERY","CITY","ST","99999",' >lists/big.fld

# Two sends whose files differ (B sends the ZIP again as Record ID), and two
# readings (upper and lower case, and all capitals): the files of each.
"$binary" send lists/big.txt --to ncoa/big.fix --quiet >/dev/null || fail "send A"
for ext in fix; do cp "ncoa/big.$ext" "$dir/ref/a.$ext"; done
for ext in prt jlt; do cp "lists/big.$ext" "$dir/ref/a.$ext"; done
"$binary" send lists/big.txt --to ncoa/big.fix --field record-id=5 --quiet >/dev/null || fail "send B"
cp ncoa/big.fix "$dir/ref/b.fix"
for ext in prt jlt; do cp "lists/big.$ext" "$dir/ref/b.$ext"; done
"$binary" simulate lists/big.txt --to ncoa/big.001 --quiet >/dev/null || fail "simulate"
# The layout file the answer goes with.
cp lists/big.jlt "$dir/ref/s.jlt"
"$binary" receive lists/big.txt --from ncoa/big.001 --quiet >/dev/null || fail "receive"
cp lists/big.fwd "$dir/ref/m.fwd"
"$binary" receive lists/big.txt --from ncoa/big.001 --upper --quiet >/dev/null || fail "receive --upper"
cp lists/big.fwd "$dir/ref/u.fwd"

# which FILE A B: a or b when the file is one of the two, - when it is not
# there, ? when it is neither.
which() {
    if [[ ! -e $1 ]]; then echo -; elif same "$1" "$2"; then echo a; elif same "$1" "$3"; then echo b; else echo '?'; fi
}

# The send's files from A's, with B's send killed: each file whole, A's or
# B's; a layout file only beside the NCOA INPUT file and sample of its run.
check_send() {
    local fix prt jlt
    fix=$(which ncoa/big.fix "$dir/ref/a.fix" "$dir/ref/b.fix")
    prt=$(which lists/big.prt "$dir/ref/a.prt" "$dir/ref/b.prt")
    jlt=$(which lists/big.jlt "$dir/ref/a.jlt" "$dir/ref/b.jlt")
    [[ $fix == [ab] ]] || fail "$1: the NCOA INPUT file is $fix"
    [[ $prt == [ab] ]] || fail "$1: the record sample is $prt"
    [[ $jlt == - || ($jlt == "$fix" && $jlt == "$prt") ]] ||
        fail "$1: a layout file of $jlt beside the NCOA INPUT file of $fix and the sample of $prt"
    echo "$fix$prt$jlt"
}
set_send_a() {
    cp "$dir/ref/a.fix" ncoa/big.fix
    cp "$dir/ref/a.prt" lists/big.prt
    cp "$dir/ref/a.jlt" lists/big.jlt
}

# The reading's files from the mixed-case one's, with the capitals' killed.
check_reading() {
    local fwd case
    fwd=$(which lists/big.fwd "$dir/ref/m.fwd" "$dir/ref/u.fwd")
    [[ $fwd == [ab] ]] || fail "$1: the FORWARD file is $fwd"
    if [[ -e lists/big.sum ]]; then
        case=a
        grep -q "Make all UPPER CASE" lists/big.sum && case=b
        [[ $case == "$fwd" ]] || fail "$1: a summary of reading $case beside the FORWARD file of $fwd"
    fi
    echo "$fwd"
}
set_reading_mixed() {
    cp "$dir/ref/s.jlt" lists/big.jlt
    "$binary" receive lists/big.txt --from ncoa/big.001 --quiet >/dev/null || fail "receive again"
}

# killed_at RENAME COMMAND...: the command killed as it renames the nth time.
killed_at() {
    local nth=$1
    shift
    # In a shell of its own, which alone says that it was killed.
    (strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
        -e inject=rename,renameat,renameat2:signal=KILL:when="$nth" "$binary" "$@" --quiet >/dev/null 2>&1; true) 2>/dev/null
}

# killed_after SECONDS COMMAND...: the command killed that long after it began.
killed_after() {
    local delay=$1 pid
    shift
    (
        "$binary" "$@" --quiet >/dev/null 2>&1 &
        pid=$!
        sleep "$delay"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid"
    ) 2>/dev/null
}

# At each of the send's renames: the NCOA INPUT file, the sample, the layout.
seen=""
for nth in 1 2 3; do
    set_send_a
    killed_at "$nth" send lists/big.txt --to ncoa/big.fix --field record-id=5
    seen+=" $(check_send "send killed at rename $nth")"
done
[[ $seen == " aa- ba- bb-" ]] || fail "the send's files at its renames: $seen"
# At each of the reading's: the FORWARD file, the summary.
seen=""
for nth in 1 2; do
    set_reading_mixed
    killed_at "$nth" receive lists/big.txt --from ncoa/big.001 --upper
    seen+=" $(check_reading "reading killed at rename $nth")"
done
[[ $seen == " a b" ]] || fail "the reading's files at its renames: $seen"

# At random moments of each pass.
for trial in $(seq 1 12); do
    delay=0.$(printf '%03d' $((RANDOM % 400)))
    set_send_a
    killed_after "$delay" send lists/big.txt --to ncoa/big.fix --field record-id=5
    check_send "send killed after ${delay}s" >/dev/null
    set_reading_mixed
    killed_after "$delay" receive lists/big.txt --from ncoa/big.001 --upper
    check_reading "reading killed after ${delay}s" >/dev/null
done

# A later run takes its files whole, and no temporary file of a killed one
# is left.
"$binary" send lists/big.txt --to ncoa/big.fix --field record-id=5 --quiet >/dev/null || fail "a send after the kills"
[[ $(check_send "a send after the kills") == bbb ]] || fail "a send after the kills left other files"
"$binary" receive lists/big.txt --from ncoa/big.001 --upper --quiet >/dev/null || fail "a reading after the kills"
[[ $(check_reading "a reading after the kills") == b ]] || fail "a reading after the kills left other files"
[[ -z $(compgen -G "lists/*.~*") && -z $(compgen -G "ncoa/*.~*") ]] ||
    fail "temporary files left: $(compgen -G "lists/*.~*") $(compgen -G "ncoa/*.~*")"
echo "PASS: killed_runs_e2e.sh"
