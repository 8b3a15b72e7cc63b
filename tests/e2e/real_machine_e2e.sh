#!/usr/bin/env bash
# The batch commands against what a real machine does to them: two sends to
# one NCOA INPUT file at once (one of them is refused and the file is the
# other's alone), signals in the middle of a long reading (the status, the
# line, the FORWARD file's whole records, the summary), and a file-size limit
# (a failed write with nothing half-made left, older files kept).
#
# A run is caught in the middle of its pass with SIGSTOP once its files show
# it there, and looked at while it stands still: that holds however fast the
# machine is. One list of 1,000,000 records serves them all.
# Conditions polled through eval, and variables reached through namerefs.
# shellcheck disable=SC2016,SC2034,SC2154
set -u
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[[ -x $binary ]] || { echo "usage: bash $0 <path-to-tarveno-binary>" >&2; exit 2; }
# The raw wait status (an exit, or a death by a signal) is only seen from perl.
command -v perl >/dev/null || { echo "perl is needed for this test" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
EXAMPLES=$here/../../examples
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarveno-machine.XXXXXX")
# The processes of the round in progress, so that a failed check leaves none
# stopped or running behind it; emptied once they are waited for.
started=()
cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill -KILL "$pid" 2>/dev/null
        kill -CONT "$pid" 2>/dev/null
    done
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same() { cmp -s "$1" "$2" || fail "$2 differs from $1: $(cmp "$1" "$2" 2>&1)"; }
size_of() { stat -c %s "$1"; }

RECORDS=1000000
# How often a run is started again when it ended before it could be caught
# in its pass (a machine much faster than this list is long).
TRIES=20

export HOME=$dir/home XDG_DATA_HOME=$dir/home/.local/share
mkdir -p "$HOME/lists/a" "$HOME/lists/b" "$HOME/race" "$HOME/ref" "$HOME/ncoa" "$HOME/out"
cd "$HOME" || fail "no home"
LA=$HOME/lists/a LB=$HOME/lists/b RACE=$HOME/race REF=$HOME/ref

awk -v n=$RECORDS 'BEGIN { for (i = 0; i < n; i++) printf "Name%d,%d Main St,Dover,NH,03820\n", i, i % 9000 }' \
    >"$LA/big.txt"
printf '"LAST","DELIVERY","CITY","ST","99999",' >"$LA/big.fld"
# Two copies of one list: each send writes its record sample and layout
# file beside its own SOURCE file.
cp "$LA/big.txt" "$LA/big.fld" "$LB/"

# The two jobs differ in their fields: A sends the ZIP again as Record ID,
# so that its records are longer and the two files cannot be taken for
# each other.
opts_a=(--field record-id=5)
opts_b=()

# no_temporaries FOLDER...: no file of a write in progress is left there.
no_temporaries() {
    local folder left
    for folder in "$@"; do
        left=$(compgen -G "$folder/*.~*")
        [[ -z $left ]] || fail "a temporary file was left: $left"
    done
}

# state PID: its letter in /proc (T when stopped), nothing when it is gone.
state() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    echo "${stat%% *}"
}

# poll_while 'bash condition' 'reason': polls while it holds, with a bound
# far beyond any run of this list.
poll_while() {
    local deadline=$((SECONDS + 60))
    while eval "$1"; do
        ((SECONDS < deadline)) || fail "$2 (waited 60s)"
        sleep 0.002
    done
}

# freeze PID: stopped, and really standing still before anything is looked
# at; false when it ended first.
freeze() {
    local pid=$1 s
    kill -STOP "$pid" 2>/dev/null || return 1
    for _ in $(seq 1 2000); do
        s=$(state "$pid")
        [[ $s == T ]] && return 0
        [[ -z $s || $s == Z || $s == X ]] && return 1
        sleep 0.005
    done
    fail "process $pid did not stop"
}

# ------------------------------------------------ one run at a time on a file

