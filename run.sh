#!/usr/bin/env bash
# Builds TARVENO and starts it in this terminal, in the folder it was called
# from (which decides the current drive and directory).
set -euo pipefail
start_dir=$PWD
repo=$(cd "$(dirname "$0")" && pwd)
cd "$repo"
. scripts/setup.sh
tarveno_setup
if [[ ! -f build/CMakeCache.txt ]]; then
    echo "run.sh: setting up the build (the first time only)"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The build's progress while it builds; nothing when all is built.
cmake --build build --target tarveno -j "$(nproc)" | { grep --line-buffered -E '^\[ *[0-9]+%\] (Building|Linking)' || true; }
cd "$start_dir"
exec "$repo/build/tarveno"
