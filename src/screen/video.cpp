/*
 * Draws by storing pairs of character and attribute bytes in the video buffer, at the console's
 * current text position and colours. put_text does all the storing; runs, lines, boxes and blank
 * rectangles set a position and come down to it. init_video settles the mode and, with it, the
 * colour scheme and the buffer segment that later drawing uses, so it belongs before the first
 * drawing.
 */
#include "screen/video.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/terminal/console.h"

namespace {

constexpr uint8_t BOX_TOP_LEFT = 0xDA;
constexpr uint8_t BOX_TOP_RIGHT = 0xBF;
constexpr uint8_t BOX_BOTTOM_LEFT = 0xC0;
constexpr uint8_t BOX_BOTTOM_RIGHT = 0xD9;
constexpr uint8_t BOX_HORIZONTAL = 0xC4;
constexpr uint8_t BOX_VERTICAL = 0xB3;
constexpr int16_t REPEAT_MAX = 81;

// The mode start-up set the terminal to: what the screens draw with, for the
// one terminal the process has.
uint16_t video_segment = COLOR_VIDEO_SEGMENT;

void put_char_at(int16_t row, int16_t col, uint8_t ch) {
    set_text_position(row, col);
    // put_text needs a terminated string. It leaves the position one column to the right, where
    // draw_box starts its horizontal runs.
    const char text[2] = {static_cast<char>(ch), '\0'};
    put_text(text);
}

}  // namespace

ColorScheme colors = COLOR_SCHEME_COLOR;
int16_t text_mode = 3;

void reset_video_state() {
    colors = COLOR_SCHEME_COLOR;
    text_mode = 3;
    video_segment = COLOR_VIDEO_SEGMENT;
}

void init_video() {
    // A nonzero result counts as success. Monochrome is tried only when colour fails, and when
    // both fail the colour settings stand.
    if (set_video_mode(3) != 0) {
        colors = COLOR_SCHEME_COLOR;
        video_segment = COLOR_VIDEO_SEGMENT;
        text_mode = 3;
    } else if (set_video_mode(7) != 0) {
        colors = COLOR_SCHEME_MONO;
        video_segment = MONO_VIDEO_SEGMENT;
        text_mode = 7;
    } else {
        colors = COLOR_SCHEME_COLOR;
        video_segment = COLOR_VIDEO_SEGMENT;
        text_mode = 3;
    }
}

void hide_cursor() { set_cursor_shape(0x20, 0); }

void show_cursor() {
    if (text_mode == 3) {
        set_cursor_shape(6, 7);
    } else {
        set_cursor_shape(11, 12);
    }
}

void put_text(const char* text) {
    // The background goes above the low four bits: text 15 on background 1 gives 15 + 16 = 31.
    const auto attribute = static_cast<uint8_t>((get_text_color() + 16 * get_back_color()) & 0xFF);
    const TextPosition at = get_text_position();
    const size_t n = std::strlen(text);
    uint8_t* buffer = video_memory(video_segment);
    // Only the cells that lie on the screen are stored.
    const long start = (static_cast<long>(at.row) - 1) * SCREEN_COLS + (at.col - 1);
    const long first = std::max(start, 0L);
    const long last = std::min(start + static_cast<long>(n), static_cast<long>(SCREEN_ROWS * SCREEN_COLS));
    // Five characters at row 25, column 79 have start 1998 and last 2000, so two are stored. With
    // a negative start, the index into text skips the characters that lie before the screen.
    for (long cell = first; cell < last; ++cell) {
        buffer[cell * 2] = static_cast<uint8_t>(text[cell - start]);
        buffer[cell * 2 + 1] = attribute;
    }
    // The column moves by the whole length, even past characters that were not stored, and is not
    // folded into the next row here.
    set_text_position(at.row, static_cast<int16_t>(at.col + static_cast<int16_t>(n)));
}

void put_repeat(uint8_t ch, int16_t count) {
    std::array<char, REPEAT_MAX + 1> run{};
    if (count < 0) count = 0;
    if (count > REPEAT_MAX) count = REPEAT_MAX;
    std::memset(run.data(), ch, static_cast<size_t>(count));
    run[static_cast<size_t>(count)] = '\0';
    put_text(run.data());
}

void fill_rect(int16_t top, int16_t bottom, int16_t left, int16_t right, int16_t back) {
    // This background stays set afterwards, so a caller that draws next has to choose its own.
    set_back_color(back);
    for (int16_t row = top; row <= bottom; ++row) {
        set_text_position(row, left);
        put_repeat(' ', static_cast<int16_t>(right - left + 1));
    }
}

void blank_work_area() { fill_rect(WORK_AREA_TOP, WORK_AREA_BOTTOM, WORK_AREA_LEFT, WORK_AREA_RIGHT, colors.screen_back); }

void draw_hline(int16_t row, int16_t left, int16_t right, int16_t text, int16_t back) {
    set_text_position(row, left);
    set_text_color(text);
    set_back_color(back);
    put_repeat(BOX_HORIZONTAL, static_cast<int16_t>(right - left + 1));
}

void draw_box(int16_t top, int16_t bottom, int16_t left, int16_t right, int16_t text, int16_t back) {
    set_text_color(text);
    set_back_color(back);
    // With left 10 and right 20 this is 9, columns 11 to 19 between the corners. The inside of the
    // box is left as it was.
    const auto inner = static_cast<int16_t>(right - left - 1);
    put_char_at(top, left, BOX_TOP_LEFT);
    put_repeat(BOX_HORIZONTAL, inner);
    put_char_at(top, right, BOX_TOP_RIGHT);
    for (int16_t row = static_cast<int16_t>(top + 1); row <= bottom - 1; ++row) {
        put_char_at(row, left, BOX_VERTICAL);
        put_char_at(row, right, BOX_VERTICAL);
    }
    put_char_at(bottom, left, BOX_BOTTOM_LEFT);
    put_repeat(BOX_HORIZONTAL, inner);
    put_char_at(bottom, right, BOX_BOTTOM_RIGHT);
}
