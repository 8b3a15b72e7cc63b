/*
 * Edits a field's text in place: keys change the buffer, the field is redrawn and the cursor put
 * back, until ENTER keeps the result or TAB, Shift-TAB or ESC restores the copy taken at entry.
 * The buffer, its length and the cursor index change together, with the cursor between 0 and the
 * length.
 */
#include "screen/text_field.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/terminal/console.h"
#include "screen/video.h"
#include "text/ascii_text.h"

namespace {

constexpr size_t FIELD_MAX = 81;

void place_cursor(const Button& field, size_t cursor) {
    // The text starts one column inside the field: with col 10, cursor index 3 stands at column
    // 14.
    set_text_position(field.row, static_cast<int16_t>(field.col + 1 + static_cast<int16_t>(cursor)));
}

}  // namespace

int16_t edit_field(Button& field) {
    if (std::strlen(field.text) > field.width) field.text[field.width] = '\0';
    std::array<char, FIELD_MAX + 1> saved{};
    const size_t saved_length = std::min(std::strlen(field.text), FIELD_MAX);
    std::memcpy(saved.data(), field.text, saved_length);
    saved[saved_length] = '\0';

    // The copy is taken before this call, so leaving without ENTER undoes its changes too.
    squeeze_blanks(field.text);
    size_t length = std::strlen(field.text);
    size_t cursor = length;
    draw_button_focused(field);
    place_cursor(field, cursor);
    show_cursor();

    for (;;) {
        const int16_t key = read_widget_key();
        if (key == KEY_ESC || key == KEY_TAB || key == KEY_SHIFT_TAB) {
            std::memcpy(field.text, saved.data(), saved_length + 1);
            draw_button(field);
            hide_cursor();
            return key;
        }
        if (key == KEY_ENTER) {
            draw_button(field);
            hide_cursor();
            return KEY_ENTER;
        }
        if (key == KEY_LEFT) {
            if (cursor > 0) --cursor;
        } else if (key == KEY_RIGHT) {
            if (cursor < length) ++cursor;
        } else if (key == KEY_HOME) {
            cursor = 0;
        } else if (key == KEY_END) {
            cursor = length;
        } else if (key == KEY_DEL) {
            if (cursor < length) {
                // The moved bytes include the terminator: in "abcd" with the cursor at 1, three
                // bytes move and leave "acd".
                std::memmove(field.text + cursor, field.text + cursor + 1, length - cursor);
                --length;
                draw_button_focused(field);
            }
        } else if (key == KEY_BACKSPACE) {
            if (cursor > 0) {
                std::memmove(field.text + cursor - 1, field.text + cursor, length - cursor + 1);
                --cursor;
                --length;
                draw_button_focused(field);
            }
        } else if (key >= 33 && key <= 126 && length < field.width) {
            // A full field ignores the key, so the shifted terminator stays within width + 1
            // bytes. A blank (32) is below the range and extended keys are negative, so neither is
            // inserted.
            std::memmove(field.text + cursor + 1, field.text + cursor, length - cursor + 1);
            field.text[cursor] = static_cast<char>(key);
            ++cursor;
            ++length;
            draw_button_focused(field);
        }
        // Redrawing leaves the text position behind the text, so the cursor is placed again after
        // each key.
        place_cursor(field, cursor);
    }
}
