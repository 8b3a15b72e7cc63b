// The buffer in the terminal's window: the layout for each size, the
// too-small notice, and the cells a presentation has to send.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/terminal/cell_diff.h"
#include "platform/terminal/screen_fit.h"

namespace {

// The two limits stand apart: 80 columns are needed at any height, so 100 rows by 10 columns is
// still too small, and the row count then picks the layout. 25 rows or more give full, exactly 24
// give short_rows, 23 give too_small.
TEST(ScreenFit, LayoutForEachWindowSize) {
    struct Case {
        int rows;
        int cols;
        ScreenFit fit;
    };
    const Case cases[] = {
        {25, 80, ScreenFit::full},      {30, 100, ScreenFit::full},      {25, 200, ScreenFit::full},
        {24, 80, ScreenFit::short_rows}, {24, 132, ScreenFit::short_rows}, {23, 80, ScreenFit::too_small},
        {25, 79, ScreenFit::too_small}, {24, 79, ScreenFit::too_small},  {20, 60, ScreenFit::too_small},
        {0, 0, ScreenFit::too_small},   {100, 10, ScreenFit::too_small},
    };
    // Case holds rows first, while the message prints columns first, the order used in the notice:
    // the entry {24, 132} fails as "132x24".
    for (const Case& each : cases) EXPECT_EQ(screen_fit(each.rows, each.cols), each.fit) << each.cols << "x" << each.rows;
}

TEST(ScreenFit, RowsOnTheTerminalsLines) {
    // Full: row n on line n-1. Short: rows 1-23 as they are, row 25 on the
    // last line, row 24 not shown. Too small: none.
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        EXPECT_EQ(display_line(row, ScreenFit::full), row - 1) << row;
        EXPECT_EQ(display_line(row, ScreenFit::too_small), -1) << row;
        const int expected = row <= 23 ? row - 1 : row == 24 ? -1 : 23;
        EXPECT_EQ(display_line(row, ScreenFit::short_rows), expected) << row;
    }
    // A row off the screen gives -1, the same answer as a hidden row, so a caller needs one test
    // before it writes to a line.
    for (const int outside : {0, -1, 26}) {
        EXPECT_EQ(display_line(outside, ScreenFit::full), -1) << outside;
        EXPECT_EQ(display_line(outside, ScreenFit::short_rows), -1) << outside;
    }
}

// The notice as the lines of a window of that size.
std::vector<std::string> notice_lines(int rows, int cols) {
    TooSmallNotice notice{};
    lay_out_too_small_notice(rows, cols, notice);
    std::vector<std::string> lines;
    for (size_t i = 0; i < notice.count; ++i) {
        const NoticeWord& word = notice.words[i];
        // These checks hold each word inside the window whatever the case expects: lines and
        // columns count from 0, so the line must stay below rows, while the column just past the
        // word may equal cols.
        EXPECT_LT(word.line, rows);
        EXPECT_LE(word.col + static_cast<int>(word.length), cols);
        // A line is made when a word first lands on it, so a notice without words gives an empty
        // list. That is what the window of 0 rows expects.
        if (static_cast<size_t>(word.line) >= lines.size()) lines.resize(static_cast<size_t>(word.line) + 1);
        std::string& line = lines[static_cast<size_t>(word.line)];
        // The words carry no blanks of their own. After "TARVENO" the next word sits at column 8,
        // so the line is padded from 7 to 8 characters first; replace would throw if the column
        // lay past the end of the string.
        if (line.size() < static_cast<size_t>(word.col)) line.resize(static_cast<size_t>(word.col), ' ');
        line.replace(static_cast<size_t>(word.col), word.length, notice.text.data() + word.start, word.length);
    }
    return lines;
}

TEST(ScreenFit, TheNoticeNamesBothSizesAndWrapsWordByWord) {
    using Lines = std::vector<std::string>;
    struct Case {
        int rows;
        int cols;
        Lines lines;
    };
    // The whole text takes 59 columns and fits in 79. At 12 columns "window of at" and "least
    // 80x24;" fill a line exactly. Lines past the last row are dropped, as with 3 rows, and a word
    // wider than the window is cut, as "TARVENO" becomes "TARVE" at 5.
    const std::vector<Case> cases = {
        {20, 79, {"TARVENO needs a window of at least 80x24; this one is 79x20"}},
        {12, 30, {"TARVENO needs a window of at", "least 80x24; this one is 30x12"}},
        {10, 12, {"TARVENO", "needs a", "window of at", "least 80x24;", "this one is", "12x10"}},
        {3, 12, {"TARVENO", "needs a", "window of at"}},
        {2, 5, {"TARVE", "needs"}},
        {0, 40, {}},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(notice_lines(each.rows, each.cols), each.lines) << each.cols << "x" << each.rows;
    }
}

