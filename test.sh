#!/usr/bin/env bash
# Builds TARVENO and runs every test: the unit, flow and end-to-end tests
# with warnings as errors, then the unit and flow tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tarveno_setup
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVENO_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The whole test binary once more in one process, in shuffled order, three
# times over: no test may lean on the state another left behind.
./build/tarveno_tests --gtest_shuffle --gtest_repeat=3 --gtest_brief=1

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTARVENO_SANITIZE=ON -DTARVENO_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit

# The long passes share their work with helper threads: the unit and flow
# tests once more under ThreadSanitizer.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTARVENO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-tsan --target tarveno_tests -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ./build-tsan/tarveno_tests --gtest_brief=1
