/*
 * Draws the widgets, reads their keys and runs the message line, all through the text position and
 * colours of the console. Keys come up from read_key; read_widget_key puts the help page in
 * between, while messages and text pages read directly. A long pass only records its count in the
 * shared progress state, and the present hook draws it later, until end_progress draws the last
 * one and removes the hook. The help page in force is shared too, and HelpScope objects set and
 * restore it in nested order.
 */
#include "screen/widgets.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/terminal/console.h"
#include "screen/video.h"
#include "text/ascii_text.h"

namespace {

int16_t button_width(Button& button) {
    const size_t length = std::strlen(button.text);
    // The cut writes to the text, so a button with a width needs a writable one. With width 0 the
    // text is left alone and its length is the width.
    if (button.width != 0 && length > button.width) button.text[button.width] = '\0';
    return static_cast<int16_t>(button.width != 0 ? button.width : length);
}

void draw_button_in(Button& button, int16_t text, int16_t back) {
    const int16_t w = button_width(button);
    set_text_color(text);
    set_back_color(back);
    set_text_position(button.row, button.col);
    // One blank on each side of the text: a width of 10 fills 12 columns, and the text starts in
    // the second.
    put_repeat(' ', static_cast<int16_t>(w + 2));
    set_text_position(button.row, static_cast<int16_t>(button.col + 1));
    put_text(button.text);
}

// The width of a "%<n>ld" format, -1 for any other. Such boxes are redrawn
// for every record of a long pass, so their number is formatted by hand.
int plain_long_width(const char* format) {
    if (format[0] != '%') return -1;
    int width = 0;
    size_t i = 1;
    for (; format[i] >= '0' && format[i] <= '9'; ++i) {
        width = width * 10 + (format[i] - '0');
        // Stopping here also keeps a long run of digits from overflowing width.
        if (width > 20) return -1;
    }
    // The format must end right after "ld": "%6ld" gives 6 and "%ld" gives 0, but "%-6ld" and
    // "%6ld KB" give -1 and are left to snprintf.
    return format[i] == 'l' && format[i + 1] == 'd' && format[i + 2] == '\0' ? width : -1;
}

void draw_number_box_in(const NumberBox& box, int16_t label_text, int16_t text, int16_t back) {
    const auto n = static_cast<int16_t>(std::strlen(box.label));
    if (n > 0) {
        set_text_color(label_text);
        set_back_color(colors.screen_back);
        set_text_position(box.row, box.col);
        put_text(box.label);
    }
    set_text_color(text);
    set_back_color(back);
    // The box begins right behind the label: with col 10, a label of 8 characters and width 5, it
    // covers columns 18 to 24 and the number starts at 19.
    set_text_position(box.row, static_cast<int16_t>(box.col + n));
    put_repeat(' ', static_cast<int16_t>(box.width + 2));
    // Zero and negative values leave the box blank, which also wipes a number drawn there before.
    if (box.value > 0) {
        char scratch_line[SCRATCH_LINE_SIZE];
        const int width = plain_long_width(box.format);
        if (width >= 0) {
            format_long(scratch_line, box.value, width);
        } else {
            // The format is always one of the program's own texts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            std::snprintf(scratch_line, sizeof scratch_line, box.format, static_cast<long>(box.value));
#pragma GCC diagnostic pop
        }
        set_text_position(box.row, static_cast<int16_t>(box.col + n + 1));
        put_text(scratch_line);
    }
}

// ------------------------------------------------------------- progress

struct Progress {
    // Only the pointer is kept, so the prefix must stay valid until the progress ends or is
    // replaced.
    const char* prefix = nullptr;
    int32_t count = 0;
    bool message_pending = false;
    // Not owned: the box is written to when the count is drawn, so it must outlive the pending
    // progress.
    NumberBox* box = nullptr;
    // Kept apart from the box's own value, which changes only when the count is drawn.
    int32_t box_value = 0;
    bool box_pending = false;
};
// What the one message line and the one screen will show at the next
// presentation: a long pass's count, drawn from the console's present hook
// (a plain function, so the count it draws lives here).
Progress progress;
// The page F1 shows from any widget: set and put back by HelpScope, which
// the screens hold while they run.
HelpLines help_lines = nullptr;

void show_message_in(const char* text, int16_t fore, int16_t back);

// Serves both as the present hook and as the last drawing of end_progress. The flags let it redraw
// only what changed since the previous presentation.
void draw_pending_progress() {
    if (progress.box_pending && progress.box != nullptr) {
        progress.box_pending = false;
        progress.box->value = progress.box_value;
        draw_number_box(*progress.box);
    }
    if (progress.message_pending && progress.prefix != nullptr) {
        char text[SCRATCH_LINE_SIZE];
        // Leaves 25 bytes behind the prefix, ample for a 32-bit count of at most 11 characters and
        // its terminator. A prefix of 60 characters is cut to 56.
        const size_t length = std::min(std::strlen(progress.prefix), sizeof text - 25);
        std::memcpy(text, progress.prefix, length);
        format_long(text + length, progress.count, 0);
        show_message_in(text, colors.field_text, colors.field_back);
    }
}

void show_message_in(const char* text, int16_t fore, int16_t back) {
    // Any message takes the line over, so an older count must not be drawn over it at the next
    // presentation. For the count itself, this marks it as drawn.
    progress.message_pending = false;
    set_text_color(fore);
    set_back_color(back);
    set_text_position(MESSAGE_ROW, 1);
    put_repeat(' ', 80);
    set_text_position(MESSAGE_ROW, 2);
    put_text(text);
}

}  // namespace