// ------------------------------------------------------------- cell diff

using Runs = std::vector<std::array<int, 3>>;

// The search position in from is carried from call to call until no run is left. The shown cells
// are passed as const, so asking changes nothing and the same runs come back until remember_shown
// is called.
Runs runs_of(const ShownCells& shown, const std::array<uint8_t, VIDEO_BUFFER_SIZE>& wanted) {
    Runs runs;
    int from = 0;
    CellRun run{};
    while (next_changed_run(shown, wanted.data(), from, run)) runs.push_back({run.row, run.col, run.length});
    return runs;
}

std::array<uint8_t, VIDEO_BUFFER_SIZE> blank_screen() {
    std::array<uint8_t, VIDEO_BUFFER_SIZE> cells{};
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    return cells;
}

void put(std::array<uint8_t, VIDEO_BUFFER_SIZE>& cells, int row, int col, uint8_t ch, uint8_t attr) {
    // Row and column count from 1, and a cell is two bytes, character then attribute. Row 3,
    // column 10 is at (2 * 80 + 9) * 2 = 338, its attribute at 339.
    const size_t at = (static_cast<size_t>(row - 1) * SCREEN_COLS + static_cast<size_t>(col - 1)) * 2;
    cells[at] = ch;
    cells[at + 1] = attr;
}

TEST(CellDiff, NothingKnownSendsEveryCellRowByRow) {
    ShownCells shown;
    const auto wanted = blank_screen();
    Runs all;
    // Even when the whole screen is sent, a run covers one row at most, so the expected list has
    // one full-width run for each row.
    for (int row = 1; row <= SCREEN_ROWS; ++row) all.push_back({row, 1, SCREEN_COLS});
    EXPECT_EQ(runs_of(shown, wanted), all);
    remember_shown(shown, wanted.data());
    EXPECT_EQ(runs_of(shown, wanted), Runs{});
    // A resize, a return from the shell, a new backend.
    forget_shown(shown);
    EXPECT_EQ(runs_of(shown, wanted), all);
}

TEST(CellDiff, OnlyTheCellsThatChangedInRunsAlongARow) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 4>> changes;  // row, col, character, attribute
        Runs runs;
    };
    const std::vector<Case> cases = {
        {"one character", {{3, 10, 'x', 0x07}}, {{3, 10, 1}}},
        {"one attribute", {{3, 10, ' ', 0x70}}, {{3, 10, 1}}},
        {"a word", {{5, 2, 'a', 7}, {5, 3, 'b', 7}, {5, 4, 'c', 7}}, {{5, 2, 3}}},
        {"two runs on a row", {{5, 2, 'a', 7}, {5, 4, 'c', 7}}, {{5, 2, 1}, {5, 4, 1}}},
        {"a run stops at the row's end", {{1, 80, 'a', 7}, {2, 1, 'b', 7}}, {{1, 80, 1}, {2, 1, 1}}},
        {"the first and the last cell", {{1, 1, 0xDA, 0x1F}, {25, 80, 0xD9, 0x1F}}, {{1, 1, 1}, {25, 80, 1}}},
        {"the same as shown", {{7, 7, ' ', 0x07}}, {}},
        {"a whole row", {}, {{12, 1, 80}}},
    };
    for (const Case& each : cases) {
        // Fresh shown cells for each case keep the changes of one case from showing up as
        // differences in the next.
        ShownCells shown;
        const auto before = blank_screen();
        remember_shown(shown, before.data());
        auto wanted = before;
        for (const auto& change : each.changes) {
            put(wanted, change[0], change[1], static_cast<uint8_t>(change[2]), static_cast<uint8_t>(change[3]));
        }
        // An empty list of changes stands for the whole-row case. The case with nothing to send
        // has to list a change that writes the values already there, or it would be taken for this
        // one.
        if (each.changes.empty()) {
            for (int col = 1; col <= SCREEN_COLS; ++col) put(wanted, 12, col, 0xC4, 0x1F);
        }
        EXPECT_EQ(runs_of(shown, wanted), each.runs) << each.name;
        remember_shown(shown, wanted.data());
        EXPECT_EQ(runs_of(shown, wanted), Runs{}) << each.name;
    }
}

}  // namespace
