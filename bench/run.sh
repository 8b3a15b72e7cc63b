#!/usr/bin/env bash
# The throughput benchmark: builds the benchmark in Release, makes the files
# of N records (1000000 by default), runs every long pass beside its floors
# several times and prints a table of min and median times, the ratios and
# the peak memory; every file the passes write is compared with the
# checksums in bench/checksums.txt (recorded for 1000000 and 10000000
# records). Not part of the test command: it takes a while and wants a
# quiet machine.
#   bench/run.sh [N [REPEATS [accents]]]   (accents: one record in ten with
#   letters above ASCII, in UTF-8 or Windows-1252; no checksums for those)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
tarveno_setup
records=${1:-1000000}
repeats=${2:-5}
cmake -S . -B bench-build -DCMAKE_BUILD_TYPE=Release -DTARVENO_TESTS=OFF >/dev/null
cmake --build bench-build --target tarveno_bench -j "$(nproc)" >/dev/null
exec ./bench-build/tarveno_bench "$records" "$repeats" bench/checksums.txt ${3:-}
