/*
 * Checks the widgets built on the drawing calls: buttons, number boxes, the message line in row
 * 25, text pages and deferred progress counts. Widgets that wait, such as run_button,
 * show_message_wait and show_text_page, read their keys from a script queued beforehand, and a
 * then() step looks at the screen while they wait. After the key they restore the plain colours or
 * blank what they drew. Progress calls work differently: they keep the latest count, and a
 * presentation or end_progress draws it.
 */
#include "screen/widgets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/terminal/console.h"
#include "screen/video.h"
#include "support/headless.h"

namespace {

constexpr uint8_t FIELD = 0x70;   // black on light grey
constexpr uint8_t FOCUS = 0x3F;   // bright white on cyan
constexpr uint8_t ALERT = 0x4F;   // bright white on red
constexpr uint8_t SCREEN = 0x17;  // light grey on blue

TEST(ReadKey, ExtendedKeysAreMinusTheirScanCode) {
    Headless h;
    // F1 has scan code 59 and Down 80, so they arrive as -59 and -80. The sign keeps them apart
    // from characters and plain keys such as Enter, which is 13.
    h.console.keys({'a', KEY_F1, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), -59);
    EXPECT_EQ(read_key(), -80);
    EXPECT_EQ(read_key(), 13);
}

struct ButtonCase {
    const char* name;
    int16_t row;
    int16_t col;
    uint16_t width;
    const char* text;
    bool focused;
    std::string shown;  // from the button's column, a blank either side of the text
    uint8_t attr;
    const char* text_after;  // what the button's text is once drawn
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of the
// bytes of the struct, so it has to stay in the same namespace as ButtonCase.
void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class DrawButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(DrawButton, ShowsItsTextInItsColourAndNoFurther) {
    const ButtonCase& c = GetParam();
    Headless h;
    init_video();
    // A writable copy, since drawing a button may shorten its text in place and the case's own
    // text is a string literal.
    std::string text = c.text;
    Button button{c.row, c.col, c.width, text.data()};
    if (c.focused) {
        draw_button_focused(button);
    } else {
        draw_button(button);
    }
    // The length takes in the border blanks, so "Seven" covers seven cells, columns 10 to 16, and
    // column 17 is the one that must be untouched.
    const int length = static_cast<int>(c.shown.size());
    EXPECT_EQ(h.text_at(c.row, c.col, length), c.shown);
    for (int col = c.col; col < c.col + length; ++col) EXPECT_EQ(h.cell(c.row, col).attr, c.attr) << col;
    // The cell after the button keeps the blank the screen was cleared to.
    EXPECT_EQ(h.cell(c.row, c.col + length).ch, ' ');
    EXPECT_EQ(h.cell(c.row, c.col + length).attr, 0x07);
    EXPECT_STREQ(button.text, c.text_after);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, DrawButton,
    ::testing::Values(
        // A width cuts the text for good: the button's text is shortened.
        ButtonCase{"width_cuts_the_text_for_good", 8, 10, 5, "Seventh", false, " Seven ", FIELD, "Seven"},
        ButtonCase{"zero_width_is_the_texts_length", 3, 25, 0, "Receive Data", true, " Receive Data ", FOCUS,
                   "Receive Data"}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST(RunButton, ReturnsOnlyOnTheFiveKeys) {
    const int16_t ignored[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, 'a', 'Z', '7', KEY_BACKSPACE, KEY_DEL};
    // Each ending key gets a new console and button, so no key or drawing is left over from the
    // round before.
    for (const int16_t ending : {KEY_TAB, KEY_ENTER, KEY_ESC, KEY_SPACE, KEY_F1}) {
        Headless h;
        init_video();
        char text[] = "Go";
        Button button{3, 6, 0, text};
        for (const int16_t key : ignored) h.console.key(key);
        // Queued after the ignored keys, so it shows that none of them ended the wait: the button
        // still has the focus and the prompt still stands.
        h.console.then([&] {
            EXPECT_EQ(h.cell(3, 7).attr, FOCUS);
            EXPECT_EQ(h.text_at(25, 2, 6), "Prompt");
        });
        h.console.key(ending);
        EXPECT_EQ(run_button(button, "Prompt"), ending);
        EXPECT_EQ(h.cell(3, 7).attr, FIELD);
        EXPECT_EQ(h.row_text(25), std::string(80, ' '));
        EXPECT_EQ(h.cell(25, 2).attr, FIELD);
    }
}

TEST(NumberBox, ShowsTheValueRightAlignedInItsBox) {
    Headless h;
    init_video();
    // The label is 20 characters from column 8, so the box starts at 28. It takes 7 + 2 cells,
    // columns 28 to 36: a border blank, the number set by "%7ld" and another blank.
    NumberBox box{11, 8, 7, 1234, "%7ld", "# Records:          "};
    draw_number_box(box);
    EXPECT_EQ(h.text_at(11, 8, 20), "# Records:          ");
    EXPECT_EQ(h.cell(11, 8).attr, SCREEN);
    EXPECT_EQ(h.text_at(11, 28, 9), "    1234 ");
    EXPECT_EQ(h.cell(11, 27).attr, SCREEN);
    EXPECT_EQ(h.cell(11, 28).attr, FIELD);
    EXPECT_EQ(h.cell(11, 36).attr, FIELD);
    EXPECT_EQ(h.cell(11, 37).attr, 0x07);

    // Zero and negative values show as an empty box, not as digits.
    box.value = 0;
    draw_number_box(box);
    EXPECT_EQ(h.text_at(11, 28, 9), std::string(9, ' '));
    box.value = -5;
    draw_number_box_focused(box);
    EXPECT_EQ(h.text_at(11, 28, 9), std::string(9, ' '));
    EXPECT_EQ(h.cell(11, 28).attr, FOCUS);
    EXPECT_EQ(h.cell(11, 8).attr, 0x1F);
}

TEST(NumberBox, EraseBlanksLabelAndBox) {
    Headless h;
    init_video();
    set_text_position(11, 1);
    put_repeat('#', 80);
    NumberBox box{11, 8, 7, 99, "%7ld", "# Records:          "};
    draw_number_box(box);
    erase_number_box(box);
    EXPECT_EQ(h.text_at(11, 7, 2), "# ");
    // Label and box together are 20 + 9 = 29 cells, so the marks in columns 7 and 37 have to
    // survive.
    EXPECT_EQ(h.text_at(11, 8, 29), std::string(29, ' '));
    // The masks compare the background half of the attribute alone, as the text colour of a blank
    // cell does not show.
    EXPECT_EQ(h.cell(11, 36).attr & 0xF0, SCREEN & 0xF0);
    EXPECT_EQ(h.text_at(11, 37, 1), "#");
}

TEST(ShowMessage, FillsTheLineInFieldColoursFromColumnTwo) {
    Headless h;
    init_video();
    show_message("Working...");
    EXPECT_EQ(h.text_at(25, 1, 12), " Working... ");
    EXPECT_EQ(h.cell(25, 1).attr, FIELD);
    EXPECT_EQ(h.cell(25, 80).attr, FIELD);
}

TEST(ShowMessageWait, ReturnsTheKeyAndLeavesTheLineBlank) {
    Headless h;
    init_video();
    // While the wait lasts the line is in the alert colours; afterwards it is blank in the field
    // colours.
    h.console.then([&] {
        EXPECT_EQ(h.text_at(25, 2, 11), "Hit any key");
        EXPECT_EQ(h.cell(25, 1).attr, ALERT);
        EXPECT_EQ(h.cell(25, 80).attr, ALERT);
    });
    h.console.key(KEY_UP);
    EXPECT_EQ(show_message_wait("Hit any key"), -72);
    EXPECT_EQ(h.row_text(25), std::string(80, ' '));
    EXPECT_EQ(h.cell(25, 40).attr, FIELD);
}

TEST(ShowTextPage, ShowsThePanelWaitsAndBlanksIt) {
    Headless h;
    init_video();
    // The null pointer ends the list. The empty string does not: it takes up row 4, which puts
    // "third" on row 5.
    const char* const lines[] = {"first line", "", "third", nullptr};
    h.console.then([&] {
        EXPECT_EQ(h.text_at(3, 2, 12), " first line ");
        EXPECT_EQ(h.text_at(5, 3, 5), "third");
        EXPECT_EQ(h.cell(3, 3).attr, FOCUS);
        // The panel covers rows 3 to 23 and columns 2 to 79. The cells just outside, at row 2 and
        // column 80, keep the attribute of the cleared screen.
        EXPECT_EQ(h.cell(23, 79).attr & 0xF0, FOCUS & 0xF0);
        EXPECT_EQ(h.cell(2, 2).attr, 0x07);
        EXPECT_EQ(h.cell(3, 80).attr, 0x07);
        EXPECT_EQ(h.text_at(25, 2, 11), "Hit any key");
    });
    h.console.key('q');
    EXPECT_EQ(show_text_page(3, lines, "Hit any key"), 'q');
    EXPECT_EQ(h.text_at(3, 2, 12), std::string(12, ' '));
    EXPECT_EQ(h.cell(3, 3).attr & 0xF0, SCREEN & 0xF0);
    EXPECT_EQ(h.cell(23, 79).attr & 0xF0, SCREEN & 0xF0);
}

TEST(ShowTextPage, EmptyListShowsAnEmptyPanel) {
    Headless h;
    init_video();
    const char* const lines[] = {nullptr};
    h.console.then([&] {
        // The size of the panel does not depend on the text: all 21 rows are coloured even without
        // a line to show.
        for (int row = 3; row <= 23; ++row) {
            EXPECT_EQ(h.text_at(row, 2, 78), std::string(78, ' ')) << row;
            EXPECT_EQ(h.cell(row, 2).attr & 0xF0, FOCUS & 0xF0) << row;
        }
    });
    h.console.key(KEY_ENTER);
    EXPECT_EQ(show_text_page(3, lines, "Hit any key"), KEY_ENTER);
}

}  // namespace

namespace {

TEST(Progress, IsDrawnOnlyWhenTheScreenIsPresented) {
    Headless h;
    init_video();
    show_message("Working...");
    // This label has 18 characters, so the box starts at 44 + 18 = 62.
    NumberBox box{11, 44, 7, 0, "%7ld", "# Records:        "};
    draw_number_box(box);
    for (int32_t n = 1; n <= 1000; ++n) {
        show_progress_message("Records written = ", n);
        show_progress_box(box, n);
    }
    // Nothing of the million draws a pass would make has been made yet.
    EXPECT_EQ(h.message(), "Working...");
    EXPECT_EQ(h.text_at(11, 62, 9), "         ");
    // A presentation draws the latest count, and keeps the text position.
    set_text_position(3, 7);
    present_screen();
    EXPECT_EQ(get_text_position().row, 3);
    EXPECT_EQ(get_text_position().col, 7);
    EXPECT_EQ(h.message(), "Records written = 1000");
    EXPECT_EQ(h.text_at(11, 62, 9), "    1000 ");
    // And what went to the terminal is that screen.
    std::string presented_row;
    for (int col = 0; col < SCREEN_COLS; ++col) {
        // A cell is two bytes, character before attribute, and rows count from 0 here, so row 25
        // starts at byte (SCREEN_ROWS - 1) * SCREEN_COLS * 2.
        presented_row += static_cast<char>(h.console.presented[static_cast<size_t>(((SCREEN_ROWS - 1) * SCREEN_COLS + col) * 2)]);
    }
    // The text starts in column 2, index 1; the label's 18 characters and the four digits make 22.
    EXPECT_EQ(presented_row.substr(1, 22), "Records written = 1000");
}

TEST(Progress, ALaterMessageReplacesAPendingOneAndTheEndDrawsWhatIsLeft) {
    Headless h;
    init_video();
    // This count is still pending when the next message comes, and is dropped; otherwise the
    // presentation would draw it over the diskette prompt.
    show_progress_message("Records written = ", 57);
    show_message("Insert next formatted diskette, Hit ENTER | ESC to skip");
    present_screen();
    EXPECT_EQ(h.message(), "Insert next formatted diskette, Hit ENTER | ESC to skip");
    show_progress_message("Records processed = ", 12);
    // Draws the pending count itself, without a presentation, and leaves nothing pending.
    end_progress();
    EXPECT_EQ(h.message(), "Records processed = 12");
    // Nothing is kept after the end: a later screen is never drawn over.
    show_message("ENTER to return to main menu | TAB to next choice");
    present_screen();
    EXPECT_EQ(h.message(), "ENTER to return to main menu | TAB to next choice");
}

}  // namespace
