#!/usr/bin/env bash
# Builds TARVENO and starts it in this terminal, in the folder it was called
# from (which decides the current drive and directory).
set -euo pipefail
start_dir=$PWD
repo=$(cd "$(dirname "$0")" && pwd)
cd "$repo"
. scripts/setup.sh
tarveno_setup
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tarveno -j "$(nproc)" >/dev/null
cd "$start_dir"
exec "$repo/build/tarveno"
