/*
 * Runs the order form over a sample job in a headless console and compares its five pages with
 * what the job's values call for. A test draws the screen with start, fills a SendJob with
 * set_sample_job, changes what its case is about and calls run_form, which returns a snapshot of
 * each page. Checks read mainly these snapshots, because every new page replaces the one before it
 * on the console. Small builders compose the expected rows and number boxes, so columns and widths
 * are worked out in one place. The last tests check that the job is left unchanged and that the
 * form's file holds the same pages.
 */
#include "ui/order_form_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "job/job_files.h"
#include "job/job_record.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/terminal/console.h"
#include "platform/terminal/cp437.h"
#include "screen/backdrop.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "support/headless.h"

namespace {

// ------------------------------------------------------- the job shown

// Role, SOURCE field, position, length.
struct RoleSet {
    // The role is the index into the record's arrays. A field of 0 means that the job does not use
    // the role.
    int32_t role;
    int32_t field;
    int32_t position;
    int32_t length;
};

// The sample list's job after its analysis: every input role but Middle and
// Suffix, no return codes, ten records of 105 characters.
const std::vector<RoleSet> SAMPLE_ROLES{
    {ROLE_PREFIX, 1, 1, 3},      {ROLE_FIRST, 2, 4, 11},     {ROLE_LAST, 3, 15, 13},  {ROLE_COMPANY, 4, 28, 24},
    {ROLE_DELIVERY, 5, 52, 19},  {ROLE_SECONDARY, 6, 71, 9}, {ROLE_CITY, 7, 80, 10},  {ROLE_STATE, 8, 90, 2},
    {ROLE_ZIP, 9, 92, 10},       {ROLE_RECORD_ID, 10, 102, 4},
};

// Writes the listed roles and leaves the others alone, so a case can call it again after
// set_sample_job to replace single roles.
void set_roles(SendJob& send, const std::vector<RoleSet>& roles) {
    for (const RoleSet& r : roles) {
        send.record.field_number[static_cast<size_t>(r.role)] = r.field;
        // Position and length are set for input roles alone; a role past INPUT_ROLE_COUNT gets
        // just its field number.
        if (r.role <= INPUT_ROLE_COUNT) {
            send.record.position[static_cast<size_t>(r.role)] = r.position;
            send.record.length[static_cast<size_t>(r.role)] = r.length;
        }
    }
}

void set_sample_job(SendJob& send) {
    set_roles(send, SAMPLE_ROLES);
    send.record.source_field_count = 10;
    send.record.record_count = 10;
    // The sample roles lie end to end: each position plus its length is the next position, and
    // Record ID at 102 with length 4 ends at 105. Keep this total in step when a length in the
    // list changes.
    send.record.record_length = 105;
    send.target_drive = 'A';
    // The size is a code: 0 is 1.2M, 1 is 1.4M, 2 is 360K and 3 is 720K. With drive A, code 1 puts
    // the mark at 1.4MB on page 1.
    send.diskette_size = 1;
    std::snprintf(send.input_file_path, sizeof send.input_file_path, "a:\\sample.fix");
    send.diskettes_written = 1;
}

// ------------------------------------------------------- what was shown

// The screen as it stood when the form waited for a page's key.
struct Page {
    std::vector<Cell> cells;
    std::string message;

    // Rows and columns count from 1, as on the console: (1,1) is index 0, (2,1) is index 80 and
    // (25,80) is index 1999, the last one.
    Cell cell(int row, int col) const { return cells[static_cast<size_t>((row - 1) * 80 + col - 1)]; }
    // Gives the raw code page 437 bytes, one to a column, so frame characters compare directly
    // with the constants TL to VT.
    std::string text_at(int row, int col, int length) const {
        std::string text;
        for (int i = 0; i < length; ++i) text += static_cast<char>(cell(row, col + i).ch);
        return text;
    }
    std::string screen() const {
        std::string all;
        for (int row = 1; row <= 25; ++row) all += text_at(row, 1, 80) + "\n";
        return all;
    }
};

// The cells go in row by row, 80 to a row, which is the order Page::cell counts on.
Page snapshot(const Headless& h) {
    Page page;
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) page.cells.push_back(h.cell(row, col));
    }
    page.message = h.message();
    return page;
}

// The main screen with its work area full of an earlier screen's text, so
// that a page that does not blank it shows.
void start(Headless&) {
    // The video state is set up first, as everything after it draws on the screen or sets its
    // colours.
    init_video();
    redraw_main_screen();
    set_text_color(colors.label_text);
    set_back_color(colors.screen_back);
    for (int16_t row = WORK_AREA_TOP; row <= WORK_AREA_BOTTOM; ++row) {
        set_text_position(row, WORK_AREA_LEFT);
        // The + 1 takes in both edge columns, so no cell of the row is left without the filler.
        put_repeat('Z', WORK_AREA_RIGHT - WORK_AREA_LEFT + 1);
    }
}

