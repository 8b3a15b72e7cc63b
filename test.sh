#!/usr/bin/env bash
# Builds TARVENO and runs every test: the unit, flow and end-to-end tests
# with warnings as errors, then the unit and flow tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and under ThreadSanitizer.
# Each build says in one line how many tests passed and failed; the last
# line says whether all passed. The whole output of each step is kept in
# build-logs/, and shown where a step fails.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
tarveno_setup
jobs=$(nproc)
logs=build-logs
mkdir -p "$logs"
failed=()

# step NAME LOG COMMAND...: runs the command with its output in LOG; on a
# failure shows the end of it. False when the command failed.
step() {
    local name=$1 log=$logs/$2
    shift 2
    if "$@" >"$log" 2>&1; then return 0; fi
    echo "test.sh: $name failed; the end of $log:" >&2
    tail -n 60 "$log" >&2
    return 1
}

# The count line of a ctest log: "N passed, M failed".
ctest_counts() {
    local line
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$1" | tail -n 1 || true)
    [[ -n $line ]] || { echo "no tests run"; return; }
    local failed_count total
    failed_count=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    echo "$((total - failed_count)) passed, $failed_count failed"
}

# The count line of a GoogleTest log.
gtest_counts() {
    local passed failed_count
    passed=$(grep -E '^\[  PASSED  \] [0-9]+ tests?' "$1" | tail -n 1 | sed -E 's/.*\] ([0-9]+).*/\1/' || true)
    failed_count=$(grep -E '^\[  FAILED  \] [0-9]+ tests?, listed below' "$1" | tail -n 1 | sed -E 's/.*\] ([0-9]+).*/\1/' || true)
    echo "${passed:-0} passed, ${failed_count:-0} failed"
}

# A build that does not build ends the run: nothing after it can pass.
build() {  # NAME LOG cmake-configure-arguments... -- build-arguments...
    local name=$1 log=$2
    shift 2
    local configure=() rest=()
    while [[ $# -gt 0 && $1 != -- ]]; do configure+=("$1"); shift; done
    [[ $# -gt 0 ]] && shift
    rest=("$@")
    if ! step "$name" "$log" cmake "${configure[@]}" ||
        ! step "$name" "$log.build" cmake "${rest[@]}"; then
        echo "$name: did not build"
        echo "failed: $name did not build"
        exit 1
    fi
}

echo "test.sh: main build (warnings as errors): unit, flow and end-to-end tests"
build "main build" main.configure.log -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVENO_WERROR=ON \
    -- --build build -j "$jobs"
step "main build" main.ctest.log ctest --test-dir build --output-on-failure -j "$jobs" || failed+=("main build")
echo "main build: $(ctest_counts "$logs/main.ctest.log")"
# The whole test binary once more in one process, in shuffled order, three
# times over: no test may lean on the state another left behind.
step "shuffled" main.shuffled.log ./build/tarveno_tests --gtest_shuffle --gtest_repeat=3 --gtest_brief=1 ||
    failed+=("shuffled runs")
echo "shuffled, three times in one process: $(gtest_counts "$logs/main.shuffled.log") (the last run)"

echo "test.sh: AddressSanitizer and UndefinedBehaviorSanitizer: unit and flow tests"
build "sanitizer build" sanitize.configure.log -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTARVENO_SANITIZE=ON \
    -DTARVENO_BENCH=OFF -- --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    step "sanitizer build" sanitize.ctest.log ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit ||
    failed+=("sanitizer build")
echo "sanitizer build: $(ctest_counts "$logs/sanitize.ctest.log")"

# The long passes share their work with helper threads: the unit and flow
# tests once more under ThreadSanitizer.
echo "test.sh: ThreadSanitizer: unit and flow tests"
build "thread checker build" tsan.configure.log -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTARVENO_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=thread -O1" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" \
    -- --build build-tsan --target tarveno_tests -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 step "thread checker build" tsan.tests.log ./build-tsan/tarveno_tests --gtest_brief=1 ||
    failed+=("thread checker build")
echo "thread checker build: $(gtest_counts "$logs/tsan.tests.log")"

if [[ ${#failed[@]} -eq 0 ]]; then
    echo "all tests passed"
    exit 0
fi
echo "failed: ${failed[*]}"
exit 1
