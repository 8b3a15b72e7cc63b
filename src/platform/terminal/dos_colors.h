// How the attribute byte of a video buffer cell (text colour + 16 *
// background, DOS colour order) looks on a curses terminal.
#pragma once

#include <cstdint>

enum class ColorDepth {
    NONE,     // no colours: the monochrome rendering only
    BASIC_8,  // 8 colours: bright text colours as bold
    FULL_16,  // 16 colours and at least 128 colour pairs
};

// From the terminal's colour and colour-pair counts.
ColorDepth color_depth(int colors, int pairs);

// DOS order (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 light grey, 8-15 bright) to curses order: bits 0 and 2 trade places.
int16_t dos_to_curses_color(int16_t dos_color);

// Colour pairs a depth needs, pair 0 included.
int color_pairs_needed(ColorDepth depth);

struct CellStyle {
    int16_t pair;  // colour pair, 0 for the monochrome rendering
    int16_t fg;    // curses colours of the pair
    int16_t bg;
    bool bold;
    bool reverse;
};

// The colour rendering. Pair 0 is light grey on black: it is the pair curses
// starts with, so the terminal is set up to show it that way.
CellStyle color_style(uint8_t attribute, ColorDepth depth);

// The monochrome rendering (video mode 7): a light background (black on
// light grey, the bars and fields) as reverse video, bright text as bold.
CellStyle mono_style(uint8_t attribute);