// Runs the form with these keys, one a page; the pages it showed.
std::vector<Page> run_form(Headless& h, const SendJob& send, const std::vector<int16_t>& keys) {
    std::vector<Page> pages;
    for (const int16_t key : keys) {
        // The snapshot is queued ahead of its key, so it is taken while the form still waits and
        // the page is whole. A key the form never asks for adds no page, which is why callers
        // check the number of pages before they index them.
        h.console.then([&h, &pages] { pages.push_back(snapshot(h)); });
        h.console.key(key);
    }
    OrderFormScreen form;
    form.show(send);
    return pages;
}

const std::vector<int16_t> FIVE_KEYS{KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER};

// The text colour fills the low four bits and the background the bits above: text 15 on background
// 1 gives 31, or 0x1F.
int attr(int16_t text, int16_t back) { return text + 16 * back; }

// A row of the work area (columns 2 to 79): blanks with texts at columns.
std::string work_row(std::initializer_list<std::pair<int, std::string>> texts) {
    // Column 2 is index 0, so a text at column 8 starts at index 6. Each text replaces as many
    // blanks as it has characters, which keeps the row at 78 as long as the text ends by column
    // 79. Where texts overlap, the later one wins.
    std::string row(78, ' ');
    for (const auto& [col, text] : texts) row.replace(static_cast<size_t>(col - 2), text.size(), text);
    return row;
}

std::string repeat(char ch, int count) { return std::string(static_cast<size_t>(count), ch); }

// A number box of width w as drawn: a blank, the value right-aligned (or
// blanks for 0), a blank.
std::string box(long value, int width) {
    // For 0 the text stays empty and the resize fills it with blanks. For example, box(10, 7) is
    // nine characters: a blank, five blanks of padding, 10 and a closing blank. A value wider than
    // the box would be cut at the right by the resize.
    char text[32] = "";
    if (value > 0) std::snprintf(text, sizeof text, "%*ld", width, value);
    std::string shown = text;
    shown.resize(static_cast<size_t>(width), ' ');
    return " " + shown + " ";
}

// A layout line's two boxes, columns 45 to 74.
std::string layout_boxes(long position, long length) {
    // The parts are 10 + 5 + 2 + 8 + 5 = 30 characters, so from column 45 the number boxes cover
    // columns 55 to 59 and 70 to 74.
    return "Position: " + box(position, 3) + "  " + "Length: " + box(length, 3);
}

// The kernel's release as the kernel itself gives it ("6.1.0-18-amd64"),
// cut after the minor number.
std::string version_text() {
    // The expected version is read from the machine that runs the test, so page 1 is not tied to
    // one kernel.
    std::ifstream in("/proc/sys/kernel/osrelease");
    std::string release;
    std::getline(in, release);
    EXPECT_FALSE(release.empty());
    const size_t point = release.find('.');
    // In "6.1.0-18-amd64" the first point is at index 1 and the search from index 2 stops at the
    // second point, index 3, which leaves "6.1". If only digits follow the first point, the search
    // finds nothing and the whole text is kept. The second cut limits the result to six
    // characters.
    const size_t end = release.find_first_not_of("0123456789", point + 1);
    return release.substr(0, end).substr(0, 6);
}

// The single-line frame characters of code page 437. Each is one byte, so a frame piece takes as
// many string positions as screen columns.
const char TL = '\xDA', TR = '\xBF', BL = '\xC0', BR = '\xD9', HZ = '\xC4', VT = '\xB3';

// ------------------------------------------------------- the pages

