/*
 * Turns a cell's attribute byte into a curses colour pair and style flags. color_depth picks the
 * richest depth for which both colours and pairs suffice, and color_style numbers its pairs within
 * the count that color_pairs_needed gives for that depth. Without colours it hands over to
 * mono_style, which uses pair 0 alone.
 */
#include "platform/terminal/dos_colors.h"

namespace {

constexpr int16_t LIGHT_GREY = 7;

int16_t text_color_of(uint8_t attribute) { return static_cast<int16_t>(attribute & 0x0F); }

// The blink bit is never set by the program; it is not a colour.
int16_t back_color_of(uint8_t attribute) { return static_cast<int16_t>((attribute >> 4) & 0x07); }

}  // namespace

ColorDepth color_depth(int colors, int pairs) {
    // Both counts must suffice: 256 colours with only 64 pairs still gives BASIC_8.
    if (colors >= 16 && pairs >= color_pairs_needed(ColorDepth::FULL_16)) return ColorDepth::FULL_16;
    if (colors >= 8 && pairs >= color_pairs_needed(ColorDepth::BASIC_8)) return ColorDepth::BASIC_8;
    return ColorDepth::NONE;
}

int16_t dos_to_curses_color(int16_t dos_color) {
    const int value = dos_color & 0x0F;
    // Bits 1 and 3 stay where they are: blue 1 becomes 4, and brown 6 becomes 3.
    const int swapped = (value & 0x0A) | ((value & 0x01) << 2) | ((value & 0x04) >> 2);
    return static_cast<int16_t>(swapped);
}

int color_pairs_needed(ColorDepth depth) {
    switch (depth) {
    case ColorDepth::FULL_16:
        return 16 * 8;
    case ColorDepth::BASIC_8:
        return 8 * 8;
    case ColorDepth::NONE:
        break;
    }
    return 1;
}

CellStyle color_style(uint8_t attribute, ColorDepth depth) {
    if (depth == ColorDepth::NONE) return mono_style(attribute);
    const int16_t text = text_color_of(attribute);
    const int16_t back = back_color_of(attribute);
    const bool full = depth == ColorDepth::FULL_16;
    // With 8 colours the bright bit is dropped here and returns as bold below. Attribute 0x1F
    // gives pair 8 + 16 = 24 in full colour, but pair 0 + 8 = 8 and bold in basic.
    const int16_t fg_index = full ? text : static_cast<int16_t>(text & 0x07);
    const int fg_count = full ? 16 : 8;
    // Flipping the low bits puts light grey on black (the screen a DOS
    // program starts from) on pair 0 and keeps the numbering one-to-one.
    const int pair = (fg_index ^ LIGHT_GREY) + fg_count * back;
    CellStyle style{};
    style.pair = static_cast<int16_t>(pair);
    style.fg = dos_to_curses_color(fg_index);
    style.bg = dos_to_curses_color(back);
    style.bold = !full && text >= 8;
    style.reverse = false;
    return style;
}

CellStyle mono_style(uint8_t attribute) {
    CellStyle style{};
    style.pair = 0;
    style.fg = LIGHT_GREY;
    style.bg = 0;
    style.bold = text_color_of(attribute) >= 8;
    // Any background but black reverses, so 0x1F comes out both reversed and bold.
    style.reverse = back_color_of(attribute) != 0;
    return style;
}