# Each job alone, into a folder of its own: the files a race must leave.
for job in a b; do
    folder=$HOME/lists/$job
    declare -n opts=opts_$job
    "$binary" send "$folder/big.txt" --to "$REF/$job.fix" "${opts[@]}" </dev/null >"$dir/ref.out" 2>"$dir/ref.err" ||
        fail "send of list $job alone: $(cat "$dir/ref.err")"
    [[ ! -s $dir/ref.err ]] || fail "send of list $job alone wrote to standard error: $(cat "$dir/ref.err")"
    cp "$folder/big.prt" "$REF/$job.prt"
    cp "$folder/big.jlt" "$REF/$job.jlt"
    line=$(grep -v ' field [0-9]' "$dir/ref.out" | sed -n 1p)
    [[ $line =~ ^NCOA\ INPUT\ file\ .*:\ $RECORDS\ records\ of\ ([0-9]+)\ characters$ ]] ||
        fail "send of list $job printed: $line"
    printf -v "length_$job" %s "${BASH_REMATCH[1]}"
    unset -n opts
done
(( $(size_of "$REF/a.fix") == RECORDS * (length_a + 2) )) || fail "a.fix holds $(size_of "$REF/a.fix") bytes"
(( $(size_of "$REF/b.fix") == RECORDS * (length_b + 2) )) || fail "b.fix holds $(size_of "$REF/b.fix") bytes"
(( length_a != length_b )) || fail "the two jobs' records are alike ($length_a characters)"
busy_line() { echo "tarveno: $1 is being written by another TARVENO"; }

# held_round FIRST SECOND [FOLDER]: FIRST's send is stopped in the middle of
# writing race/x.fix, SECOND's send to the same file runs to its end: it is
# refused and neither empties nor writes the file; FIRST then goes on and
# leaves its own file. FOLDER: both jobs on that one SOURCE file (else each
# on its own), which share the record sample and the layout file too.
held_round() {
    local first=$1 second=$2 one=${3:-} pid tries=0 f_folder s_folder full status temp
    local -n first_opts=opts_$first second_opts=opts_$second
    f_folder=${one:-$HOME/lists/$first}
    s_folder=${one:-$HOME/lists/$second}
    full=$(size_of "$REF/$first.fix")
    for (( ; ; )); do
        (( ++tries <= TRIES )) || fail "no send of list $first could be caught writing its file"
        rm -f "$RACE/x.fix"
        "$binary" send "$f_folder/big.txt" --to "$RACE/x.fix" "${first_opts[@]}" </dev/null \
            >"$dir/first.out" 2>"$dir/first.err" &
        pid=$!
        started+=("$pid")
        # The NCOA INPUT file is written beside its place, under a temporary name.
        poll_while 'kill -0 "$pid" 2>/dev/null && [[ -z $(find "$RACE" -name "x.fix.~*" -size +0) ]]' \
            "the send of list $first wrote nothing"
        # Still in its pass while it stands: its sample file not yet put in
        # place, its NCOA INPUT file not yet whole nor in its place.
        if freeze "$pid" && compgen -G "$f_folder/big.prt.~*" >/dev/null && [[ ! -e $RACE/x.fix ]] &&
            temp=$(compgen -G "$RACE/x.fix.~*") && (( $(size_of "$temp") > 0 && $(size_of "$temp") < full )); then
            break
        fi
        kill -CONT "$pid" 2>/dev/null
        wait "$pid"
        started=()
    done
    cp "$temp" "$dir/held.fix"
    for ext in prt jlt; do cp "$s_folder/big.$ext" "$dir/before.$ext"; done
    local listing
    listing=$(ls -a "$s_folder" "$RACE")
    "$binary" send "$s_folder/big.txt" --to "$RACE/x.fix" "${second_opts[@]}" </dev/null \
        >"$dir/second.out" 2>"$dir/second.err"
    status=$?
    ((status == 1)) || fail "a send beside a running one: status $status: $(cat "$dir/second.err")"
    # Refused before its work begins, at the first file it would write.
    local refused=$RACE/x.fix
    [[ $(cat "$dir/second.err") == "$(busy_line "$refused")" ]] ||
        fail "the refused send said: $(cat "$dir/second.err")"
    [[ ! -s $dir/second.out ]] || fail "the refused send printed: $(cat "$dir/second.out")"
    same "$dir/held.fix" "$temp"
    [[ ! -e $RACE/x.fix ]] || fail "the refused send made $RACE/x.fix"
    [[ $(ls -a "$s_folder" "$RACE") == "$listing" ]] ||
        fail "the refused send made or removed files: $(ls -a "$s_folder" "$RACE")"
    [[ $(state "$pid") == T ]] || fail "the first send did not stay stopped"
    if [[ -z $one ]]; then
        same "$dir/before.prt" "$s_folder/big.prt"
        same "$dir/before.jlt" "$s_folder/big.jlt"
        no_temporaries "$s_folder"
    fi
    kill -CONT "$pid"
    wait "$pid"
    status=$?
    started=()
    ((status == 0)) || fail "the first send, after the refused one: status $status: $(cat "$dir/first.err")"
    [[ ! -s $dir/first.err ]] || fail "the first send wrote to standard error: $(cat "$dir/first.err")"
    same "$REF/$first.fix" "$RACE/x.fix"
    same "$REF/$first.prt" "$f_folder/big.prt"
    same "$REF/$first.jlt" "$f_folder/big.jlt"
    no_temporaries "$RACE" "$LA" "$LB"
}

