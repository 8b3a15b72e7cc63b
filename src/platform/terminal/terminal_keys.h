// The keyboard as the PC delivered it, read through curses
// (Terminal::read_key_now, declared with the class in terminal_internal.h).
#pragma once

#include <cstdint>

namespace terminal_internal {

// The coarse monotonic clock: a few nanoseconds a read, and fine enough
// for presenting 30 times a second and polling every few milliseconds.
uint64_t coarse_ms();

}  // namespace terminal_internal