TEST(OrderForm, ShowsTheFivePagesOfTheSampleJob) {
    Headless h;
    SendJob send;
    start(h);
    set_sample_job(send);
    const std::vector<Page> pages = run_form(h, send, FIVE_KEYS);
    // Stops the test here if a page is missing, since the loop below indexes all five.
    ASSERT_EQ(pages.size(), 5u);

    const std::string version = version_text();
    using Rows = std::vector<std::pair<int, std::string>>;
    // Each entry pairs a screen row with its full expected text, using the sample job's numbers.
    // The quantity on page 3 is worked out by the form: ten records make 4700 bytes, less than one
    // 1.4M diskette, so 0 plus 1 gives 1.
    const Rows expected[5] = {
        {
            {7, work_row({{8, "INPUT MEDIA"}})},
            {9, work_row({{8, "[X] IBM PC/XT/AT/PS2/PS1 & Compatible Diskettes:"}})},
            {10, work_row({{8, TL + repeat(HZ, 36) + TR}})},
            {11, work_row({{8, std::string(1, VT)}, {10, "Size: 3 1/2\"  [ ] 720K  [X] 1.4MB"}, {45, std::string(1, VT)}})},
            {12, work_row({{8, std::string(1, VT)}, {10, "Size: 5 1/4\"  [ ] 360K  [ ] 1.2MB"}, {45, std::string(1, VT)}})},
            {13, work_row({{8, BL + repeat(HZ, 36) + BR}})},
            {15, work_row({{8, TL + repeat(HZ, 67) + TR}})},
            {16, work_row({{8, std::string(1, VT)},
                           {10, "Operating System: [X] MS-DOS  [ ] PC-DOS  [ ] Unix  Version: " + version},
                           {76, std::string(1, VT)}})},
            {17, work_row({{8, VT + repeat(HZ, 67) + VT}})},
            {18, work_row({{8, std::string(1, VT)},
                           {10, "Mode: [X] Copy  [ ] Backup  [ ] TAR      Code Structure [X] ASCII"},
                           {76, std::string(1, VT)}})},
            {19, work_row({{8, BL + repeat(HZ, 67) + BR}})},
        },
        {
            {7, work_row({{8, "INPUT FILE INFORMATION"}})},
            {9, work_row({{8, "1. Number of Input Diskettes: " + box(1, 3)}})},
            {11, work_row({{8, "2. Input File Name: "}, {29, " sample.fix   "}})},
            {13, work_row({{8, "3. File Type: [X] Text (ASCII or EBCDIC)  [ ] dBase III"}})},
            {15, work_row({{8, "4. Record Length:            " + box(105, 4)}})},
            {17, work_row({{8, "5. Number of Records:     " + box(10, 7)}})},
        },
        {
            {7, work_row({{3, "OUTPUT OPTIONS"}})},
            {9, work_row({{3, "1. NCOA Processing w/ZIP+4 (includes CASS form 3553)       [X] Yes [ ] No"}})},
            {11, work_row({{3, "2. Optional Carrier Route Codes for Standardized Records   [ ] Yes [X] No"}})},
            {13, work_row({{3, "3. Optional Nixie Elimination Footnotes                    [ ] Yes [X] No"}})},
            {15, work_row({{3, "4. Output diskettes provided by you?           [?] Yes [?] No  Qty: " + box(1, 3)}})},
            {17, work_row({{3, "5. Optional additional reports:"}})},
            {18, work_row({{3, "     List of NCOA Address Changes                          [?] Yes [?] No"}})},
            {19, work_row({{3, "     List of ZIP+4 non matches                             [?] Yes [?] No"}})},
            {20, work_row({{3, "     List of NCOA Address Changes and ZIP+4 non matches    [?] Yes [?] No"}})},
        },
        {
            {7, work_row({{3, "INPUT LAYOUT"}})},
            {9, work_row({{3, "1a. Location of PERSONAL NAME Field:"}, {45, layout_boxes(0, 0)}})},
            {10, work_row({{3, "    If all in one, is [ ] first name first, or  [ ] last name first"}})},
            {11, work_row({{3, "    If delimited, what is the delimiter? [ ] Semicolon [ ] Comma [ ] Other__"}})},
            {13, work_row({{3, "1b. Location of PREFIX Field:"}, {45, layout_boxes(1, 3)}})},
            {14, work_row({{3, "    Location of FIRST NAME Field:"}, {45, layout_boxes(4, 11)}})},
            {15, work_row({{3, "    Location of MIDDLE NAME Field:"}, {45, layout_boxes(0, 0)}})},
            {16, work_row({{3, "    Location of LAST NAME Field:"}, {45, layout_boxes(15, 13)}})},
            {17, work_row({{3, "    Location of SUFFIX Field:"}, {45, layout_boxes(0, 0)}})},
            {19, work_row({{3, "1c. Location of COMPANY NAME Field:"}, {45, layout_boxes(28, 24)}})},
        },
        {
            {7, work_row({{3, "INPUT LAYOUT (Continued)"}})},
            {9, work_row({{3, "2. Location of DELIVERY ADDRESS Field:"}, {45, layout_boxes(52, 19)}})},
            {11, work_row({{3, "3. Does file contain SECONDARY ADDRESS Field?   [X] Yes  [ ] No "}})},
            {12, work_row({{3, "   Location of SECONDARY ADDRESS Field:"}, {45, layout_boxes(71, 9)}})},
            {14, work_row({{3, "4. Location of CITY Field:"}, {45, layout_boxes(80, 10)}})},
            {16, work_row({{3, "5. Location of STATE Field:"}, {45, layout_boxes(90, 2)}})},
            {18, work_row({{3, "6. Location of ZIP CODE/ZIP+4 CODE Field:"}, {45, layout_boxes(92, 10)}})},
            {20, work_row({{3, "7. Location of RECORD ID:"}, {45, layout_boxes(102, 4)}})},
            {22, work_row({{3, "8. Record delimiter: [X] Carriage Return & Line Feed..."}})},
        },
    };
    for (size_t p = 0; p < 5; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const Page& page = pages[p];
        EXPECT_EQ(page.message, "Hit any key");
        // Row 25 is the message line, and the prompt there is in the alert colours.
        EXPECT_EQ(page.cell(25, 2).attr, attr(colors.alert_text, colors.alert_back));
        // Every row of the work area: the page's own rows, all others blank.
        for (int row = WORK_AREA_TOP; row <= WORK_AREA_BOTTOM; ++row) {
            std::string want = work_row({});
            for (const auto& [r, text] : expected[p]) {
                if (r == row) want = text;
            }
            EXPECT_EQ(page.text_at(row, 2, 78), want) << "row " << row << "\n" << page.screen();
        }
        // The heading is bright, the labels are not; the frame stays round the work area.
        const int heading_col = p < 2 ? 8 : 3;
        // The first two pages start their text at column 8, the other three at column 3.
        EXPECT_EQ(page.cell(7, heading_col).attr, attr(colors.label_bright_text, colors.screen_back));
        // Entry 1 is the first row below the heading. Four columns in, the check is past a leading
        // "[X] " or "1a. " and lands on plain label text; on page 1 the mark itself is bright and
        // would not match.
        EXPECT_EQ(page.cell(expected[p][1].first, heading_col + 4).attr, attr(colors.label_text, colors.screen_back));
        // Compares each page's top row with the one still on the console after the form has
        // returned.
        EXPECT_EQ(page.text_at(1, 1, 80), h.text_at(1, 1, 80));
    }
    // Frames and rule of page 1, the version, and the boxes' colours.
    const int frame = attr(colors.frame_text, colors.screen_back);
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{{10, 8}, {13, 45}, {15, 76}, {17, 40}, {19, 8}}) {
        EXPECT_EQ(pages[0].cell(row, col).attr, frame) << row << "," << col;
    }
    // The text on this row starts at column 10 and has 61 characters before the version, which
    // puts its first character at column 71.
    EXPECT_EQ(pages[0].cell(16, 71).attr, attr(colors.label_bright_text, colors.screen_back));
    const int field = attr(colors.field_text, colors.field_back);
    // Pages count from 0 here, as indexes into the snapshots. Most of these points are the edges
    // of a box, because its blanks carry the field colour too: on page 2 the diskette count covers
    // columns 38 to 42, three digits and a blank on each side.
    for (const auto& [p, row, col] : std::vector<std::tuple<size_t, int, int>>{
             {1, 9, 38}, {1, 9, 42}, {1, 11, 29}, {1, 11, 42}, {1, 17, 34}, {2, 15, 71}, {2, 15, 75},
             {3, 9, 55}, {3, 9, 59}, {3, 9, 70}, {3, 9, 74}, {4, 20, 56}}) {
        EXPECT_EQ(pages[p].cell(row, col).attr, field) << "page " << p + 1 << " " << row << "," << col;
    }
}