held_round a b
held_round b a
# One list, two jobs: the record sample and layout file are the first's.
held_round a b "$LA"

# free_round: both sends started at once. Exactly one is refused when they
# meet at the file; when one ended before the other opened it, both
# complete. Either way the file is one job's whole file, never a mix.
refusals=0
free_round() {
    local pa pb sa sb
    rm -f "$RACE/x.fix"
    "$binary" send "$LA/big.txt" --to "$RACE/x.fix" "${opts_a[@]}" </dev/null >"$dir/a.out" 2>"$dir/a.err" &
    pa=$!
    "$binary" send "$LB/big.txt" --to "$RACE/x.fix" </dev/null >"$dir/b.out" 2>"$dir/b.err" &
    pb=$!
    started+=("$pa" "$pb")
    wait "$pa"
    sa=$?
    wait "$pb"
    sb=$?
    started=()
    case $sa$sb in
    01 | 10)
        local winner=a loser=b
        [[ $sa == 1 ]] && winner=b loser=a
        refusals=$((refusals + 1))
        [[ $(cat "$dir/$loser.err") == "$(busy_line "$RACE/x.fix")" ]] ||
            fail "the refused send of list $loser said: $(cat "$dir/$loser.err")"
        [[ ! -s $dir/$loser.out ]] || fail "the refused send printed: $(cat "$dir/$loser.out")"
        same "$REF/$winner.fix" "$RACE/x.fix"
        ;;
    00)
        cmp -s "$REF/a.fix" "$RACE/x.fix" || cmp -s "$REF/b.fix" "$RACE/x.fix" ||
            fail "two sends that both completed left a file that is neither's ($(size_of "$RACE/x.fix") bytes)"
        ;;
    *) fail "two sends at once: statuses $sa and $sb: $(cat "$dir/a.err" "$dir/b.err")" ;;
    esac
    # Each folder holds its own job's files, whoever lost.
    for job in a b; do
        same "$REF/$job.prt" "$HOME/lists/$job/big.prt"
        same "$REF/$job.jlt" "$HOME/lists/$job/big.jlt"
    done
    no_temporaries "$RACE" "$LA" "$LB"
}
for _ in 1 2 3 4 5; do free_round; done

# ------------------------------------------------ signals during a reading

"$binary" simulate "$LB/big.txt" --to ncoa/big.001 </dev/null >"$dir/sim.out" 2>"$dir/sim.err" ||
    fail "simulate: $(cat "$dir/sim.err")"

# The binary under perl, which writes its process id to $dir/pid and, at its
# end, how it ended to $dir/how: "exit N", or "signal N" when a signal
# killed it.
# The caller removes both first: this runs in the background.
watched() {
    perl -e '
        my ($pidfile, $howfile) = splice(@ARGV, 0, 2);
        my $pid = fork();
        die "fork: $!" unless defined $pid;
        if ($pid == 0) { exec { $ARGV[0] } @ARGV; exit 127; }
        open(my $p, ">", $pidfile) or die; print $p "$pid\n"; close($p);
        waitpid($pid, 0);
        my $raw = $?;
        open(my $h, ">", $howfile) or die;
        print $h (($raw & 127) ? "signal " . ($raw & 127) : "exit " . ($raw >> 8)), "\n";
        close($h);
        exit(($raw & 127) ? 128 + ($raw & 127) : $raw >> 8);' "$dir/pid" "$dir/how" "$@"
}

