/*
 * Reads a clock that never goes backwards, cut to whole milliseconds: 1.9 ms gives 1.
 */
#include "platform/process/clock.h"

#include <chrono>

uint64_t steady_clock_ms() {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
