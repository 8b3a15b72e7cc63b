/*
 * Drives the whole program through a headless console and checks the main screen, the ring of
 * buttons, the help page, the two job screens as seen from the menu, and the ending. A test queues
 * keys and checks first, in the order they are to happen; run_program then works through that
 * queue, so a check queued with then sees the screen left by the keys before it. Each script ends
 * in something that makes the program return, such as Esc. Two tests need no run: one measures the
 * help lines, the other calls the error handler directly.
 */
#include "shell/program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "job/job_record.h"
#include "platform/files/device_errors.h"
#include "platform/files/files.h"
#include "platform/terminal/console.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "support/headless.h"
#include "ui/main_menu.h"

namespace {

// Text-mode attributes: the high digit is the background and the low digit the text, so 0x3F is
// bright white on cyan and 0x1F bright white on blue. Checks that mask with 0xF0 compare the
// background alone.
constexpr uint8_t FOCUS = 0x3F;
constexpr uint8_t FIELD = 0x70;
constexpr uint8_t FRAME = 0x1F;

const std::string SEND_PROMPT = "ENTER to create diskettes to send to NCOA | TAB to next choice";
const std::string RECEIVE_PROMPT = "ENTER to read diskettes from NCOA | TAB to next choice";
const std::string QUIT_PROMPT = "ENTER to exit program | TAB to next choice";

// After the run the screen must be blank in 0x07, light grey on black. ASSERT leaves this helper
// at the first wrong cell, so one bad screen does not report up to 2000 cells.
void expect_given_back(const Headless& h) {
    EXPECT_TRUE(h.console.restored);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(h.row_text(row), std::string(80, ' ')) << row;
        for (int col = 1; col <= 80; ++col) ASSERT_EQ(h.cell(row, col).attr, 0x07) << row << "," << col;
    }
}

TEST(MainScreen, IsDrawnAsTheBackdrop) {
    Headless h;
    h.console.then([&] {
        EXPECT_EQ(h.cell(1, 1).ch, 0xDA);
        EXPECT_EQ(h.cell(1, 80).ch, 0xBF);
        EXPECT_EQ(h.cell(24, 1).ch, 0xC0);
        EXPECT_EQ(h.cell(24, 80).ch, 0xD9);
        EXPECT_EQ(h.cell(12, 1).ch, 0xB3);
        EXPECT_EQ(h.cell(12, 80).attr, FRAME);
        EXPECT_EQ(h.text_at(1, 17, 16), "\xC4 TARVENO 4.03 \xC4");
        // The title's highlight takes in the blanks around it, columns 18 to 31; the line
        // characters at 17 and 32 lie outside it.
        EXPECT_EQ(h.cell(1, 18).attr, FOCUS);
        EXPECT_EQ(h.cell(1, 31).attr, FOCUS);
        EXPECT_EQ(h.text_at(3, 6, 14), "  Send Data   ");
        EXPECT_EQ(h.text_at(3, 25, 14), " Receive Data ");
        EXPECT_EQ(h.text_at(3, 63, 14), "     Quit     ");
        EXPECT_EQ(h.cell(3, 6).attr, FOCUS);  // the focus starts on Send Data
        EXPECT_EQ(h.cell(3, 25).attr, FIELD);
        // Quit starts at column 63 and is 14 wide, so 76 is its last cell and 77 is background
        // again.
        EXPECT_EQ(h.cell(3, 76).attr, FIELD);
        EXPECT_EQ(h.cell(3, 77).attr & 0xF0, 0x10);
        EXPECT_EQ(h.cell(5, 1).ch, 0xB3);
        for (int col = 2; col <= 79; ++col) EXPECT_EQ(h.cell(5, col).ch, 0xC4) << col;
        EXPECT_EQ(h.cell(12, 40).attr & 0xF0, 0x10);  // work area in the screen background
        EXPECT_EQ(h.message(), SEND_PROMPT);
        EXPECT_EQ(h.cell(25, 1).attr, FIELD);
    });
    h.console.key(KEY_ESC);
    EXPECT_EQ(run_program(), 0);
    expect_given_back(h);
}