# stop_reading NAME NUMBER: SIGNAME in the middle of the reading of the list.
stop_reading() {
    local name=$1 number=$2 wrapper pid tries=0 temp status held
    for (( ; ; )); do
        (( ++tries <= TRIES )) || fail "no reading could be caught in its middle for SIG$name"
        rm -f "$dir/pid" "$dir/how"
        watched "$binary" receive "$LB/big.txt" --from ncoa/big.001 </dev/null >"$dir/sig.out" 2>"$dir/sig.err" &
        wrapper=$!
        started+=("$wrapper")
        poll_while 'kill -0 "$wrapper" 2>/dev/null && [[ ! -s $dir/pid ]]' "the reading did not start"
        pid=$(cat "$dir/pid" 2>/dev/null)
        [[ -n $pid ]] && started+=("$pid")
        # Once it has written some lines of the FORWARD file, beside the list.
        poll_while 'temp=$(compgen -G "$LB/big.fwd.~*" | head -n 1)
            kill -0 "$wrapper" 2>/dev/null && [[ -z $temp || ! -s $temp ]]' "the reading wrote no FORWARD lines"
        # Caught still reading: the temporary file is there while it stands.
        if [[ -n $pid ]] && freeze "$pid" && [[ -n $(compgen -G "$LB/big.fwd.~*") ]]; then break; fi
        [[ -n $pid ]] && kill -CONT "$pid" 2>/dev/null
        wait "$wrapper"
        started=()
    done
    kill -s "$name" "$pid"
    kill -CONT "$pid"
    wait "$wrapper"
    status=$?
    started=()
    [[ $(cat "$dir/how") == "exit $((128 + number))" ]] ||
        fail "SIG$name during a reading: $(cat "$dir/how") (status $status): $(cat "$dir/sig.err")"
    local line
    line=$(cat "$dir/sig.err")
    (( $(wc -l <"$dir/sig.err") == 1 )) || fail "SIG$name: standard error holds more than its line: $line"
    [[ $line =~ ^tarveno:\ stopped\ by\ SIG$name\ during\ a\ pass\;\ (.*)\ holds\ ([0-9]+)\ whole\ records,\ (.*)\ holds\ ([0-9]+)\ whole\ records?$ ]] ||
        fail "SIG$name: standard error says: $line"
    [[ ${BASH_REMATCH[1]} == "$LB/big.fwd" ]] || fail "SIG$name: the line names ${BASH_REMATCH[1]}"
    [[ ${BASH_REMATCH[3]} == "$LB/big.mov" ]] || fail "SIG$name: the line names ${BASH_REMATCH[3]} second"
    held=${BASH_REMATCH[2]}
    local rows=${BASH_REMATCH[4]}
    # The moves report: its line of names, then the rows the line told of.
    (( $(wc -l <"$LB/big.mov") == rows + 1 )) ||
        fail "SIG$name: the line says $rows rows, the moves report holds $(wc -l <"$LB/big.mov") lines"
    local lines
    lines=$(wc -l <"$LB/big.fwd")
    ((lines == held)) || fail "SIG$name: the line says $held records, the FORWARD file holds $lines"
    ((held > 0 && held < RECORDS)) || fail "SIG$name: the reading was not stopped in its middle ($held records)"
    [[ $(tail -c 2 "$LB/big.fwd" | od -An -c | tr -d ' ') == '\r\n' ]] || fail "SIG$name: the FORWARD file ends mid-line"
    # The list's first records, in order.
    head -n 1 "$LB/big.fwd" | grep -q '^"Name0",' || fail "SIG$name: the FORWARD file does not start with record 1"
    tail -n 1 "$LB/big.fwd" | grep -q "^\"Name$((held - 1))\"," ||
        fail "SIG$name: the FORWARD file's last line is not record $held: $(tail -n 1 "$LB/big.fwd")"
    grep -q "The program was stopped by SIG$name after record $held\." "$LB/big.sum" ||
        fail "SIG$name: the summary says: $(cat "$LB/big.sum")"
    [[ ! -s $dir/sig.out ]] || fail "SIG$name: a stopped reading printed final lines: $(cat "$dir/sig.out")"
    no_temporaries "$LB" "$HOME/ncoa"
    echo "SIG$name stopped the reading after $held records"
}
stop_reading QUIT 3
stop_reading PIPE 13
stop_reading USR1 10
stop_reading HUP 1

