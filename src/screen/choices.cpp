/*
 * Draws radio groups and check boxes in text cells and runs them from the keyboard. Both run
 * functions loop in the same way: draw in focus colors, read a key, change the caller's struct at
 * once, and stop on ESC, TAB, Shift-TAB or ENTER, redrawing in field colors. What the keys mean
 * for the screen is left to the caller, which gets the last one back. ask_drive_letter is a
 * separate prompt on the message line.
 */
#include "screen/choices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/terminal/console.h"
#include "screen/video.h"
#include "screen/widgets.h"

namespace {

// The measured width is stored in the group, so later draws and an erase cover the same cells even
// if an item's text is changed meanwhile.
void settle_width(RadioGroup& group) {
    if (group.width != 0) return;
    size_t longest = 0;
    for (int16_t i = 0; i < group.count; ++i) longest = std::max(longest, std::strlen(group.items[i]));
    group.width = static_cast<int16_t>(longest);
}

void draw_radio_item(const RadioGroup& group, int16_t i, int16_t text, int16_t back) {
    const auto row = static_cast<int16_t>(group.row + i);
    set_text_position(row, group.col);
    set_back_color(back);
    set_text_color(text);
    // Blanks the whole bar before the text goes on: one cell, the 4-character mark, the item, one
    // cell. With column 24 and width 7 that is columns 24 to 36.
    put_repeat(' ', static_cast<int16_t>(group.width + 6));
    set_text_position(row, static_cast<int16_t>(group.col + 1));
    put_text(i == group.selected ? "(X) " : "( ) ");
    put_text(group.items[i]);
}

void draw_check_box_in(const CheckBox& box, int16_t text, int16_t back) {
    // The box is const, so a width of 0 is worked out on each draw instead of being stored.
    const auto w = static_cast<int16_t>(box.width != 0 ? box.width : std::strlen(box.text));
    set_text_position(box.row, box.col);
    set_back_color(back);
    set_text_color(text);
    put_repeat(' ', static_cast<int16_t>(w + 6));
    set_text_position(box.row, static_cast<int16_t>(box.col + 1));
    put_text(box.checked != 0 ? "[X] " : "[ ] ");
    put_text(box.text);
}

}  // namespace

void draw_radio_group(RadioGroup& group) {
    settle_width(group);
    for (int16_t i = 0; i < group.count; ++i) draw_radio_item(group, i, colors.field_text, colors.field_back);
}

int16_t run_radio_group(RadioGroup& group) {
    show_message("SPACE to change | ENTER to accept");
    int16_t key = 0;
    for (;;) {
        // Redrawing the whole group takes the focus colors off the item selected before.
        draw_radio_group(group);
        draw_radio_item(group, group.selected, colors.focus_text, colors.focus_back);
        key = read_widget_key();
        if (key == KEY_ESC || key == KEY_TAB || key == KEY_SHIFT_TAB || key == KEY_ENTER) break;
        if (key == KEY_SPACE || key == KEY_DOWN) {
            ++group.selected;
        } else if (key == KEY_UP) {
            --group.selected;
        }
        // Wraps before the next draw uses the index. With 3 items, DOWN from 2 gives 3 and then 0;
        // UP from 0 gives -1 and then 2.
        if (group.selected < 0) group.selected = static_cast<int16_t>(group.count - 1);
        if (group.selected >= group.count) group.selected = 0;
    }
    draw_radio_group(group);
    return key;
}

void erase_radio_group(RadioGroup& group) {
    // A group may be erased before it was ever drawn, and its right edge, col + width + 5, needs
    // the real width.
    settle_width(group);
    fill_rect(group.row, static_cast<int16_t>(group.row + group.count - 1), group.col,
              static_cast<int16_t>(group.col + group.width + 5), colors.screen_back);
}

void draw_check_box(const CheckBox& box) { draw_check_box_in(box, colors.field_text, colors.field_back); }

int16_t run_check_box(CheckBox& box, const char* question) {
    // snprintf cuts the prompt to the 80 characters the line holds.
    char scratch_line[SCRATCH_LINE_SIZE];
    std::snprintf(scratch_line, sizeof scratch_line, "%s | SPACE to change | ENTER to accept", question);
    show_message(scratch_line);
    int16_t key = 0;
    for (;;) {
        draw_check_box_in(box, colors.focus_text, colors.focus_back);
        key = read_widget_key();
        if (key == KEY_ESC || key == KEY_TAB || key == KEY_SHIFT_TAB || key == KEY_ENTER) break;
        // Toggles between 0 and 1 only if checked starts as one of them, although drawing takes
        // any nonzero value as on.
        if (key == KEY_SPACE) box.checked = static_cast<int16_t>(1 - box.checked);
    }
    draw_check_box(box);
    return key;
}

char ask_drive_letter() {
    static constexpr char QUESTION[] = "Type drive letter";
    // sizeof counts the closing null, hence the - 1: 17 characters + 3 puts the cursor in column
    // 20.
    set_text_position(MESSAGE_ROW, static_cast<int16_t>(sizeof QUESTION - 1 + 3));
    const int16_t answer = show_message_wait(QUESTION);
    set_text_position(MESSAGE_ROW, 80);
    // Only a to z are shifted, so c becomes C; other key values pass unchanged to the range test
    // below, which turns non-letters into 0.
    const int letter = answer >= 'a' && answer <= 'z' ? answer - ('a' - 'A') : answer;
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter) : '\0';
}
