#!/usr/bin/env bash
# Builds TARVENO and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tarveno_setup
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tarveno -j "$(nproc)" >/dev/null
exec ./build/tarveno