# ------------------------------------------------ a file-size limit

# The shell's limit is in blocks of 1024 bytes. A write past it fails as on
# a full disk; no SIGXFSZ ends the program.
limited() {
    local blocks=$1
    shift
    (
        ulimit -f "$blocks"
        exec "$binary" "$@"
    ) </dev/null >"$dir/lim.out" 2>"$dir/lim.err"
}

# The reading's FORWARD file cannot be written whole: the one the last
# stopped reading left stays as it was.
cp "$LB/big.fwd" "$dir/older.fwd"
limited 1000 receive "$LB/big.txt" --from ncoa/big.001
status=$?
((status == 1)) || fail "receive under a file-size limit: status $status: $(cat "$dir/lim.err")"
grep -qF -- "$LB/big.fwd" "$dir/lim.err" || fail "receive under a limit: standard error says: $(cat "$dir/lim.err")"
same "$dir/older.fwd" "$LB/big.fwd"
[[ ! -s $dir/lim.out ]] || fail "receive under a limit printed: $(cat "$dir/lim.out")"
grep -q "kept as it was" "$LB/big.sum" || fail "the summary does not say the FORWARD file was kept: $(cat "$LB/big.sum")"
no_temporaries "$LB"

# The NCOA INPUT file cannot be written whole under the limit: the pass did
# not complete, so the last good file and its layout file stay as they were.
record=$((length_b + 2))
blocks=100
cp "$LB/big.jlt" "$dir/older.jlt"
printf 'the last good NCOA INPUT file\r\n' >out/limited.fix
cp out/limited.fix "$dir/older.fix"
limited $blocks send "$LB/big.txt" --to out/limited.fix
status=$?
((status == 1)) || fail "send under a file-size limit: status $status: $(cat "$dir/lim.err")"
grep -qF -- "$HOME/out/limited.fix" "$dir/lim.err" || fail "send under a limit: standard error says: $(cat "$dir/lim.err")"
[[ ! -s $dir/lim.out ]] || fail "send under a limit printed: $(cat "$dir/lim.out")"
same "$dir/older.fix" out/limited.fix
same "$dir/older.jlt" "$LB/big.jlt"
no_temporaries "$LB" "$HOME/out"

# A list whose record sample file is larger than the limit: that file's
# temporary goes, the older one stays.
mkdir -p "$HOME/small"
cp "$EXAMPLES/sample.txt" "$EXAMPLES/sample.fld" "$HOME/small/"
"$binary" send small/sample.txt --to out/sample.fix --field record-id=10 </dev/null >"$dir/small.out" 2>&1 ||
    fail "send of the sample: $(cat "$dir/small.out")"
[[ $(grep -v ' field [0-9]' "$dir/small.out" | sed -n 1p) =~ :\ ([0-9]+)\ records\ of\ ([0-9]+)\ characters$ ]] ||
    fail "send of the sample printed: $(cat "$dir/small.out")"
record=$((BASH_REMATCH[2] + 2))
(( $(size_of small/sample.prt) > 1024 )) || fail "the sample's record sample file fits in one block"
cp out/sample.fix "$dir/whole.fix"
# Older files that no run of this list writes.
printf 'an older record sample\r\n' >small/sample.prt
printf 'an older layout file\r\n' >small/sample.jlt
cp small/sample.prt "$dir/older.prt"
cp small/sample.jlt "$dir/older.jlt"
limited 1 send small/sample.txt --to out/sample.fix --field record-id=10
status=$?
((status == 1)) || fail "send of the sample under a limit of 1 block: status $status: $(cat "$dir/lim.err")"
[[ -s $dir/lim.err ]] || fail "send of the sample under a limit said nothing"
same "$dir/whole.fix" out/sample.fix
same "$dir/older.prt" small/sample.prt
same "$dir/older.jlt" small/sample.jlt
no_temporaries "$HOME/small" "$HOME/out"

echo "PASS ($refusals of 5 sends started together were refused)"