// ------------------------------------------------------- marks

// A box on a page: "X", "?" or " " (no mark) between its brackets.
struct Box {
    size_t page;  // 1 to 5
    int row;
    int col;  // of the mark: label column + offset + 1
    char mark;
};

// The change is applied on top of the sample job, so a case states only what differs from it. Just
// the listed boxes are checked; the others on the page may hold anything.
struct MarkCase {
    const char* what;
    std::function<void(SendJob&)> change;  // to the sample job
    std::vector<Box> boxes;
};

// The four size boxes: 720K, 1.4MB, 360K, 1.2MB.
std::vector<Box> sizes(char k720, char k1440, char k360, char k1200) {
    // The size rows start at column 10 and the first bracket comes 14 characters later, at 24, so
    // its mark is at 25. The second box follows 10 columns on, at 35.
    return {{1, 11, 25, k720}, {1, 11, 35, k1440}, {1, 12, 25, k360}, {1, 12, 35, k1200}};
}

std::vector<MarkCase> mark_cases() {
    // Expected marks for each choice the form makes. The size codes run 1.2M, 1.4M, 360K, 720K,
    // while the arguments of sizes follow the screen: 720K, 1.4MB, 360K, 1.2MB. Code 0 therefore
    // sets the last argument and code 3 the first.
    std::vector<MarkCase> cases{
        {"drive A, 1.2M", [](SendJob& send) { send.diskette_size = 0; }, sizes(' ', ' ', ' ', 'X')},
        {"drive A, 1.4M", [](SendJob& send) { send.diskette_size = 1; }, sizes(' ', 'X', ' ', ' ')},
        {"drive B, 360K", [](SendJob& send) { send.target_drive = 'B'; send.diskette_size = 2; }, sizes(' ', ' ', 'X', ' ')},
        {"drive A, 720K", [](SendJob& send) { send.diskette_size = 3; }, sizes('X', ' ', ' ', ' ')},
        {"Carrier Route at field 14",
         [](SendJob& send) { send.record.field_number[ROLE_CARRIER_ROUTE] = 14; },
         {{3, 11, 63, 'X'}, {3, 11, 71, ' '}}},
        {"Carrier Route at 0", [](SendJob& send) { send.record.field_number[ROLE_CARRIER_ROUTE] = 0; }, {{3, 11, 63, ' '}, {3, 11, 71, 'X'}}},
        {"only Nixie Footnotes", [](SendJob& send) { send.record.field_number[ROLE_NIXIE_FOOTNOTES] = 12; },
         {{3, 13, 63, 'X'}, {3, 13, 71, ' '}}},
        {"only Nixie Flag", [](SendJob& send) { send.record.field_number[ROLE_NIXIE_FLAG] = 11; }, {{3, 13, 63, 'X'}, {3, 13, 71, ' '}}},
        {"no Nixie roles", [](SendJob&) {}, {{3, 13, 63, ' '}, {3, 13, 71, 'X'}}},
        {"the questions only the user can answer", [](SendJob&) {},
         {{3, 15, 51, '?'}, {3, 15, 59, '?'}, {3, 18, 63, '?'}, {3, 18, 71, '?'}, {3, 19, 63, '?'}, {3, 19, 71, '?'},
          {3, 20, 63, '?'}, {3, 20, 71, '?'}}},
        {"First and Last or Both", [](SendJob&) {},
         {{4, 10, 26, ' '}, {4, 10, 52, ' '}, {4, 11, 45, ' '}, {4, 11, 59, ' '}, {4, 11, 69, ' '}}},
        {"all-in-one name after the analysis",
         [](SendJob& send) {
             // Without a First field the name is all in one. Last still has position 15 and length
             // 13, which shows that the analysis is done, so the form asks about the name's order
             // and delimiter with question marks.
             send.record.field_number[ROLE_FIRST] = 0;
             send.record.position[ROLE_FIRST] = 0;
             send.record.length[ROLE_FIRST] = 0;
         },
         {{4, 10, 26, '?'}, {4, 10, 52, '?'}, {4, 11, 45, '?'}, {4, 11, 59, '?'}, {4, 11, 69, '?'}}},
        {"all-in-one name before any analysis",
         [](SendJob& send) {
             // The same all-in-one name, but with no position or length in any input role, as in a
             // job that has not been analysed. The boxes then stay empty instead of asking.
             send.record.field_number[ROLE_FIRST] = 0;
             for (int32_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
                 send.record.position[static_cast<size_t>(role)] = 0;
                 send.record.length[static_cast<size_t>(role)] = 0;
             }
         },
         {{4, 10, 26, ' '}, {4, 10, 52, ' '}, {4, 11, 45, ' '}, {4, 11, 59, ' '}, {4, 11, 69, ' '}}},
        {"a Secondary Addr field", [](SendJob&) {}, {{5, 11, 52, 'X'}, {5, 11, 61, ' '}}},
        {"no Secondary Addr field", [](SendJob& send) { send.record.field_number[ROLE_SECONDARY] = 0; },
         {{5, 11, 52, ' '}, {5, 11, 61, 'X'}}},
        {"the marks every job gets", [](SendJob&) {},
         {{1, 9, 9, 'X'}, {1, 16, 29, 'X'}, {1, 16, 41, ' '}, {1, 16, 53, ' '}, {1, 18, 17, 'X'}, {1, 18, 27, ' '},
          {2, 13, 23, 'X'}, {2, 13, 51, ' '}, {5, 22, 25, 'X'}}},
    };
    // Any other drive: neither size row, whatever the size.
    for (int16_t size = 0; size < 4; ++size) {
        // The size is captured by value, since the change runs long after this loop variable is
        // gone.
        cases.push_back({"drive C", [size](SendJob& send) {
                             send.target_drive = 'C';
                             send.diskette_size = size;
                         },
                         sizes(' ', ' ', ' ', ' ')});
    }
    cases.push_back({"drive H, 720K", [](SendJob& send) {
                         send.target_drive = 'H';
                         send.diskette_size = 3;
                     },
                     sizes(' ', ' ', ' ', ' ')});
    return cases;
}

