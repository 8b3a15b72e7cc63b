/*
 * Limits keyboard polls to one per interval, measured on a cached time that a countdown of calls
 * refreshes.
 */
#include "platform/terminal/key_polling.h"

uint64_t polling_clock(KeyPolling& polling, MillisecondClock clock) {
    if (polling.calls_left == 0) {
        polling.now_ms = clock();
        polling.calls_left = CLOCK_READ_EVERY;
    }
    --polling.calls_left;
    return polling.now_ms;
}

bool key_poll_due(KeyPolling& polling, MillisecondClock clock) {
    const uint64_t now = polling_clock(polling, clock);
    if (polling.polled && now - polling.last_poll_ms < KEY_POLL_INTERVAL_MS) return false;
    polling.polled = true;
    polling.last_poll_ms = now;
    return true;
}

// last_poll_ms stays, so the interval is still measured from the last poll.
void restart_key_polling(KeyPolling& polling) { polling.calls_left = 0; }
