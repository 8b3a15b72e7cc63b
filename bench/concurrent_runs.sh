#!/usr/bin/env bash
# 32 runs of the batch commands started at one instant on one output, for
# many rounds (20 by default): of each round exactly one goes on, the
# others are refused, none goes on beside another. Not part of the test
# command: it takes a while and a machine with room for 32 runs at once.
#   bench/concurrent_runs.sh [ROUNDS [RUNS]]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
tarveno_setup
rounds=${1:-20}
runs=${2:-32}
cmake -S . -B bench-build -DCMAKE_BUILD_TYPE=Release -DTARVENO_TESTS=OFF >/dev/null
cmake --build bench-build --target tarveno -j "$(nproc)" >/dev/null
exec bash tests/e2e/concurrent_runs_e2e.sh bench-build/tarveno "$runs" "$rounds"
