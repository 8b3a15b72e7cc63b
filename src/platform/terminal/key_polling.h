// How often the terminal backend looks at the keyboard during long passes,
// which ask "is a key ready?" once per record: the terminal at most every
// KEY_POLL_INTERVAL_MS, the clock itself only on every CLOCK_READ_EVERY-th
// question, so that a million questions cost next to nothing. Pure: the
// clock is handed in.
#pragma once

#include <cstdint>

constexpr uint64_t KEY_POLL_INTERVAL_MS = 5;
constexpr uint32_t CLOCK_READ_EVERY = 16;

struct KeyPolling {
    uint32_t calls_left = 0;  // before the clock is read again
    uint64_t now_ms = 0;      // as last read
    uint64_t last_poll_ms = 0;
    bool polled = false;
};

using MillisecondClock = uint64_t (*)();

// The time as last read, read anew on every CLOCK_READ_EVERY-th call (and
// on the first after restart_key_polling).
uint64_t polling_clock(KeyPolling& polling, MillisecondClock clock);

// Called once per "key ready" question: true when the terminal is to be
// looked at now (the first time, then after every interval).
bool key_poll_due(KeyPolling& polling, MillisecondClock clock);

// After a blocking wait (time passed that no call saw): the next call reads
// the clock.
void restart_key_polling(KeyPolling& polling);
