/*
 * Decides how the screen fits a window and lays out the notice for one that is too small.
 * display_line applies the fit that screen_fit chose. lay_out_too_small_notice fills lines
 * greedily and records only positions into its text, which the caller draws.
 */
#include "platform/terminal/screen_fit.h"

#include <cstdio>
#include <string_view>

ScreenFit screen_fit(int rows, int cols) {
    if (cols < SCREEN_COLS || rows < MIN_SCREEN_ROWS) return ScreenFit::too_small;
    return rows >= SCREEN_ROWS ? ScreenFit::full : ScreenFit::short_rows;
}

int display_line(int row, ScreenFit fit) {
    if (row < 1 || row > SCREEN_ROWS || fit == ScreenFit::too_small) return -1;
    if (fit == ScreenFit::short_rows) {
        if (row == SCREEN_ROWS) return MIN_SCREEN_ROWS - 1;
        if (row == MIN_SCREEN_ROWS) return -1;
    }
    return row - 1;
}

void lay_out_too_small_notice(int rows, int cols, TooSmallNotice& notice) {
    notice.count = 0;
    const int length = std::snprintf(notice.text.data(), notice.text.size(),
                                     "TARVENO needs a window of at least %dx%d; this one is %dx%d", SCREEN_COLS,
                                     MIN_SCREEN_ROWS, cols, rows);
    // count is already 0 here, so a window without area gets an empty notice.
    if (length <= 0 || rows <= 0 || cols <= 0) return;
    const std::string_view text(notice.text.data());
    int line = 0;
    int col = 0;
    size_t at = 0;
    while (at < text.size() && notice.count < notice.words.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const size_t word = end - at;
        // col already includes the space after the previous word, so at col 6 of 12 a six-letter
        // word still fits. Testing col > 0 keeps an overlong word from leaving an empty line
        // before it.
        if (col > 0 && col + static_cast<int>(word) > cols) {
            ++line;
            col = 0;
        }
        if (line >= rows) break;
        const size_t shown = word < static_cast<size_t>(cols) ? word : static_cast<size_t>(cols);
        notice.words[notice.count++] = NoticeWord{line, col, at, shown};
        // The full width is added even for a cut word, which makes the next word wrap.
        col += static_cast<int>(word) + 1;
        at = end + 1;
    }
}