TEST(OrderForm, MarksTheBoxesTheJobDecidesAndAsksTheOthers) {
    for (const MarkCase& c : mark_cases()) {
        SCOPED_TRACE(c.what);
        // Every case gets its own console and job, so neither keys nor marks carry over from the
        // case before.
        Headless h;
        SendJob send;
        start(h);
        set_sample_job(send);
        c.change(send);
        const std::vector<Page> pages = run_form(h, send, FIVE_KEYS);
        ASSERT_EQ(pages.size(), 5u);
        for (const Box& b : c.boxes) {
            // Box counts pages from 1 and the vector from 0.
            const Page& page = pages[b.page - 1];
            const std::string where = "page " + std::to_string(b.page) + " " + std::to_string(b.row) + "," +
                                      std::to_string(b.col);
            // Reading from one column before the mark takes in both brackets, so a box that is
            // shifted by a column fails as well.
            EXPECT_EQ(page.text_at(b.row, b.col - 1, 3), std::string("[") + b.mark + "]") << where;
            // A blank mark shows no text colour, so the bright colour is checked for X and
            // question marks only.
            if (b.mark != ' ') {
                EXPECT_EQ(page.cell(b.row, b.col).attr, attr(colors.label_bright_text, colors.screen_back)) << where;
            }
        }
    }
}

// ------------------------------------------------------- numbers

