// F1 on the screens: each page names the keys its screen's prompts name, and
// any key puts the screen back as it was, at the same place.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "job/job_record.h"
#include "job/send_job.h"
#include "platform/terminal/console.h"
#include "receive/reading_job.h"
#include "receive/receive_walk.h"
#include "screen/backdrop.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "support/headless.h"
#include "ui/choose_fields_screen.h"
#include "ui/order_form_screen.h"
#include "ui/receive_screen.h"
#include "ui/send_screen.h"

namespace {

using Lines = const char* const*;

// Everything the user sees: the cells and the cursor as last presented.
struct Look {
    std::vector<uint8_t> cells;
    CursorState cursor;
    std::string message;
};

Look look_of(Headless& h) {
    Look look{{}, h.console.last_cursor, h.message()};
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            look.cells.push_back(h.cell(row, col).ch);
            look.cells.push_back(h.cell(row, col).attr);
        }
    }
    return look;
}

bool same_look(const Look& a, const Look& b) {
    return a.cells == b.cells && a.message == b.message && a.cursor.visible == b.cursor.visible &&
           a.cursor.row == b.cursor.row && a.cursor.col == b.cursor.col &&
           a.cursor.start_line == b.cursor.start_line && a.cursor.end_line == b.cursor.end_line;
}

bool page_on_show(Headless& h, Lines lines) {
    for (int i = 0; lines[i] != nullptr; ++i) {
        if (h.text_at(3 + i, 3, static_cast<int>(std::strlen(lines[i]))) != lines[i]) return false;
    }
    return h.message() == "Hit any key";
}

// c:\lists\members.txt with a field-map file that sets the required roles.
void make_members(Headless& h) {
    std::filesystem::create_directory(h.drive('C') / "lists");
    Headless::write_file(h.drive('C') / "lists" / "members.txt",
                         "Smith,12 Oak St,Dover,NH,03820\n"
                         "Acme Co,1 Mill Way,Nashua,NH,03060\n");
    Headless::write_file(h.drive('C') / "lists" / "members.fld",
                         "\"LAST\",\"DELIVERY\",\"CITY\",\"ST\",\"99999-4444\",");
    h.set_working_directory(h.drive('C') / "lists");
}

void start(Headless&) {
    init_video();
    redraw_main_screen();
}

// Where a walk is: the prompt and the page F1 shows there.
struct Stop {
    std::string prompt;
    Lines page;
};

// Keys through a screen; at every key it waits for, the prompt and which
// help page is in force are noted, and where asked, F1 is pressed first.
struct Walk {
    Headless& h;
    Lines page;  // the page of the screen being walked
    std::vector<Stop> stops{};
    int helps = 0;

    void key(int16_t code, bool help_first = false) {
        h.console.then([this] { stops.push_back({h.message(), page}); });
        if (help_first) {
            auto before = std::make_shared<Look>();
            h.console.then([this, before] { *before = look_of(h); });
            h.console.key(KEY_F1);
            h.console.then([this] {
                EXPECT_TRUE(page_on_show(h, page)) << stops.back().prompt << "\n" << h.screen();
            });
            h.console.key('q');  // any key ends the page
            h.console.then([this, before] {
                ++helps;
                EXPECT_TRUE(same_look(*before, look_of(h))) << "after help at " << stops.back().prompt << "\n"
                                                            << h.screen();
            });
        }
        h.console.key(code);
    }
    void keys(std::initializer_list<int16_t> codes, bool help_first = false) {
        for (const int16_t code : codes) key(code, help_first);
    }
    void then_page(Lines next) {
        h.console.then([this, next] { page = next; });
    }
};

// The keys a prompt names, as the pages write them.
const char* const KEY_NAMES[] = {"ENTER", "TAB", "SPACE", "UP", "DOWN", "ESC", nullptr};