int16_t read_key() {
    const int code = read_raw_key();
    // An extended key arrives as 0 and then its scan code: F1 gives 0 and 59, returned as -59. The
    // negative sign keeps it apart from the character with code 59.
    if (code == 0) return static_cast<int16_t>(-read_raw_key());
    return static_cast<int16_t>(code);
}

void draw_label(const Label& label) {
    set_text_color(colors.label_text);
    set_back_color(colors.screen_back);
    set_text_position(label.row, label.col);
    put_text(label.text);
}

void draw_label_bright(const Label& label) {
    set_text_color(colors.label_bright_text);
    set_back_color(colors.screen_back);
    set_text_position(label.row, label.col);
    put_text(label.text);
}

void draw_button(Button& button) { draw_button_in(button, colors.field_text, colors.field_back); }

void draw_button_focused(Button& button) {
    draw_button_in(button, colors.focus_text, colors.focus_back);
}

void draw_bar(Button& button) { draw_button_in(button, colors.bar_text, colors.bar_back); }

namespace {

// F1 gets this far only when no help page is in force, since read_widget_key handles it otherwise.
// The arrows end a button only in a menu row; elsewhere they are ignored like other keys.
bool ends_button(int16_t key, bool arrows) {
    switch (key) {
        case KEY_TAB:
        case KEY_SHIFT_TAB:
        case KEY_ENTER:
        case KEY_ESC:
        case KEY_SPACE:
        case KEY_F1:
            return true;
        case KEY_LEFT:
        case KEY_RIGHT:
            return arrows;
        default:
            return false;
    }
}

// The button is in focus just while this runs: the normal colours and an empty message line are
// back before the key is returned, so the caller can move straight on to another widget.
int16_t run_button_with(Button& button, const char* prompt, bool arrows) {
    draw_button_focused(button);
    show_message(prompt);
    int16_t key = 0;
    do {
        key = read_widget_key();
    } while (!ends_button(key, arrows));
    draw_button(button);
    show_message("");
    return key;
}

}  // namespace

int16_t run_button(Button& button, const char* prompt) { return run_button_with(button, prompt, false); }

int16_t run_menu_button(Button& button, const char* prompt) { return run_button_with(button, prompt, true); }

void draw_number_box(const NumberBox& box) {
    draw_number_box_in(box, colors.label_text, colors.field_text, colors.field_back);
}

void draw_number_box_focused(const NumberBox& box) {
    draw_number_box_in(box, colors.label_bright_text, colors.focus_text, colors.focus_back);
}

void erase_number_box(const NumberBox& box) {
    const auto n = static_cast<int16_t>(std::strlen(box.label));
    // Covers the same columns as the drawing: the label, the width and the blank on each side,
    // hence width + 1 for the last column.
    fill_rect(box.row, box.row, box.col, static_cast<int16_t>(box.col + n + box.width + 1),
              colors.screen_back);
}

