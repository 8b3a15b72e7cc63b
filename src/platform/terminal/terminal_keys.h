// The keyboard as the PC delivered it, read through curses.
#pragma once

#include <cstdint>

#include "platform/terminal/console.h"

namespace terminal_internal {

// Takes keys curses has already read or can read without waiting (beyond
// the ESC delay) until one is for the program. Keys typed at the too-small
// notice are dropped; Ctrl-C read as a key asks for the end as SIGINT does.
bool read_key_now(DosKey& key);
// The coarse monotonic clock: a few nanoseconds a read, and fine enough
// for presenting 30 times a second and polling every few milliseconds.
uint64_t coarse_ms();

}  // namespace terminal_internal