TEST(OrderForm, TheOutputDiskettesAreCountedFromTheRecordsIn64Bits) {
    // The quantity is 470 bytes a record, divided by the diskette's capacity and rounded down,
    // plus 1. The 1 is added even when the division comes out exactly, as in the 941 case, and no
    // records still give 1.
    struct Case {
        int32_t records;
        int16_t size;
        char drive;
        // These are a blank, three digits and a blank. A four-digit quantity takes the place of
        // the closing blank, as in " 1621", so the texts are written out here instead of built
        // with box, which would cut them.
        std::string shown;  // columns 71 to 75
    };
    const Case cases[] = {
        {1000, 1, 'A', "   1 "},   // 470000 / 1449984 = 0, plus 1
        {10000, 2, 'A', "  13 "},  // 4700000 / 362496 = 12, plus 1
        {0, 0, 'A', "   1 "},
        {10000, 2, 'C', "  13 "},     // whatever the drive
        {1449984, 3, 'B', " 941 "},   // 681492480 / 724992 = 940 exactly, plus 1
        // Past 2^31 bytes, where a 32-bit product would wrap.
        {5000000, 1, 'A', " 1621"},  // 2350000000 / 1449984 = 1620, plus 1
        {5000000, 2, 'A', " 6483"},  // 2350000000 / 362496 = 6482, plus 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, size " + std::to_string(c.size) + ", drive " + c.drive);
        Headless h;
        SendJob send;
        start(h);
        set_sample_job(send);
        send.record.record_count = c.records;
        send.diskette_size = c.size;
        send.target_drive = c.drive;
        // The quantity is on page 3, so Esc there ends the form with three snapshots.
        const std::vector<Page> pages = run_form(h, send, {KEY_ENTER, KEY_ENTER, KEY_ESC});
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[2].text_at(15, 71, 5), c.shown);
        EXPECT_EQ(pages[2].text_at(15, 66, 5), "Qty: ");
    }
}

// ------------------------------------------------------- layout lines

TEST(OrderForm, ShowsThePositionAndLengthOfEachRoleOrEmptyBoxes) {
    struct Line {
        size_t page;
        int row;
        long position;
        long length;
    };
    struct Case {
        const char* what;
        std::function<void(SendJob&)> change;
        std::vector<Line> lines;
    };
    // Each case lists only the lines it affects, and a 0 stands for an empty box. Position and
    // length are judged apart: the Middle role at position 15 with length 0 shows 15 in the first
    // box and nothing in the second.
    const Case cases[] = {
        {"First and Last or Both on their own lines", [](SendJob&) {},
         {{4, 9, 0, 0}, {4, 14, 4, 11}, {4, 16, 15, 13}}},
        {"the whole name in Last or Both",
         [](SendJob& send) {
             // With no First field, Last holds the whole name. Its 1 and 30 are then expected on
             // the PERSONAL NAME line, row 9, and its own line, row 16, has empty boxes.
             set_roles(send, {{ROLE_PREFIX, 0, 0, 0}, {ROLE_FIRST, 0, 0, 0}, {ROLE_LAST, 3, 1, 30}});
         },
         {{4, 9, 1, 30}, {4, 13, 0, 0}, {4, 14, 0, 0}, {4, 16, 0, 0}}},
        {"the whole name before any analysis",
         [](SendJob& send) { set_roles(send, {{ROLE_FIRST, 0, 0, 0}, {ROLE_LAST, 3, 0, 0}}); },
         {{4, 9, 0, 0}, {4, 16, 0, 0}}},
        {"a used role of length 0", [](SendJob& send) { set_roles(send, {{ROLE_MIDDLE, 2, 15, 0}}); }, {{4, 15, 15, 0}}},
        {"no Secondary Addr", [](SendJob& send) { set_roles(send, {{ROLE_SECONDARY, 0, 0, 0}}); }, {{5, 12, 0, 0}, {5, 9, 52, 19}}},
        {"no Record ID", [](SendJob& send) { set_roles(send, {{ROLE_RECORD_ID, 0, 0, 0}}); }, {{5, 20, 0, 0}, {5, 18, 92, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        SendJob send;
        start(h);
        set_sample_job(send);
        c.change(send);
        const std::vector<Page> pages = run_form(h, send, FIVE_KEYS);
        ASSERT_EQ(pages.size(), 5u);
        for (const Line& line : c.lines) {
            // Thirty columns from column 45 take in both captions and both boxes, so a number in
            // the wrong box fails too.
            EXPECT_EQ(pages[line.page - 1].text_at(line.row, 45, 30), layout_boxes(line.position, line.length))
                << "page " << line.page << " row " << line.row;
        }
    }
}

// ------------------------------------------------------- page 2

TEST(OrderForm, ShowsTheInputFileNameWithoutDriveAndDirectory) {
    struct Case {
        const char* path;
        std::string shown;  // the 12-character button, columns 30 to 41
    };
    // The name starts after the last backslash or, as in "b:input.fix", after the drive's colon.
    // Twelve characters hold a full DOS name, eight, a point and three; "membership-2024.fix" is
    // longer and keeps its first twelve, "membership-2".
    const Case cases[] = {
        {"A:\\JOBS\\MAILING.FIX", "MAILING.FIX "},
        {"a:\\sample.fix", "sample.fix  "},
        {"c:\\lists\\nh\\members.fix", "members.fix "},
        {"b:input.fix", "input.fix   "},
        {"h:\\noext", "noext       "},
        {"", "            "},
        // Longer than a DOS name: cut to the box.
        {"c:\\lists\\membership-2024.fix", "membership-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Headless h;
        SendJob send;
        start(h);
        set_sample_job(send);
        std::snprintf(send.input_file_path, sizeof send.input_file_path, "%s", c.path);
        const std::vector<Page> pages = run_form(h, send, {KEY_ENTER, KEY_ESC});
        ASSERT_EQ(pages.size(), 2u);
        // The twelve characters have a blank on each side, which makes the button 14 columns wide,
        // from 29 to 42.
        EXPECT_EQ(pages[1].text_at(11, 29, 14), " " + c.shown + " ");
        // The two columns past the button must stay blank, so a long name cannot spill over its
        // edge.
        EXPECT_EQ(pages[1].text_at(11, 43, 2), "  ");
        // The path itself is left as it was typed.
        EXPECT_STREQ(send.input_file_path, c.path);
    }
}

// The larger values fill their boxes: 1234 takes all four digits of the record length and 9999999
// all seven of the record count.
TEST(OrderForm, ShowsTheDiskettesRecordLengthAndRecordCount) {
    struct Case {
        int32_t diskettes;
        int32_t record_length;
        int32_t records;
    };
    // A value of 0 shows an empty box.
    const Case cases[] = {{1, 105, 10}, {0, 0, 0}, {12, 1234, 4500000}, {3, 33, 9999999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.diskettes) + " diskettes, length " + std::to_string(c.record_length));
        Headless h;
        SendJob send;
        start(h);
        set_sample_job(send);
        send.diskettes_written = c.diskettes;
        send.record.record_length = c.record_length;
        send.record.record_count = c.records;
        const std::vector<Page> pages = run_form(h, send, {KEY_ENTER, KEY_ESC});
        ASSERT_EQ(pages.size(), 2u);
        // Each length read is the box's width plus its two blanks: 5 for three digits, 6 for four
        // and 9 for seven.
        EXPECT_EQ(pages[1].text_at(9, 38, 5), box(c.diskettes, 3));
        EXPECT_EQ(pages[1].text_at(15, 37, 6), box(c.record_length, 4));
        EXPECT_EQ(pages[1].text_at(17, 34, 9), box(c.records, 7));
    }
}

// ------------------------------------------------------- keys

TEST(OrderForm, EscAfterAnyPageEndsTheFormAndAnyKeyAfterPageFiveReturns) {
    const std::string headings[] = {"INPUT MEDIA", "INPUT FILE INFORMATION", "OUTPUT OPTIONS", "INPUT LAYOUT",
                                    "INPUT LAYOUT (Continued)"};
    struct Case {
        std::vector<int16_t> keys;
    };
    // Esc is the only key here that ends the form early; letters, Tab, Space and the arrows all
    // lead to the next page. The last two cases end on page 5 with a key other than Esc, and the
    // form returns all the same.
    const Case cases[] = {
        {{KEY_ESC}},
        {{KEY_ENTER, KEY_ESC}},
        {{'x', KEY_TAB, KEY_ESC}},
        {{KEY_SPACE, KEY_SHIFT_TAB, KEY_DOWN, KEY_ESC}},
        {{KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC}},
        {{KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, 'q'}},
        {{KEY_TAB, KEY_TAB, KEY_SHIFT_TAB, KEY_TAB, KEY_LEFT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys.size()) + " keys");
        Headless h;
        SendJob send;
        start(h);
        set_sample_job(send);
        // The form asks for no key beyond the last: the script would run out.
        const std::vector<Page> pages = run_form(h, send, c.keys);
        ASSERT_EQ(pages.size(), c.keys.size());
        // The number of keys read shows that the form took one key a page and did not wait for
        // another before it returned.
        EXPECT_EQ(h.console.keys_read, static_cast<long>(c.keys.size()));
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].text_at(7, p < 2 ? 8 : 3, static_cast<int>(headings[p].size())), headings[p]);
            EXPECT_EQ(pages[p].message, "Hit any key");
        }
        // What the form leaves is its last page, for the caller to draw over.
        const size_t last = pages.size() - 1;
        EXPECT_EQ(h.text_at(7, last < 2 ? 8 : 3, static_cast<int>(headings[last].size())), headings[last]);
        // The page stays on the screen but its prompt is gone.
        EXPECT_EQ(h.message(), "");
    }
}