void show_message(const char* text) { show_message_in(text, colors.field_text, colors.field_back); }

// Draws nothing itself. Calls between two presentations overwrite each other, so only the newest
// count reaches the screen.
void show_progress_message(const char* prefix, int32_t count) {
    progress.prefix = prefix;
    progress.count = count;
    progress.message_pending = true;
    set_present_hook(draw_pending_progress);
}

// One box is remembered at a time, together with at most one message; both are drawn by the same
// hook.
void show_progress_box(NumberBox& box, int32_t value) {
    progress.box = &box;
    progress.box_value = value;
    progress.box_pending = true;
    set_present_hook(draw_pending_progress);
}

void reset_widgets() {
    help_lines = nullptr;
    // Pending counts are dropped undrawn here, unlike in end_progress.
    progress = Progress{};
    set_present_hook(nullptr);
}

void end_progress() {
    // Drawing comes first, so that the final count is seen. Clearing the state then lets go of the
    // box and prefix, which may not live longer than the pass.
    draw_pending_progress();
    progress = Progress{};
    set_present_hook(nullptr);
}

int16_t show_message_wait(const char* text) {
    show_message_in(text, colors.alert_text, colors.alert_back);
    // read_key, not read_widget_key: F1 ends a message like any other key. A help page waits here
    // too, so F1 cannot open a second page on top of it.
    const int16_t key = read_key();
    show_message("");
    return key;
}

int16_t show_text_page(int16_t top_row, const char* const* lines, const char* prompt) {
    fill_rect(top_row, WORK_AREA_BOTTOM, WORK_AREA_LEFT, WORK_AREA_RIGHT, colors.bar_back);
    set_text_color(colors.bar_text);
    set_back_color(colors.bar_back);
    // The rows are not checked against the work area, so the caller's lines must fit: from row 3,
    // 21 lines end at row 23, and 77 characters from column 3 end at column 79.
    for (int16_t i = 0; lines[i] != nullptr; ++i) {
        set_text_position(static_cast<int16_t>(top_row + i), 3);
        put_text(lines[i]);
    }
    const int16_t key = show_message_wait(prompt);
    // The area is left blank, not restored; a caller that needs the old contents must save them
    // first, as show_help_page does.
    fill_rect(top_row, WORK_AREA_BOTTOM, WORK_AREA_LEFT, WORK_AREA_RIGHT, colors.screen_back);
    return key;
}

// ------------------------------------------------------------- help pages

HelpScope::HelpScope(HelpLines lines) : outer(help_lines) { help_lines = lines; }

// Puts back the page that was in force before, so nested scopes must end in the reverse order of
// their making.
HelpScope::~HelpScope() { help_lines = outer; }

void show_help_page(HelpLines lines) {
    // The screen as it is, to be put back whole: the page may cover any
    // widget, and the one in focus goes on where it was.
    uint8_t* cells = video_memory(COLOR_VIDEO_SEGMENT);
    std::array<uint8_t, VIDEO_BUFFER_SIZE> saved{};
    // Cells, position, colours and cursor shape are all read before hide_cursor and the page
    // change them.
    std::memcpy(saved.data(), cells, saved.size());
    const TextPosition position = get_text_position();
    const int16_t text = get_text_color();
    const int16_t back = get_back_color();
    int16_t cursor_start = 0;
    int16_t cursor_end = 0;
    get_cursor_shape(cursor_start, cursor_end);

    hide_cursor();
    show_text_page(3, lines, "Hit any key");

    std::memcpy(cells, saved.data(), saved.size());
    // The saved shape is used instead of show_cursor because a button may have been running with
    // the cursor hidden.
    set_cursor_shape(cursor_start, cursor_end);
    set_text_position(position.row, position.col);
    set_text_color(text);
    set_back_color(back);
}

int16_t read_widget_key() {
    for (;;) {
        const int16_t key = read_key();
        if (key != KEY_F1 || help_lines == nullptr) return key;
        // After the page the loop waits for a fresh key, so the key that closed the page does not
        // reach the widget.
        show_help_page(help_lines);
    }
}
