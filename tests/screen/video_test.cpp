/*
 * Checks the drawing calls cell by cell on the 25 by 80 screen: text, repeats, filled rectangles,
 * frames and rules, and the set-up of mode, colours and cursor. The drawing calls share a current
 * position and current text and back colours, so the order in which a test sets these and draws
 * matters. Rows and columns count from 1. Cell checks read the screen straight after a draw, while
 * cursor checks come after present_screen.
 */
#include "screen/video.h"

#include <gtest/gtest.h>

#include "platform/terminal/console.h"
#include "platform/terminal/dos_colors.h"
#include "screen/widgets.h"
#include "support/headless.h"

namespace {

TEST(PutText, EmptyTextStoresNothingAndKeepsThePosition) {
    Headless h;
    set_text_position(7, 9);
    put_text("");
    EXPECT_EQ(h.row_text(7), std::string(80, ' '));
    EXPECT_EQ(get_text_position().row, 7);
    EXPECT_EQ(get_text_position().col, 9);
}

TEST(PutText, StopsAtTheLastCellOfTheScreen) {
    Headless h;
    set_text_color(0);
    set_back_color(7);
    set_text_position(25, 78);
    put_text("!");
    set_text_position(25, 79);
    // A and B take columns 79 and 80 and the other three characters are dropped, yet the column
    // moves on by all five: 79 + 5 = 84.
    put_text("ABCDE");
    EXPECT_EQ(h.text_at(25, 78, 3), "!AB");
    EXPECT_EQ(h.cell(25, 80).attr, 0x70);
    EXPECT_EQ(get_text_position().col, 84);
    // Nothing was wrapped round to the top of the buffer.
    EXPECT_EQ(h.text_at(1, 1, 3), "   ");
}

TEST(PutText, RunsOnIntoTheNextRow) {
    Headless h;
    set_text_position(3, 78);
    // Columns 78 to 80 take VWX, and YZ continue at column 1 of row 4 because the cells run on
    // from row to row.
    put_text("VWXYZ");
    EXPECT_EQ(h.text_at(3, 78, 3), "VWX");
    EXPECT_EQ(h.text_at(4, 1, 3), "YZ ");
}

TEST(PutText, StoresControlCharactersUnchanged) {
    Headless h;
    set_text_position(2, 1);
    // 0x0A is stored as a glyph like the others; taken as a line feed it would have moved the text
    // on to row 3.
    put_text("\x01\x0A\x1A\xFE");
    EXPECT_EQ(h.cell(2, 1).ch, 0x01);
    EXPECT_EQ(h.cell(2, 2).ch, 0x0A);
    EXPECT_EQ(h.cell(2, 3).ch, 0x1A);
    EXPECT_EQ(h.cell(2, 4).ch, 0xFE);
    EXPECT_EQ(h.text_at(3, 1, 2), "  ");
}

TEST(PutText, AttributeIsTextPlusSixteenTimesBackground) {
    Headless h;
    struct Case {
        int16_t text, back;
        uint8_t attr;
    };
    // For example 15 on 3 is 15 + 16 * 3 = 63, which is 0x3F.
    for (const Case c : {Case{15, 3, 0x3F}, Case{0, 7, 0x70}, Case{7, 0, 0x07}, Case{15, 4, 0x4F}}) {
        set_text_color(c.text);
        set_back_color(c.back);
        set_text_position(10, 10);
        put_text("x");
        EXPECT_EQ(h.cell(10, 10).attr, c.attr) << c.text << " on " << c.back;
    }
}

TEST(PutRepeat, WritesCountCopiesAndNothingForZero) {
    Headless h;
    set_text_position(5, 1);
    put_repeat('=', 0);
    EXPECT_EQ(get_text_position().col, 1);
    // Eighty copies fill row 5 and the last one goes to column 1 of row 6.
    put_repeat('=', 81);
    EXPECT_EQ(h.row_text(5), std::string(80, '='));
    EXPECT_EQ(h.text_at(6, 1, 2), "= ");
}

TEST(FillRect, BlanksTheRectangleInTheBackgroundOnly) {
    Headless h;
    set_text_position(4, 1);
    set_text_color(7);
    set_back_color(0);
    put_repeat('#', 80);
    set_text_color(14);
    // The arguments are top, bottom, left, right and back colour, with both ends included: row 4,
    // columns 3 to 5. The blanks take the current text colour 14, so their attribute is 14 + 16 *
    // 1.
    fill_rect(4, 4, 3, 5, 1);
    EXPECT_EQ(h.text_at(4, 1, 7), "##   ##");
    EXPECT_EQ(h.cell(4, 3).attr, 14 + 16);
    EXPECT_EQ(h.cell(4, 6).attr, 0x07);
}

TEST(FillRect, TopBelowBottomDrawsNothingButSetsTheBackground) {
    Headless h;
    set_back_color(0);
    fill_rect(10, 9, 1, 80, 4);
    // The back colour outlasts the call, so a later put_text draws on it even though no cell was
    // filled.
    EXPECT_EQ(get_back_color(), 4);
    EXPECT_EQ(h.cell(9, 1).attr, 0x07);
    EXPECT_EQ(h.cell(10, 1).attr, 0x07);
}

TEST(DrawBox, DrawsTheMainFrame) {
    Headless h;
    set_text_position(12, 40);
    put_text("inside");
    draw_box(1, 24, 1, 80, 15, 1);
    EXPECT_EQ(h.cell(1, 1).ch, 0xDA);
    EXPECT_EQ(h.cell(1, 80).ch, 0xBF);
    EXPECT_EQ(h.cell(24, 1).ch, 0xC0);
    EXPECT_EQ(h.cell(24, 80).ch, 0xD9);
    // The corners were checked above, so the edges run from 2 to 79 and from 2 to 23. The text put
    // inside beforehand shows that the frame leaves its interior alone.
    for (int col = 2; col <= 79; ++col) {
        EXPECT_EQ(h.cell(1, col).ch, 0xC4) << col;
        EXPECT_EQ(h.cell(24, col).ch, 0xC4) << col;
    }
    for (int row = 2; row <= 23; ++row) {
        EXPECT_EQ(h.cell(row, 1).ch, 0xB3) << row;
        EXPECT_EQ(h.cell(row, 80).ch, 0xB3) << row;
        EXPECT_EQ(h.cell(row, 1).attr, 0x1F);
    }
    EXPECT_EQ(h.text_at(12, 40, 6), "inside");
    EXPECT_EQ(h.cell(25, 1).ch, ' ');
}

TEST(DrawHline, DrawsTheRule) {
    Headless h;
    draw_hline(5, 2, 79, 15, 1);
    // Columns 1 and 80 stay blank, so the rule covers 2 to 79 with both ends included.
    EXPECT_EQ(h.cell(5, 1).ch, ' ');
    EXPECT_EQ(h.cell(5, 2).ch, 0xC4);
    EXPECT_EQ(h.cell(5, 79).ch, 0xC4);
    EXPECT_EQ(h.cell(5, 80).ch, ' ');
    EXPECT_EQ(h.cell(5, 40).attr, 0x1F);
}

TEST(InitVideo, ColourTerminalGetsTheColourScheme) {
    Headless h;
    init_video();
    EXPECT_EQ(text_mode, 3);
    EXPECT_EQ(colors.focus_back, 3);
    EXPECT_EQ(h.console.mode, 3);
    show_cursor();
    present_screen();
    EXPECT_TRUE(h.console.last_cursor.visible);
    // The cursor's lines go with the mode: 6 to 7 here in mode 3, 11 to 12 in mode 7.
    EXPECT_EQ(h.console.last_cursor.start_line, 6);
    EXPECT_EQ(h.console.last_cursor.end_line, 7);
    hide_cursor();
    present_screen();
    EXPECT_FALSE(h.console.last_cursor.visible);
}

TEST(InitVideo, WithoutColoursTheFocusedWidgetStandsOut) {
    Headless h;
    // Has to be set before init_video, which picks the mode and the colours from it.
    h.console.colour_terminal = false;
    init_video();
    EXPECT_EQ(text_mode, 7);
    EXPECT_EQ(h.console.mode, 7);
    char text[] = "Button";
    Button button{3, 6, 0, text};
    draw_button(button);
    // Drawn over the normal button in the same cells, so the focused look has to replace the plain
    // one completely.
    draw_button_focused(button);
    Button other{4, 6, 0, text};
    draw_button(other);
    // As a terminal without colours draws them: the others in reverse, the
    // focused one in bright normal video.
    const CellStyle focused = mono_style(h.cell(3, 7).attr);
    const CellStyle normal = mono_style(h.cell(4, 7).attr);
    EXPECT_TRUE(normal.reverse);
    EXPECT_FALSE(focused.reverse);
    EXPECT_TRUE(focused.bold);
    show_cursor();
    present_screen();
    EXPECT_EQ(h.console.last_cursor.start_line, 11);
    EXPECT_EQ(h.console.last_cursor.end_line, 12);
}

}  // namespace
