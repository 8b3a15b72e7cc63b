// The process's steady clock, for what is timed without a terminal.
#pragma once

#include <cstdint>

// Milliseconds of a steady clock; only differences matter.
uint64_t steady_clock_ms();
