// Screen output primitives: the text mode and colour scheme, the cursor, and
// text, runs, blank rectangles, lines and boxes stored straight into the
// video buffer.
#pragma once

#include <cstdint>

struct ColorScheme {
    int16_t screen_back;
    int16_t label_text;
    int16_t label_bright_text;
    int16_t field_text;
    int16_t field_back;
    int16_t focus_text;
    int16_t focus_back;
    int16_t frame_text;
    int16_t alert_text;
    int16_t alert_back;
    int16_t bar_text;  // the title bar and the text pages
    int16_t bar_back;
};

constexpr ColorScheme COLOR_SCHEME_COLOR{1, 7, 15, 0, 7, 15, 3, 15, 15, 4, 15, 3};
// In monochrome the widgets and bars are in reverse video and the widget in
// focus stands out from them in bright normal video.
constexpr ColorScheme COLOR_SCHEME_MONO{0, 7, 7, 0, 7, 15, 0, 7, 0, 7, 0, 7};

// The active scheme, chosen by init_video for the terminal.
extern ColorScheme colors;
// 3 colour text or 7 monochrome text.
extern int16_t text_mode;

void init_video();
// The colour scheme and text mode as at program start.
void reset_video_state();
void hide_cursor();
void show_cursor();

// Stores the text from the current text position in the current colours;
// cells run on into the next row, nothing is stored past row 25, column 80.
// The position is left just behind the text.
void put_text(const char* text);
// count copies of ch (0 to 81) through put_text.
void put_repeat(uint8_t ch, int16_t count);
void fill_rect(int16_t top, int16_t bottom, int16_t left, int16_t right, int16_t back);

// The main screen's work area, which every screen draws into while the
// frame, the title and the menu buttons stay around it.
constexpr int16_t WORK_AREA_TOP = 6;
constexpr int16_t WORK_AREA_BOTTOM = 23;
constexpr int16_t WORK_AREA_LEFT = 2;
constexpr int16_t WORK_AREA_RIGHT = 79;
// Blanks the work area in screen_back.
void blank_work_area();
void draw_hline(int16_t row, int16_t left, int16_t right, int16_t text, int16_t back);
void draw_box(int16_t top, int16_t bottom, int16_t left, int16_t right, int16_t text, int16_t back);
