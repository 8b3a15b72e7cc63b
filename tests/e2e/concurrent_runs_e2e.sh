#!/usr/bin/env bash
# Runs that start together on one output: of 2, and of 8, started at one
# instant, exactly one goes on and the others are refused ("... is being
# written by another TARVENO"); never none, never two at once. 100 rounds
# of each, for sends and for receives.
#   bash concurrent_runs_e2e.sh BINARY [RUNS... [ROUNDS]]
set -u
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[[ -x $binary ]] || { echo "usage: bash $0 <path-to-tarveno-binary> [runs...] [rounds]" >&2; exit 2; }
shift
counts=(2 8)
rounds=100
if [[ $# -gt 0 ]]; then
    counts=()
    while [[ $# -gt 1 ]]; do counts+=("$1"); shift; done
    rounds=$1
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/tarveno-concurrent.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME=$dir/home XDG_DATA_HOME=$dir/home/.local/share
mkdir -p "$HOME/lists" "$HOME/ncoa"
cd "$HOME" || fail "no home"
# Long enough that runs started together are still running when the others
# begin; a run that starts after another has ended may go on too.
awk 'BEGIN { for (i = 0; i < 200000; i++) printf "Name%d,%d Main St,Dover,NH,03820\n", i, i % 9000 }' \
    >lists/big.txt
printf '"LAST","DELIVERY","CITY","ST","99999",' >lists/big.fld
"$binary" send lists/big.txt --to ncoa/big.fix --quiet >/dev/null || fail "the first send"
"$binary" simulate lists/big.txt --to ncoa/big.001 --quiet >/dev/null || fail "the first simulate"

# round N COMMAND...: N copies of the command, each waiting for the same go
# and timing itself; then how many went on, and whether two of them ran at
# once (a run that went on while another that went on was running).
round() {
    local n=$1
    shift
    rm -f "$dir/go" "$dir"/run.*
    local i pids=()
    for ((i = 0; i < n; i++)); do
        (
            while [[ ! -e $dir/go ]]; do sleep 0.001; done
            # In microseconds, without starting a program: a fork under load
            # would stretch every run's time past its own.
            start=${EPOCHREALTIME/./}
            "$@" --quiet >"$dir/run.$i.out" 2>"$dir/run.$i.err"
            status=$?
            end=${EPOCHREALTIME/./}
            echo "$status $start $end" >"$dir/run.$i.time"
        ) &
        pids+=($!)
    done
    sleep 0.05
    : >"$dir/go"
    wait "${pids[@]}"
    local went=0 refused=0 status start end starts=() ends=()
    for ((i = 0; i < n; i++)); do
        read -r status start end <"$dir/run.$i.time"
        if [[ $status == 0 ]]; then
            went=$((went + 1))
            starts+=("$start")
            ends+=("$end")
        elif [[ $status == 1 ]] && grep -q "is being written by another TARVENO$" "$dir/run.$i.err"; then
            refused=$((refused + 1))
        else
            fail "a run ended with status $status: $(cat "$dir/run.$i.err")"
        fi
    done
    local together=0 a b
    for ((a = 0; a < ${#starts[@]}; a++)); do
        for ((b = a + 1; b < ${#starts[@]}; b++)); do
            ((starts[a] < ends[b] && starts[b] < ends[a])) && together=1
        done
    done
    echo "$went $together"
}

for kind in send receive; do
    for n in "${counts[@]}"; do
        none=0
        two=0
        alone=0
        for ((r = 0; r < rounds; r++)); do
            if [[ $kind == send ]]; then
                read -r went together < <(round "$n" "$binary" send lists/big.txt --to ncoa/big.fix)
            else
                read -r went together < <(round "$n" "$binary" receive lists/big.txt --from ncoa/big.001)
            fi
            ((went == 0)) && none=$((none + 1))
            ((together == 1)) && two=$((two + 1))
            ((went == 1)) && alone=$((alone + 1))
        done
        echo "$kind, $n at once, $rounds rounds: none went on in $none, two at once in $two, one alone in $alone"
        ((none == 0)) || fail "$kind: in $none rounds of $n no run went on"
        ((two == 0)) || fail "$kind: in $two rounds of $n two runs went on at once"
    done
done
# What the last runs left is one run's whole file.
"$binary" send lists/big.txt --to "$dir/alone.fix" --quiet >/dev/null || fail "a send alone"
cmp -s "$dir/alone.fix" ncoa/big.fix || fail "the NCOA INPUT file is not one run's whole file"
[[ -z $(compgen -G "ncoa/*.~*") && -z $(compgen -G "lists/*.~*") ]] || fail "a temporary file was left"
echo "PASS: concurrent_runs_e2e.sh"