// ------------------------------------------------------- nothing changes

TEST(OrderForm, LeavesTheJobAndTheSendValuesAsTheyWere) {
    Headless h;
    SendJob send;
    start(h);
    set_sample_job(send);
    // The job gets values in members that the sample leaves alone, such as the source line, the
    // record fields and the field widths, so that a change to any of them would show.
    send.record.field_number[ROLE_CARRIER_ROUTE] = 11;
    send.record.field_number[ROLE_NIXIE_FLAG] = 12;
    send.record.zip5_only = 1;
    send.record.record_number = 4;
    send.record.record_field_count = 10;
    std::snprintf(send.record.source_line.data(), send.record.source_line.size(), "Ms,Harriet,Quill,,\"14 Larkspur Lane\"");
    std::snprintf(send.record.record_fields.slot[2].data(), FIELD_TEXT_MAX + 1, "Harriet");
    for (size_t f = 1; f <= 10; ++f) send.record.field_width[f] = static_cast<int16_t>(f * 3);
    send.diskette_size = 3;
    std::snprintf(send.input_file_path, sizeof send.input_file_path, "A:\\JOBS\\MAILING.FIX");

    // The whole record is kept as bytes, which covers its members without naming them. The same
    // object is compared with its own earlier bytes, so padding between members does not matter.
    std::vector<unsigned char> before(sizeof send.record);
    std::memcpy(before.data(), &send.record, sizeof send.record);
    // These members lie outside the record, so the byte copy misses them and each needs its own
    // copy.
    const std::string path_before = send.input_file_path;
    const char drive_before = send.target_drive;
    const int16_t size_before = send.diskette_size;
    const int32_t diskettes_before = send.diskettes_written;

    // All five pages have to be shown before the comparison, or the code of a later page would go
    // untested.
    ASSERT_EQ(run_form(h, send, FIVE_KEYS).size(), 5u);
    EXPECT_EQ(std::memcmp(before.data(), &send.record, sizeof send.record), 0);
    EXPECT_EQ(send.input_file_path, path_before);
    EXPECT_EQ(send.target_drive, drive_before);
    EXPECT_EQ(send.diskette_size, size_before);
    EXPECT_EQ(send.diskettes_written, diskettes_before);
}