TEST(MainMenu, EscOnAnyButtonEndsTheProgram) {
    for (int tabs = 0; tabs < 3; ++tabs) {
        Headless h;
        for (int i = 0; i < tabs; ++i) h.console.key(KEY_TAB);
        h.console.key(KEY_ESC);
        EXPECT_EQ(run_program(), 0);
        expect_given_back(h);
    }
}

TEST(MainMenu, EnterOnQuitEndsTheProgram) {
    Headless h;
    h.console.keys({KEY_TAB, KEY_TAB, KEY_ENTER});
    EXPECT_EQ(run_program(), 0);
    expect_given_back(h);
}

// Send Data, Receive Data and Quit form the ring, so three steps either way come back to the
// start. Up and Down are among the keys that leave the focus alone.
TEST(MainMenu, TabSpaceAndTheArrowsWalkTheRingAndOtherKeysChangeNothing) {
    struct Case {
        std::vector<int16_t> keys;
        std::vector<std::string> prompts;  // before the first key and after each
    };
    const Case cases[] = {
        {{'x', KEY_UP, KEY_DOWN, '1', KEY_BACKSPACE},
         {SEND_PROMPT, SEND_PROMPT, SEND_PROMPT, SEND_PROMPT, SEND_PROMPT, SEND_PROMPT}},
        {{KEY_TAB, KEY_SPACE, KEY_TAB}, {SEND_PROMPT, RECEIVE_PROMPT, QUIT_PROMPT, SEND_PROMPT}},
        {{KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, {SEND_PROMPT, RECEIVE_PROMPT, QUIT_PROMPT, SEND_PROMPT}},
        {{KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_LEFT, KEY_LEFT},
         {SEND_PROMPT, QUIT_PROMPT, RECEIVE_PROMPT, SEND_PROMPT, QUIT_PROMPT}},
        {{KEY_TAB, KEY_SHIFT_TAB, KEY_RIGHT, KEY_LEFT},
         {SEND_PROMPT, RECEIVE_PROMPT, SEND_PROMPT, RECEIVE_PROMPT, SEND_PROMPT}},
    };
    for (const Case& c : cases) {
        Headless h;
        std::vector<std::string> seen;
        auto note = [&] { seen.push_back(h.message()); };
        for (const int16_t key : c.keys) {
            h.console.then(note);
            h.console.key(key);
        }
        // The last key needs a note after it too, which makes the prompts one more than the keys.
        h.console.then(note);
        h.console.key(KEY_ESC);
        run_program();
        EXPECT_EQ(seen, c.prompts) << c.keys.size() << " keys from " << c.keys[0];
    }
}

TEST(MainMenu, HelpPageAndBackWithTheFocusKept) {
    Headless h;
    h.console.key(KEY_TAB);
    h.console.key(KEY_F1);
    h.console.then([&] {
        for (int i = 0; HELP_LINES[i] != nullptr; ++i) {
            EXPECT_EQ(h.text_at(3 + i, 3, static_cast<int>(std::strlen(HELP_LINES[i]))), HELP_LINES[i]);
        }
        EXPECT_EQ(h.text_at(18, 3, 10), std::string(10, ' '));
        EXPECT_EQ(h.cell(3, 3).attr, FOCUS);
        EXPECT_EQ(h.cell(23, 79).attr & 0xF0, FOCUS & 0xF0);
        EXPECT_EQ(h.message(), "Hit any key");
    });
    h.console.key('z');  // ignored but for ending the page
    h.console.then([&] {
        EXPECT_EQ(h.message(), RECEIVE_PROMPT);
        EXPECT_EQ(h.cell(1, 1).ch, 0xDA);
        EXPECT_EQ(h.text_at(3, 25, 14), " Receive Data ");
        EXPECT_EQ(h.cell(3, 25).attr, FOCUS);
        EXPECT_EQ(h.cell(3, 6).attr, FIELD);
        // Row 4 held a help line a moment ago, so blanks here show that the page was cleared away.
        EXPECT_EQ(h.text_at(4, 3, 10), std::string(10, ' '));
    });
    h.console.key(KEY_ESC);
    run_program();
}

TEST(MainMenu, HelpLinesFitTheirPanel) {
    int count = 0;
    // Lines start at column 3, so 77 characters end at column 79, just inside the frame. From row
    // 3 down to row 23 there is room for 24 - 3 = 21 of them.
    for (; HELP_LINES[count] != nullptr; ++count) EXPECT_LE(std::string(HELP_LINES[count]).size(), 77u);
    EXPECT_LE(count, 24 - 3);
    EXPECT_STREQ(HELP_LINES[6], "SOURCE file -> NCOA INPUT file -> NCOA -> NCOA OUTPUT file -> FORWARD file");
}

TEST(MainMenu, AfterAScreenReturnsTheFocusMovesOn) {
    Headless h;
    h.console.key(KEY_ENTER);
    h.console.then([&] {
        EXPECT_EQ(h.text_at(7, 29, 22), "Create NCOA INPUT File");
        EXPECT_EQ(h.cell(3, 6).attr, FOCUS);  // the pressed button while its screen runs
    });
    h.console.key(KEY_ESC);
    h.console.then([&] {
        EXPECT_EQ(h.message(), RECEIVE_PROMPT);
        EXPECT_EQ(h.cell(3, 6).attr, FIELD);
        EXPECT_EQ(h.text_at(7, 29, 22), std::string(22, ' '));  // the work area is blank again
    });
    h.console.key(KEY_ENTER);
    h.console.then([&] {
        EXPECT_EQ(h.text_at(7, 30, 21), "Read NCOA OUTPUT File");
        EXPECT_EQ(h.cell(3, 25).attr, FOCUS);
    });
    h.console.key(KEY_ESC);
    h.console.then([&] {
        EXPECT_EQ(h.message(), QUIT_PROMPT);
        EXPECT_EQ(h.cell(3, 25).attr, FIELD);
        EXPECT_EQ(h.text_at(7, 30, 21), std::string(21, ' '));
    });
    h.console.key(KEY_ESC);
    run_program();
}

TEST(MainMenu, ShutdownRequestEndsInOrder) {
    Headless h;
    h.console.key(KEY_TAB);
    h.console.then([] { request_shutdown(); });
    // This key does nothing on the menu by itself, so the return must come from the request made
    // before it.
    h.console.key('x');
    EXPECT_EQ(run_program(), 0);
    expect_given_back(h);
}

TEST(MainMenu, ShutdownClosesTheFilesTheScreensLeftOpen) {
    Headless h;
    Headless::write_file(h.drive('C') / "list.txt", "a,b\n");
    // Send Data keeps its SOURCE file open when it is left.
    h.console.key(KEY_ENTER);
    h.console.type("list.txt");
    h.console.keys({KEY_ENTER, KEY_ESC});
    // Without this check the one after the run would also pass if the file had never been opened.
    h.console.then([] { EXPECT_TRUE(is_open_text_file("c:\\list.txt")); });
    h.console.key(KEY_ESC);
    run_program();
    EXPECT_FALSE(is_open_text_file("c:\\list.txt"));
}

TEST(CriticalErrorHandler, RecordsTheCode) {
    for (const uint16_t code : {0, 1, 2, 12}) {
        // Resetting the code on each pass keeps the previous pass's value from satisfying the
        // check.
        hard_error_code = NO_HARD_ERROR;
        critical_error_handler(0, code, nullptr);
        EXPECT_EQ(hard_error_code, code);
    }
}

TEST(CriticalErrorHandler, IsInstalledAndReachedByADeviceError) {
    Headless h;
    hard_error_code = NO_HARD_ERROR;
    // The query has to run while the program does, because this test installs no handler of its
    // own.
    h.console.then([] {
        DiskFree free{};
        EXPECT_FALSE(disk_free_space('Q', free));  // no such drive
    });
    h.console.key(KEY_ESC);
    run_program();
    EXPECT_EQ(hard_error_code, 1);
}

}  // namespace
