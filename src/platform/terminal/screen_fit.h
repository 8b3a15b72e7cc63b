// How the 80x25 video buffer fits the terminal's window: whole at the top
// left, without row 24 at 80x24 (the message line takes its place, so that
// every prompt stays visible), or not at all, when a notice says what size
// is needed. Pure: the terminal backend draws what this decides.
#pragma once

#include <array>
#include <cstddef>

#include "platform/terminal/console.h"

// The fewest rows the screen can be shown in.
constexpr int MIN_SCREEN_ROWS = SCREEN_ROWS - 1;

enum class ScreenFit {
    full,       // 80x25 or more: the buffer at the top left
    short_rows, // 80x24: the message line (row 25) in place of row 24
    too_small,  // a notice instead of the screen
};

ScreenFit screen_fit(int rows, int cols);

// Terminal line (0-based) that shows buffer row (1-based); -1 when the row
// is not shown.
int display_line(int row, ScreenFit fit);

// The too-small notice, word by word, each word placed where it goes in a
// window of the given size: the line wraps before a word that would not fit
// (a word wider than the window is cut), and words below the window's last
// line are left out.
struct NoticeWord {
    int line;
    int col;
    size_t start;   // in text
    size_t length;  // as shown
};

struct TooSmallNotice {
    std::array<char, 96> text;
    std::array<NoticeWord, 16> words;
    size_t count;
};

void lay_out_too_small_notice(int rows, int cols, TooSmallNotice& notice);
