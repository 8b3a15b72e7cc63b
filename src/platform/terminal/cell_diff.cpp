/*
 * Compares the wanted cells with the record of those last shown and yields the differences as
 * runs. A caller starts from at 0, repeats next_changed_run until it is false, then calls
 * remember_shown.
 */
#include "platform/terminal/cell_diff.h"

#include <cstddef>

namespace {

constexpr int CELLS = SCREEN_ROWS * SCREEN_COLS;

bool changed(const ShownCells& shown, const uint8_t* wanted, int cell) {
    if (!shown.valid) return true;
    const auto at = static_cast<size_t>(cell) * 2;
    return shown.cells[at] != wanted[at] || shown.cells[at + 1] != wanted[at + 1];
}

}  // namespace

void forget_shown(ShownCells& shown) { shown.valid = false; }

void remember_shown(ShownCells& shown, const uint8_t* wanted) {
    for (size_t i = 0; i < shown.cells.size(); ++i) shown.cells[i] = wanted[i];
    shown.valid = true;
}

bool next_changed_run(const ShownCells& shown, const uint8_t* wanted, int& from, CellRun& run) {
    if (from < 0) from = 0;
    while (from < CELLS && !changed(shown, wanted, from)) ++from;
    if (from >= CELLS) return false;
    // Runs stop at the row's end: if cells 79 and 80 changed, the first run is row 1, column 80,
    // length 1, and the next starts at row 2, column 1.
    const int row_end = (from / SCREEN_COLS + 1) * SCREEN_COLS;
    int end = from + 1;
    while (end < row_end && changed(shown, wanted, end)) ++end;
    run = CellRun{from / SCREEN_COLS + 1, from % SCREEN_COLS + 1, end - from};
    from = end;
    return true;
}