// ------------------------------------------------------- the form's file

// A screen row's work area as the form's file holds it: a blank for the
// frame's column, the cells in UTF-8 as the terminal shows them, no blanks
// at the end.
std::string file_line(const Page& page, int row) {
    // The blank stands for screen column 1, where the frame is, so text keeps the same column in
    // the file as on the screen.
    std::vector<uint8_t> cells{' '};
    for (int col = WORK_AREA_LEFT; col <= WORK_AREA_RIGHT; ++col) cells.push_back(page.cell(row, col).ch);
    // The frame characters take three bytes each in UTF-8, so a line's length in bytes is not its
    // width on the screen.
    return cp437_utf8(cells.data(), cells.size());
}

TEST(OrderForm, TheFileBesideTheSourceHoldsTheFivePagesCellForCellAsShown) {
    // The cases differ in what the pages show, and the expected file is built from the snapshots
    // of the same run. The test thus ties the file to the screen, whatever the pages say.
    struct Case {
        const char* what;
        std::function<void(SendJob&)> change;
    };
    const Case cases[] = {
        {"the sample job on 1.4M diskettes", [](SendJob&) {}},
        {"a name all in one field, 720K",
         [](SendJob& send) {
             send.record.field_number[ROLE_FIRST] = 0;
             send.diskette_size = 3;
         }},
        {"drive C, carrier route and Nixie codes, no records",
         [](SendJob& send) {
             send.target_drive = 'C';
             std::snprintf(send.input_file_path, sizeof send.input_file_path, "c:\\jobs\\averylongname.fix");
             send.record.field_number[ROLE_CARRIER_ROUTE] = 11;
             send.record.field_number[ROLE_NIXIE_FOOTNOTES] = 12;
             send.record.record_count = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        SendJob send;
        start(h);
        set_sample_job(send);
        c.change(send);
        // The form's file takes its name from the source path: c:\list.txt gives list.ord in the
        // same directory, even in the case that changes input_file_path. The path must be in place
        // before it is split into parts.
        std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\list.txt");
        split_source_path(send.send_source_path, send.source_parts);
        const std::vector<Page> pages = run_form(h, send, FIVE_KEYS);
        ASSERT_EQ(pages.size(), 5u);
        const std::string file = Headless::read_file(h.drive('C') / "list.ord");
        std::string expected;
        for (size_t p = 0; p < pages.size(); ++p) {
            // A form feed stands between pages, with none before the first or after the last.
            if (p > 0) expected += '\f';
            // Every row of the work area gives a line, blank rows included, so each page has the
            // same number of lines.
            for (int row = WORK_AREA_TOP; row <= WORK_AREA_BOTTOM; ++row) expected += file_line(pages[p], row) + "\r\n";
        }
        EXPECT_EQ(file, expected);
    }
}

TEST(OrderForm, AFileThatCannotBeWrittenIsToldAndThePagesAreShownAllTheSame) {
    Headless h;
    SendJob send;
    start(h);
    set_sample_job(send);
    std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\list.txt");
    split_source_path(send.send_source_path, send.source_parts);
    // A directory that already has the file's name makes opening the file for writing fail.
    std::filesystem::create_directory(h.drive('C') / "list.ord");
    // The extra key answers the error message, which comes before page 1. That makes six
    // snapshots: the message at index 0 and the form's pages at 1 to 5.
    std::vector<int16_t> keys{KEY_ENTER};
    keys.insert(keys.end(), FIVE_KEYS.begin(), FIVE_KEYS.end());
    const std::vector<Page> pages = run_form(h, send, keys);
    ASSERT_EQ(pages.size(), 6u);
    // rfind with position 0 tests the start of the message only, so what follows the file name is
    // left open.
    EXPECT_EQ(pages[0].message.rfind("Couldn't open file \"c:\\list.ord\"", 0), 0u) << pages[0].message;
    EXPECT_EQ(pages[1].text_at(7, 8, 11), "INPUT MEDIA");
    EXPECT_EQ(pages[5].message, "Hit any key");
    // The directory must still be there, neither removed nor replaced by a file.
    EXPECT_TRUE(std::filesystem::is_directory(h.drive('C') / "list.ord"));
}

}  // namespace
