#!/usr/bin/env bash
# The benchmark of this tree beside that of an earlier revision, built the
# same way and run by turns on the same machine, so that both meet the same
# load: prints each run's table of pass times (min / median), processor
# times and peak memory, then the medians side by side. The current tree also
# runs with TARVENO_HELPERS=0, for the processor time the helpers cost.
#   bench/compare.sh REVISION [N [REPEATS [ROUNDS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
revision=${1:?usage: bench/compare.sh REVISION [N [REPEATS [ROUNDS]]]}
records=${2:-1000000}
repeats=${3:-5}
rounds=${4:-3}
. scripts/setup.sh
tarveno_setup
earlier=$(mktemp -d)
trap 'git worktree remove --force "$earlier" >/dev/null 2>&1 || rm -rf "$earlier"' EXIT
git worktree add --detach "$earlier" "$revision" >/dev/null
for tree in . "$earlier"; do
    cmake -S "$tree" -B "$tree/bench-build" -DCMAKE_BUILD_TYPE=Release -DTARVENO_TESTS=OFF >/dev/null
    cmake --build "$tree/bench-build" --target tarveno_bench -j "$(nproc)" >/dev/null
done
results=$(mktemp)
run() {  # label, binary, environment
    local label=$1 binary=$2
    shift 2
    echo "== $label"
    env "$@" "$binary" "$records" "$repeats" bench/checksums.txt | tee -a "$results.$label" |
        grep -E '^(analysis|simulated|Receive)|checksum' || true
}
for round in $(seq "$rounds"); do
    echo "---- round $round"
    run earlier "$earlier/bench-build/tarveno_bench"
    run now ./bench-build/tarveno_bench
    run now-no-helpers ./bench-build/tarveno_bench TARVENO_HELPERS=0
done
echo
echo "medians of the rounds' medians (wall s; the current tree's processor s with and without helpers)"
python3 - "$results" <<'PY'
import re, statistics, sys
NAMES = ("analysis + NCOA INPUT write", "simulated pass", "Receive reading")
def medians(label):
    walls = {name: [] for name in NAMES}
    cpus = {name: [] for name in NAMES}
    for run in open(f"{sys.argv[1]}.{label}").read().split("SOURCE file:")[1:]:
        for name in NAMES:
            # The first table gives the pass's min and median; the second, if
            # the revision prints it, its wall and processor times.
            found = re.findall(re.escape(name) + r"\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)", run)
            if found:
                walls[name].append(float(found[0][1]))
            if len(found) > 1:
                cpus[name].append(float(found[1][3]))
    med = lambda values: statistics.median(values) if values else float("nan")
    return {name: (med(walls[name]), med(cpus[name])) for name in NAMES}
e, n, z = medians("earlier"), medians("now"), medians("now-no-helpers")
print(f"{'pass':30} {'earlier':>8} {'now':>8} {'ratio':>6} {'now h=0':>8} {'cpu now':>8} {'cpu h=0':>8} {'ratio':>6}")
for name in NAMES:
    print(f"{name:30} {e[name][0]:8.3f} {n[name][0]:8.3f} {n[name][0] / e[name][0]:6.2f} {z[name][0]:8.3f}"
          f" {n[name][1]:8.3f} {z[name][1]:8.3f} {n[name][1] / z[name][1]:6.2f}")
PY
rm -f "$results" "$results".*