void expect_page_names_keys(const std::vector<Stop>& stops, Lines page, const char* name) {
    std::string text;
    for (int i = 0; page[i] != nullptr; ++i) text += std::string(page[i]) + "\n";
    int checked = 0;
    for (const Stop& stop : stops) {
        if (stop.page != page) continue;
        ++checked;
        for (int k = 0; KEY_NAMES[k] != nullptr; ++k) {
            if (stop.prompt.find(KEY_NAMES[k]) == std::string::npos) continue;
            EXPECT_NE(text.find(KEY_NAMES[k]), std::string::npos) << name << ": " << stop.prompt;
        }
        if (stop.prompt.find("any key") != std::string::npos) {
            EXPECT_NE(text.find("Any key"), std::string::npos) << name << ": " << stop.prompt;
        }
    }
    EXPECT_GT(checked, 0) << name << ": no prompt of the screen was seen";
}

TEST(HelpPages, SendChooseFieldsAndTheOrderFormAtEveryStep) {
    Headless h;
    start(h);
    make_members(h);
    Walk walk{h, SEND_HELP_LINES};
    h.console.type("members.txt");
    walk.keys({KEY_ENTER, KEY_ENTER}, true);  // the path, then Choose Fields
    walk.then_page(CHOOSE_FIELDS_HELP_LINES);
    for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) walk.key(KEY_TAB, role == 1 || role == INPUT_ROLE_COUNT);
    walk.keys({KEY_TAB, KEY_SPACE, KEY_TAB, KEY_ENTER}, true);  // ZIP box, next record, to Accept, Accept
    for (int role = ROLE_ZIP4; role <= ROLE_COUNT; ++role) walk.key(KEY_TAB, role == ROLE_ZIP4);
    walk.keys({KEY_TAB, KEY_ENTER}, true);  // the second screen's buttons
    walk.then_page(SEND_HELP_LINES);
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER}, true);  // drive A, size, path, analyze
    walk.keys({KEY_TAB, KEY_ENTER}, true);                           // formatting, write
    walk.keys({KEY_ENTER, KEY_ENTER});                               // the diskette, written
    walk.key(KEY_ENTER, true);                                       // the form
    walk.then_page(ORDER_FORM_HELP_LINES);
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER}, true);
    walk.then_page(SEND_HELP_LINES);
    walk.key(KEY_ENTER, true);  // End Send
    SendJob send;
    SendScreen().run(send);
    EXPECT_EQ(walk.helps, 24);
    EXPECT_TRUE(send.analysis_done);
    expect_page_names_keys(walk.stops, SEND_HELP_LINES, "Send Data");
    expect_page_names_keys(walk.stops, CHOOSE_FIELDS_HELP_LINES, "Choose Fields");
    expect_page_names_keys(walk.stops, ORDER_FORM_HELP_LINES, "Order Form");
}

TEST(HelpPages, ReceiveAtEveryStep) {
    Headless h;
    start(h);
    receive_walk::make_list(h, 2, 2);
    Headless::write_file(h.drive('A') / "acme.001", receive_walk::moved_records(1, 2));
    Walk walk{h, RECEIVE_HELP_LINES};
    h.console.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER}, true);  // the SOURCE path, drive A
    h.console.type("acme");
    walk.keys({KEY_ENTER, KEY_ENTER}, true);  // the name, the path
    walk.key(KEY_ENTER);                      // disk 001
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER}, true);  // the two choices, Read
    walk.key(KEY_ENTER);                                 // records processed
    walk.key(KEY_ENTER, true);                           // End Receive
    ReadingJob reading;
    EXPECT_EQ(ReceiveScreen().run(reading), KEY_ENTER);
    EXPECT_EQ(walk.helps, 8);
    EXPECT_EQ(receive_walk::forward_file_of(h), receive_walk::moved_lines(1, 2));
    expect_page_names_keys(walk.stops, RECEIVE_HELP_LINES, "Receive Data");
}

TEST(HelpPages, LinesFitTheWorkAreaBelowTheTitle) {
    const Lines pages[] = {SEND_HELP_LINES, CHOOSE_FIELDS_HELP_LINES, ORDER_FORM_HELP_LINES, RECEIVE_HELP_LINES};
    for (const Lines page : pages) {
        int count = 0;
        for (; page[count] != nullptr; ++count) EXPECT_LE(std::strlen(page[count]), 77u) << page[count];
        EXPECT_LE(count, 24 - 3) << page[0];
    }
}

}  // namespace
