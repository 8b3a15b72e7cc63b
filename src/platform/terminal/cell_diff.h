// Which cells of the video buffer must go to the terminal: those that
// changed since the last presentation, in runs along a row, or every cell
// when nothing is known to be on the terminal (at start-up, after a resize,
// a return from the shell, or a new backend). Pure: the terminal backend
// sends the runs.
#pragma once

#include <array>
#include <cstdint>

#include "platform/terminal/console.h"

// What the terminal shows now, as far as it is known.
struct ShownCells {
    std::array<uint8_t, VIDEO_BUFFER_SIZE> cells{};
    bool valid = false;
};

// Nothing on the terminal can be relied on: the next diff sends every cell.
void forget_shown(ShownCells& shown);
// The terminal now shows wanted (VIDEO_BUFFER_SIZE bytes).
void remember_shown(ShownCells& shown, const uint8_t* wanted);

// Cells of one row (1-based), from col (1-based), that differ in character
// or attribute.
struct CellRun {
    int row;
    int col;
    int length;
};

// The next run of changed cells at or after cell index `from` (0 to 1999,
// row by row); from moves past it. False when none is left.
bool next_changed_run(const ShownCells& shown, const uint8_t* wanted, int& from, CellRun& run);
