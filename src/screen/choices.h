// Radio groups (up to four exclusive items, "(X) " marks the choice) and
// check boxes ("[X] " when on).
#pragma once

#include <array>
#include <cstdint>

struct RadioGroup {
    int16_t row;  // item i is on row + i
    int16_t col;
    int16_t width;  // 0: the longest item's length, stored on the first draw or erase
    int16_t count;  // 1 to 4
    int16_t selected;
    std::array<const char*, 4> items;
};

struct CheckBox {
    int16_t row;
    int16_t col;
    int16_t width;  // 0: the text's length
    int16_t checked;
    const char* text;
};

void draw_radio_group(RadioGroup& group);
// Returns KEY_TAB, KEY_SHIFT_TAB, KEY_ENTER or KEY_ESC; the choice made stays
// in any case.
int16_t run_radio_group(RadioGroup& group);
void erase_radio_group(RadioGroup& group);

void draw_check_box(const CheckBox& box);
// question goes in front of the key help on the message line. Returns
// KEY_TAB, KEY_SHIFT_TAB, KEY_ENTER or KEY_ESC; a toggle stays in any case.
int16_t run_check_box(CheckBox& box, const char* question);

// The "Other" item of a drive group: asks "Type drive letter" (the cursor
// after the question) and returns the letter typed, in upper case; 0 for
// any key that is no letter A to Z.
char ask_drive_letter();
