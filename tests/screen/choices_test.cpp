/*
 * Checks how radio groups and check boxes draw on the text screen and answer keys, by running them
 * on the headless platform and reading cells back. A test sets up the screen with init_video,
 * queues its keys and only then runs the widget, which takes the keys from that queue until one
 * ends it. Actions queued with then run just before the key that follows them, so they see the
 * screen while the widget still has the focus. The widget's own struct carries the choice and the
 * width from call to call.
 */
#include "screen/choices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "screen/video.h"
#include "screen/widgets.h"
#include "support/headless.h"

namespace {

// Colour attributes as the cells hold them: the item with the focus, the rest of a widget's bar,
// and the erased screen background.
constexpr uint8_t FOCUS = 0x3F;
constexpr uint8_t FIELD = 0x70;
constexpr uint8_t SCREEN = 0x17;

// Row 14, column 24, width 0 (still to be measured), three items, the first chosen. The fourth
// item slot is null and lies beyond the count.
RadioGroup drive_group() { return RadioGroup{14, 24, 0, 3, 0, {"Drive A", "Drive B", "Other  ", nullptr}}; }

struct RadioCase {
    int16_t start;
    std::vector<int16_t> keys;
    int16_t result;
    int16_t selected;
};

TEST(RadioGroup, MovesWrapAndEveryEndingKeyKeepsTheChoice) {
    // SPACE and DOWN step forward and UP steps back, both wrapping: from 0, four SPACEs go 1, 2,
    // 0, 1. ESC keeps the moved choice just as ENTER and TAB do, and the keys in the last row
    // change nothing.
    const RadioCase cases[] = {
        {2, {KEY_SPACE, KEY_ENTER}, KEY_ENTER, 0},
        {0, {KEY_UP, KEY_TAB}, KEY_TAB, 2},
        {1, {KEY_DOWN, KEY_DOWN, KEY_ESC}, KEY_ESC, 0},
        {0, {KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_ENTER}, KEY_ENTER, 1},
        {1, {'a', KEY_LEFT, KEY_RIGHT, KEY_F1, '1', KEY_BACKSPACE, KEY_ENTER}, KEY_ENTER, 1},
    };
    for (const RadioCase& c : cases) {
        Headless h;
        init_video();
        RadioGroup group = drive_group();
        group.selected = c.start;
        for (const int16_t key : c.keys) h.console.key(key);
        EXPECT_EQ(run_radio_group(group), c.result);
        EXPECT_EQ(group.selected, c.selected) << "from " << c.start;
        // Afterwards every item is in field colours and the choice is marked.
        for (int16_t i = 0; i < 3; ++i) {
            EXPECT_EQ(h.cell(14 + i, 25).attr, FIELD);
            EXPECT_EQ(h.text_at(14 + i, 25, 4), i == c.selected ? "(X) " : "( ) ");
        }
    }
}

TEST(RadioGroup, ZeroWidthBecomesTheLongestItemOnce) {
    Headless h;
    init_video();
    RadioGroup group = drive_group();
    draw_radio_group(group);
    // The longest item has 7 characters. A bar is 6 columns wider, for the blank, the mark and its
    // blank, and a closing blank: 13 columns, 24 to 36.
    EXPECT_EQ(group.width, 7);
    for (int row = 14; row <= 16; ++row) {
        EXPECT_EQ(h.cell(row, 23).attr, 0x07);
        EXPECT_EQ(h.cell(row, 24).attr, FIELD);
        EXPECT_EQ(h.cell(row, 36).attr, FIELD);
        EXPECT_EQ(h.cell(row, 37).attr, 0x07);
    }
    EXPECT_EQ(h.text_at(14, 24, 13), " (X) Drive A ");
    EXPECT_EQ(h.text_at(16, 24, 13), " ( ) Other   ");
    // A longer item later does not widen the stored bars.
    group.items[0] = "Drive A, far longer";
    // The width is no longer 0, so it is not measured again.
    draw_radio_group(group);
    EXPECT_EQ(group.width, 7);
}

TEST(RadioGroup, EraseBlanksExactlyTheBars) {
    Headless h;
    init_video();
    for (int row = 13; row <= 17; ++row) {
        set_text_position(static_cast<int16_t>(row), 1);
        put_repeat('#', 80);
    }
    RadioGroup group = drive_group();
    // Erasing comes before any drawing here, so it has to work out the width itself.
    erase_radio_group(group);
    EXPECT_EQ(group.width, 7);
    EXPECT_EQ(h.text_at(13, 24, 13), std::string(13, '#'));
    EXPECT_EQ(h.text_at(17, 24, 13), std::string(13, '#'));
    for (int row = 14; row <= 16; ++row) {
        // Fifteen columns from 23 take in one neighbour on each side of the 13 blanked ones.
        EXPECT_EQ(h.text_at(row, 23, 15), "#" + std::string(13, ' ') + "#");
        EXPECT_EQ(h.cell(row, 24).attr, SCREEN);
    }
}

TEST(RadioGroup, FocusShowsOnTheChosenItemAndThePromptIsShown) {
    Headless h;
    init_video();
    RadioGroup group{14, 27, 0, 4, 0, {"1.2M", "1.4M", "360K", "720K"}};
    h.console.then([&] {
        EXPECT_EQ(h.cell(14, 28).attr, FOCUS);
        EXPECT_EQ(h.cell(15, 28).attr, FIELD);
        EXPECT_EQ(h.text_at(25, 2, 33), "SPACE to change | ENTER to accept");
    });
    h.console.key(KEY_DOWN);
    // The focus colour moves with the choice, so one DOWN changes both rows.
    h.console.then([&] {
        EXPECT_EQ(h.cell(14, 28).attr, FIELD);
        EXPECT_EQ(h.cell(15, 28).attr, FOCUS);
        EXPECT_EQ(h.text_at(15, 28, 8), "(X) 1.4M");
        EXPECT_EQ(h.text_at(14, 28, 8), "( ) 1.2M");
    });
    h.console.key(KEY_ENTER);
    EXPECT_EQ(run_radio_group(group), KEY_ENTER);
    EXPECT_EQ(group.selected, 1);
    // The prompt stays until the caller's next message.
    EXPECT_EQ(h.text_at(25, 2, 5), "SPACE");
}

TEST(CheckBox, SpaceTogglesAndTheEndingKeysKeepTheState) {
    struct Case {
        std::vector<int16_t> keys;
        int16_t result;
        int16_t checked;
    };
    // ESC does not undo a toggle: SPACE then ESC leaves the box checked.
    const Case cases[] = {
        {{KEY_SPACE, KEY_SPACE, KEY_ENTER}, KEY_ENTER, 0},
        {{KEY_SPACE, KEY_ESC}, KEY_ESC, 1},
        {{'x', KEY_UP, KEY_F1, KEY_TAB}, KEY_TAB, 0},
    };
    for (const Case& c : cases) {
        Headless h;
        init_video();
        CheckBox box{19, 48, 0, 0, "5 Digits only (no ZIP+4)"};
        for (const int16_t key : c.keys) h.console.key(key);
        EXPECT_EQ(run_check_box(box, "Return only 5 digit ZIP, ignore ZIP+4?"), c.result);
        EXPECT_EQ(box.checked, c.checked);
        EXPECT_EQ(h.text_at(19, 48, 30), std::string(c.checked ? " [X] " : " [ ] ") + "5 Digits only (no ZIP+4) ");
        EXPECT_EQ(h.cell(19, 48).attr, FIELD);
        // The text has 24 characters, so the bar is 30 columns, 48 to 77.
        EXPECT_EQ(h.cell(19, 77).attr, FIELD);
        EXPECT_EQ(h.cell(19, 78).attr, 0x07);
    }
}

TEST(CheckBox, PromptIsTheQuestionAndTheKeyHelp) {
    Headless h;
    init_video();
    CheckBox box{19, 48, 0, 1, "5 Digits only (no ZIP+4)"};
    h.console.then([&] { EXPECT_EQ(h.cell(19, 49).attr, FOCUS); });
    h.console.key(KEY_ENTER);
    run_check_box(box, "Return only 5 digit ZIP, ignore ZIP+4?");
    const std::string expected = "Return only 5 digit ZIP, ignore ZIP+4? | SPACE to change | ENTER to accept";
    ASSERT_EQ(expected.size(), 74u);
    // One column more than the 74 characters is read, to show that a blank follows the prompt.
    EXPECT_EQ(h.text_at(25, 2, 75), expected + " ");
}

TEST(CheckBox, LongPromptIsCutAtEightyCharacters) {
    Headless h;
    init_video();
    const std::string question(60, 'q');
    CheckBox box{19, 48, 4, 0, "Four"};
    h.console.key(KEY_ENTER);
    run_check_box(box, question.c_str());
    const std::string full = question + " | SPACE to change | ENTER to accept";
    ASSERT_EQ(full.size(), 96u);
    // From column 2 the row has room for 79 characters, so the last 17 of the 96 are dropped.
    EXPECT_EQ(h.text_at(25, 2, 79), full.substr(0, 79));
}

}  // namespace
