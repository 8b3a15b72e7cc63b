/*
 * Plays scripted key presses into the receive screen on a headless console and checks what it
 * draws, which prompts it shows and what it leaves in the ReadingJob. A test first queues its
 * keys, then calls run(), which consumes them; checks queued with console.then run at their place
 * between the keys. Keys sent through a Walk add the message then showing to seen, with one entry
 * for a whole typed text, so the list of prompts tells which steps were visited and in what order.
 * A script has to end with a key that leaves the screen: ESC at a step, or SPACE or ENTER on End
 * Receive.
 */
#include "ui/receive_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "job/job_record.h"
#include "job/pass_report.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "receive/reading_job.h"
#include "receive/receive_walk.h"
#include "screen/prompts.h"
#include "support/headless.h"

namespace fs = std::filesystem;

namespace {

// The message naming the folder a drive letter maps to.
std::string drive_hint(char letter) {
    // The expected text comes from notice_text, as a Notice with its drive filled in, so the tests
    // that compare it need no second copy of the wording.
    Notice hint{NoticeKind::drive_hint};
    hint.drive = letter;
    return notice_text(hint);
}

using namespace receive_walk;

// Cell attributes: the high half is the background, the low half the foreground. BRIGHT, LABEL and
// BACK share the background 1, so a cell just outside a field is checked with & 0xF0, whatever
// foreground it has.
constexpr uint8_t FOCUS = 0x3F;
constexpr uint8_t FIELD = 0x70;
constexpr uint8_t BRIGHT = 0x1F;
constexpr uint8_t LABEL = 0x17;
constexpr uint8_t BACK = 0x10;

// Fixes the layout cell by cell, with rows and columns as passed to text_at and cell. Moving a
// widget means changing its numbers here and in the later tests that read the same field.
TEST(ReceiveScreen, DrawsItsWidgets) {
    Headless h;
    ReadingJob reading;
    start(h);
    // The checks have to run while the screen is up and waiting for its first key, so they are
    // queued ahead of ESC and not placed after run().
    h.console.then([&] {
        EXPECT_EQ(h.text_at(7, 30, 21), "Read NCOA OUTPUT File");
        EXPECT_EQ(h.cell(7, 30).attr, BRIGHT);
        EXPECT_EQ(h.text_at(9, 8, 13), "SOURCE Path: ");
        EXPECT_EQ(h.cell(9, 8).attr, BRIGHT);
        // One label in two attributes: the text starts at column 8, so column 15 is the P of
        // "Path:", after the six letters of SOURCE and a blank.
        EXPECT_EQ(h.cell(9, 15).attr, LABEL);
        // The 51-wide SOURCE path field, focused, showing the current directory.
        EXPECT_EQ(h.text_at(9, 21, 5), " c:\\ ");
        EXPECT_EQ(h.cell(9, 21).attr, FOCUS);
        // Columns 21 to 73 are 53 cells: the 51 characters of the path and a blank on both sides.
        // Column 74 must already be background again. Later tests therefore read the text itself
        // from column 22.
        EXPECT_EQ(h.cell(9, 73).attr, FOCUS);
        EXPECT_EQ(h.cell(9, 74).attr & 0xF0, BACK);
        EXPECT_EQ(h.text_at(11, 8, 20), "# Records:          ");
        // The same blank border applies here: columns 28 to 36 are nine cells, which later hold "
        // 2 " for two records, with the last cell left blank.
        EXPECT_EQ(h.cell(11, 28).attr, FIELD);
        EXPECT_EQ(h.cell(11, 36).attr, FIELD);
        EXPECT_EQ(h.cell(11, 37).attr & 0xF0, BACK);
        EXPECT_EQ(h.text_at(13, 8, 11), "NCOA OUTPUT");
        EXPECT_EQ(h.cell(13, 8).attr, BRIGHT);
        EXPECT_EQ(h.text_at(14, 8, 10), "Read From:");
        EXPECT_EQ(h.text_at(14, 24, 13), " (X) Drive A ");
        EXPECT_EQ(h.text_at(15, 24, 13), " ( ) Drive B ");
        EXPECT_EQ(h.text_at(16, 24, 13), " ( ) Other   ");
        EXPECT_EQ(h.cell(16, 36).attr, FIELD);
        EXPECT_EQ(h.text_at(18, 8, 9), "Filename:");
        // Ten cells for a name of eight characters, whose text starts at column 28. The path field
        // on row 21 has 29 cells in the same way, for 27 characters from column 9.
        EXPECT_EQ(h.cell(18, 27).attr, FIELD);
        EXPECT_EQ(h.cell(18, 36).attr, FIELD);
        EXPECT_EQ(h.cell(18, 37).attr & 0xF0, BACK);
        EXPECT_EQ(h.text_at(20, 8, 5), "Path:");
        EXPECT_EQ(h.cell(21, 8).attr, FIELD);
        EXPECT_EQ(h.cell(21, 36).attr, FIELD);
        EXPECT_EQ(h.cell(21, 37).attr & 0xF0, BACK);
        EXPECT_EQ(h.text_at(11, 44, 30), " (X) Get all records          ");
        EXPECT_EQ(h.text_at(12, 44, 30), " ( ) Get good addresses only  ");
        EXPECT_EQ(h.cell(12, 73).attr, FIELD);
        EXPECT_EQ(h.text_at(14, 44, 30), " (X) Make upper & lower case  ");
        EXPECT_EQ(h.text_at(15, 44, 30), " ( ) Make all UPPER CASE      ");
        EXPECT_EQ(h.text_at(17, 44, 30), "     Read NCOA OUTPUT File    ");
        EXPECT_EQ(h.cell(17, 73).attr, FIELD);
        EXPECT_EQ(h.text_at(19, 44, 25), "Current Disk #:          ");
        EXPECT_EQ(h.cell(19, 69).attr, FIELD);
        EXPECT_EQ(h.cell(19, 73).attr, FIELD);
        EXPECT_EQ(h.text_at(21, 44, 30), "          End Receive         ");
        EXPECT_EQ(h.message(), SOURCE_PROMPT);
    });
    h.console.key(KEY_ESC);
    EXPECT_EQ(ReceiveScreen().run(reading), KEY_ESC);
}

// Without an accepted source the steps between are closed, so TAB only swaps between the SOURCE
// path and End Receive. The third TAB lands on the button again, where SPACE presses it, and run()
// returns that same key.
TEST(ReceiveScreen, TabBeforeASourceIsAcceptedGoesToEndReceive) {
    Headless h;
    ReadingJob reading;
    start(h);
    Walk walk{h};
    walk.keys({KEY_TAB, KEY_TAB, KEY_TAB, KEY_SPACE});
    EXPECT_EQ(ReceiveScreen().run(reading), KEY_SPACE);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, END_PROMPT, SOURCE_PROMPT, END_PROMPT}));
}

// Accepting a source opens it, loads the layout beside it and works out the FORWARD path, but
// leaves the disk alone. The old list.fwd is there to show that: its text must survive both the
// acceptance and leaving the screen.
TEST(ReceiveScreen, AcceptingTheSourceReadsItsLayoutAndNamesTheForwardFileWithoutMakingIt) {
    Headless h;
    ReadingJob reading;
    start(h);
    fs::create_directory(h.drive('C') / "work");
    Headless::write_file(h.drive('C') / "work" / "list.txt", list_source(2));
    Headless::write_file(h.drive('C') / "work" / "list.jlt", list_layout(2).text());
    Headless::write_file(h.drive('C') / "work" / "list.fwd", "an old FORWARD file\r\n");
    // A working directory below the root makes the bare name list.txt come out as
    // c:\work\list.txt, and the layout and FORWARD names follow into the same folder.
    h.set_working_directory(h.drive('C') / "work");
    Walk walk{h};
    walk.type("list.txt");
    walk.key(KEY_ENTER);
    h.console.then([&] {
        EXPECT_EQ(trimmed(h.text_at(9, 22, 51)), "c:\\work\\list.txt");
        EXPECT_EQ(h.text_at(11, 28, 9), "       2 ");
        // Made only when a reading starts: an older one stays as it is.
        EXPECT_EQ(Headless::read_file(h.drive('C') / "work" / "list.fwd"), "an old FORWARD file\r\n");
        EXPECT_STREQ(reading.forward_path, "c:\\work\\list.fwd");
        EXPECT_NE(reading.forward_path[0], '\0');
        EXPECT_NE(reading.source_file, nullptr);
        EXPECT_EQ(reading.forward_file, nullptr);
        // These values come from the layout written above with list_layout, and show that the
        // field map, the field lengths and the field count were all filled in on acceptance. A
        // change to that helper's fields changes the numbers here.
        EXPECT_EQ(reading.layout.field_map[ROLE_DELIVERABILITY_CODE], 8);
        EXPECT_EQ(reading.record.length[ROLE_CITY], 12);
        EXPECT_EQ(reading.record.source_field_count, 10);
    });
    // Round to the SOURCE path again: typed but not accepted, the text is
    // restored by TAB, which goes on to Read From.
    walk.key(KEY_ENTER);
    walk.type("acme");
    // ENTER takes the name, TAB leaves the output path for End Receive, and the second TAB comes
    // round to the SOURCE path. With a source accepted, a TAB there goes to Read From and no
    // longer to End Receive.
    walk.keys({KEY_ENTER, KEY_TAB, KEY_TAB});
    walk.type("xyz");
    walk.key(KEY_TAB);
    h.console.then([&] { EXPECT_EQ(trimmed(h.text_at(9, 22, 51)), "c:\\work\\list.txt"); });
    walk.key(KEY_ESC);
    ReceiveScreen().run(reading);
    // Ten entries for ten inputs: the three typed texts count once each, the seven single keys
    // once each. The last GROUP_PROMPT is where ESC was pressed.
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, NAME_PROMPT,
                                                   NAME_PROMPT, PATH_PROMPT, END_PROMPT, SOURCE_PROMPT,
                                                   SOURCE_PROMPT, GROUP_PROMPT}));
    EXPECT_STREQ(reading.receive_source_path, "c:\\work\\list.txt");
    // The older FORWARD file is left as it was, byte for byte: the screen
    // was left before a reading.
    EXPECT_EQ(Headless::read_file(h.drive('C') / "work" / "list.fwd"), "an old FORWARD file\r\n");
}

// TAB is no way round the check: on the empty file name it brings up the same message as ENTER
// would. The next key only dismisses the message, and the user is back at the file name.
TEST(ReceiveScreen, AnEmptyNameIsRefusedAlsoOnTab) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Walk walk{h};
    walk.type("list.txt");
    walk.key(KEY_ENTER);
    walk.key(KEY_TAB);  // Read From
    walk.key(KEY_TAB);  // the file name, empty
    walk.key(KEY_ENTER);
    walk.key(KEY_ESC);
    ReceiveScreen().run(reading);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, NAME_PROMPT,
                                                   "NCOA OUTPUT filename empty | Hit any key", NAME_PROMPT}));
}

// The extension typed with the name is dropped: acme.002 becomes acme in the field, and the
// proposed path is for the first disk, b:\acme.001, on the drive chosen at Read From.
TEST(ReceiveScreen, DriveBWithTheNameAcmeProposesB) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});
    walk.type("acme.002");
    walk.key(KEY_ENTER);
    h.console.then([&] {
        EXPECT_EQ(reading.drive_letter, 'B');
        EXPECT_EQ(trimmed(h.text_at(18, 28, 8)), "acme");
        EXPECT_EQ(trimmed(h.text_at(21, 9, 27)), "b:\\acme.001");
    });
    walk.key(KEY_ESC);
    ReceiveScreen().run(reading);
    EXPECT_EQ(trimmed(h.text_at(18, 28, 8)), "acme");
    EXPECT_STREQ(reading.output_path, "b:\\acme.001");
    EXPECT_EQ(walk.seen.back(), PATH_PROMPT);
}

// A path is proposed anew when its drive no longer matches the chosen one. A new name alone does
// not replace it, so a path the user has edited is not lost by passing the file name again.
TEST(ReceiveScreen, TheProposalKeepsAPathOnTheSameDrive) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER});
    walk.type("acme");
    // From the file name to the path, then by TAB to End Receive, the SOURCE path and Read From,
    // where ENTER takes drive A once more and returns to the file name.
    walk.keys({KEY_ENTER, KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER});
    // Round again: a new name on drive A leaves the path on A as it was;
    // drive B makes a new one.
    walk.keys({KEY_BACKSPACE, 'x', KEY_ENTER});
    h.console.then([&] { EXPECT_STREQ(reading.output_path, "a:\\acme.001"); });
    // Three TABs lead round to Read From again and DOWN moves from A to B. Now the drives differ,
    // so the path is rebuilt with the current name: b:\acmx.001.
    walk.keys({KEY_TAB, KEY_TAB, KEY_TAB, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_ESC});
    ReceiveScreen().run(reading);
    EXPECT_EQ(trimmed(h.text_at(18, 28, 8)), "acmx");
    EXPECT_STREQ(reading.output_path, "b:\\acmx.001");
    EXPECT_EQ(walk.seen.back(), PATH_PROMPT);
}

// One case of a path proposed for a drive other than A or B; name becomes the suffix of the
// generated test's name.
struct OtherDrive {
    const char* name;
    std::string folder;  // D:'s current directory, below its root
    std::string path;
};

class OtherDrivePath : public ::testing::TestWithParam<OtherDrive> {};

// On such a drive the proposal begins in the drive's current directory, written in lower case: the
// folder Data gives d:\data\acme.001. At the root no second backslash may appear, which the case
// with the empty folder checks.
TEST_P(OtherDrivePath, IsProposedFromItsCurrentDirectory) {
    const OtherDrive& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    fs::create_directories(h.root() / "d" / "Data");
    h.map_drive('D', h.root() / "d");
    h.set_working_directory(h.root() / "d" / c.folder);
    Walk walk{h};
    // The working directory is now on D:, so the source has to be given with its full C: path in
    // place of the bare name used in other tests.
    walk.retype("c:\\list.txt");
    // UP from Drive A wraps round to Other, the last of the three choices, and ENTER there asks
    // for a drive letter.
    walk.keys({KEY_ENTER, KEY_UP, KEY_ENTER});
    h.console.then([&] { EXPECT_EQ(h.cell(25, 1).attr, 0x4F); });
    walk.key('d');
    // The letter does not move on by itself. It puts Drive D in the first line in place of Drive
    // A, selected and focused, and clears Other; the user still has to accept it with ENTER.
    h.console.then([&] {
        EXPECT_EQ(h.text_at(14, 24, 13), " (X) Drive D ");
        EXPECT_EQ(h.cell(14, 25).attr, FOCUS);
        EXPECT_EQ(h.text_at(16, 24, 13), " ( ) Other   ");
    });
    walk.key(KEY_ENTER);
    h.console.then([&] {
        // The letter was typed in lower case but is kept as a capital.
        EXPECT_EQ(reading.drive_letter, 'D');
        // The disk number belongs to diskette drives only.
        EXPECT_EQ(h.text_at(19, 44, 30), std::string(30, ' '));
    });
    walk.type("acme");
    walk.key(KEY_ENTER);
    walk.key(KEY_ESC);
    ReceiveScreen().run(reading);
    EXPECT_STREQ(reading.output_path, c.path.c_str());
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, GROUP_PROMPT,
                                                   DRIVE_PROMPT, GROUP_PROMPT, NAME_PROMPT, NAME_PROMPT, PATH_PROMPT}));
}

INSTANTIATE_TEST_SUITE_P(ReceiveScreen, OtherDrivePath,
                         ::testing::Values(OtherDrive{"data", "Data", "d:\\data\\acme.001"},
                                           OtherDrive{"root", "", "d:\\acme.001"}),
                         [](const ::testing::TestParamInfo<OtherDrive>& info) { return std::string(info.param.name); });

class NotADriveLetter : public ::testing::TestWithParam<int16_t> {};

// A key that is no letter ends the question and returns to Read From, with Other still marked and
// the drive still A. That includes ESC, which at this prompt does not leave the screen; the second
// ESC, at Read From, does.
TEST_P(NotADriveLetter, ChangesNothing) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_UP, KEY_ENTER, GetParam()});
    h.console.then([&] {
        EXPECT_EQ(h.message(), GROUP_PROMPT);
        EXPECT_EQ(h.text_at(14, 24, 13), " ( ) Drive A ");
        EXPECT_EQ(h.text_at(16, 24, 13), " (X) Other   ");
        EXPECT_EQ(reading.drive_letter, 'A');
    });
    walk.key(KEY_ESC);
    ReceiveScreen().run(reading);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, GROUP_PROMPT,
                                                   DRIVE_PROMPT, GROUP_PROMPT}));
}

// In ASCII '@' comes just before 'A' and '[' just after 'Z', so the two catch a range check that
// is off by one at either end.
INSTANTIATE_TEST_SUITE_P(ReceiveScreen, NotADriveLetter,
                         ::testing::Values(int16_t{'7'}, int16_t{'['}, int16_t{'@'}, KEY_F1, KEY_ESC, KEY_ENTER));

// Only ENTER on Other asks for a letter. TAB passes on to the file name, so the drive accepted
// before stays in force and DRIVE_PROMPT must not appear in the list.
TEST(ReceiveScreen, TabOnOtherKeepsTheDriveWithoutAsking) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_DOWN, KEY_TAB});
    h.console.then([&] { EXPECT_EQ(reading.drive_letter, 'B'); });
    walk.type("acme");
    // The second round stops at Read From with B marked, DOWN moves to Other, and TAB leaves it
    // there. The drive letter is still B from the first round.
    walk.keys({KEY_ENTER, KEY_TAB, KEY_TAB, KEY_TAB, KEY_DOWN, KEY_TAB, KEY_ESC});
    ReceiveScreen().run(reading);
    EXPECT_EQ(reading.drive_letter, 'B');
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, GROUP_PROMPT,
                                                   NAME_PROMPT, NAME_PROMPT, PATH_PROMPT, END_PROMPT, SOURCE_PROMPT,
                                                   GROUP_PROMPT, GROUP_PROMPT, NAME_PROMPT}));
}

// The letter itself is taken without looking at the drive; the check comes when Drive E is
// accepted with ENTER. It then shows two messages, the error and the hint naming the folder, and
// returns to Read From.
TEST(ReceiveScreen, UnreadyOtherDriveIsReported) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    // A drive mapped to a folder that does not exist stands for one that is not ready.
    h.map_drive('E', h.root() / "no such folder");
    Walk walk{h};
    walk.type("list.txt");
    // Of the three ENTERs after the letter, the first accepts Drive E, the second dismisses the
    // error and the third dismisses the hint.
    walk.keys({KEY_ENTER, KEY_UP, KEY_ENTER, 'e', KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC});
    ReceiveScreen().run(reading);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, GROUP_PROMPT,
                                                   DRIVE_PROMPT, GROUP_PROMPT, "Error: Drive not ready | Hit any key",
                                                   drive_hint('E'), GROUP_PROMPT}));
}

// ESC at the request for the first disk cancels just that step. The screen goes back to the file
// name with no output file opened, and it takes another ESC there to leave.
TEST(ReceiveScreen, EscAtInsertDisk001ReturnsToTheFileName) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER});
    walk.type("acme");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ESC, KEY_ESC});
    ReceiveScreen().run(reading);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, NAME_PROMPT,
                                                   NAME_PROMPT, PATH_PROMPT, INSERT_001, NAME_PROMPT}));
    EXPECT_EQ(reading.ncoa_output_file, nullptr);
}

// Keys from the SOURCE path with list.txt typed to the step of each
// prompt, then ESC there.
struct EscCase {
    const char* name;
    std::vector<int16_t> keys;
    std::string prompt;
};

class ReceiveEscInStep : public ::testing::TestWithParam<EscCase> {};

// Walks to one step and presses ESC once. The run must end there with KEY_ESC, whichever step it
// is, and the last prompt noted proves that the keys really led to the step meant.
TEST_P(ReceiveEscInStep, ReturnsAtOnce) {
    const EscCase& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    // The steps after the path are reached only if this file can be opened, so it is made for all
    // cases, including those that stop earlier.
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 1));
    Walk walk{h};
    walk.type("list.txt");
    for (const int16_t key : c.keys) walk.key(key);
    walk.key(KEY_ESC);
    EXPECT_EQ(ReceiveScreen().run(reading), KEY_ESC);  // a further key would run the script out
    EXPECT_EQ(walk.seen.back(), c.prompt);
    // Whatever was open stays open until the next visit or the end.
    EXPECT_EQ(reading.source_file != nullptr, c.keys.size() > 0);
}

// The first ENTER accepts the source, the second takes Drive A, and the four letters go into the
// file name one key at a time.
const std::vector<int16_t> TO_NAME = {KEY_ENTER, KEY_ENTER, 'a', 'c', 'm', 'e'};

// Takes the first list by value, so the shared TO_NAME is not changed. For record_choice the three
// keys added answer the file name, the path and the request for disk 001; one more ENTER gives the
// case choice and a fifth the button.
std::vector<int16_t> then(std::vector<int16_t> keys, std::initializer_list<int16_t> more) {
    keys.insert(keys.end(), more);
    return keys;
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveScreen, ReceiveEscInStep,
    ::testing::Values(EscCase{"source_path", {}, SOURCE_PROMPT}, EscCase{"read_from", {KEY_ENTER}, GROUP_PROMPT},
                      EscCase{"file_name", TO_NAME, NAME_PROMPT},
                      EscCase{"output_path", then(TO_NAME, {KEY_ENTER}), PATH_PROMPT},
                      EscCase{"record_choice", then(TO_NAME, {KEY_ENTER, KEY_ENTER, KEY_ENTER}), GROUP_PROMPT},
                      EscCase{"case_choice", then(TO_NAME, {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER}), GROUP_PROMPT},
                      EscCase{"read_button", then(TO_NAME, {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER}),
                              READ_PROMPT},
                      EscCase{"end_receive", then(TO_NAME, {KEY_ENTER, KEY_TAB}), END_PROMPT}),
    [](const ::testing::TestParamInfo<EscCase>& info) { return std::string(info.param.name); });

// TAB on the path goes straight to End Receive, with no request for disk 001 and no stop at the
// options. ENTER on the button ends the run just as SPACE does.
TEST(ReceiveScreen, TabFromThePathPassesOverTheOptions) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER});
    walk.type("acme");
    walk.keys({KEY_ENTER, KEY_TAB, KEY_ENTER});
    EXPECT_EQ(ReceiveScreen().run(reading), KEY_ENTER);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, NAME_PROMPT,
                                                   NAME_PROMPT, PATH_PROMPT, END_PROMPT}));
}

// Going back follows the way the user came, not the order of the widgets on the screen. Messages
// are not steps: on the way back from the record choice INSERT_001 is not shown again.
TEST(ReceiveScreen, ShiftTabGoesBackAlongTheStepsTheUserCameBy) {
    struct Case {
        const char* name;
        std::vector<int16_t> keys;  // after the name is typed at the file name
        std::vector<std::string> prompts;
    };
    // In the first case the seven SHIFT+TABs are pressed at the button, the case choice, the
    // record choice, the path, the file name, Read From and the SOURCE path. The last one has no
    // step to go back to and stays, so SOURCE_PROMPT stands twice at the end. In the second, End
    // Receive was reached by TAB from the path, so it leads back there and not to the button above
    // it.
    const Case cases[] = {
        {"from the reading's button to the start",
         {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB,
          KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_ESC},
         {NAME_PROMPT, PATH_PROMPT, INSERT_001, GROUP_PROMPT, GROUP_PROMPT, READ_PROMPT, GROUP_PROMPT, GROUP_PROMPT,
          PATH_PROMPT, NAME_PROMPT, GROUP_PROMPT, SOURCE_PROMPT, SOURCE_PROMPT}},
        {"from End Receive back to the path that TAB left",
         {KEY_ENTER, KEY_TAB, KEY_SHIFT_TAB, KEY_ENTER, KEY_ENTER, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_ESC},
         {NAME_PROMPT, PATH_PROMPT, END_PROMPT, PATH_PROMPT, INSERT_001, GROUP_PROMPT, PATH_PROMPT, NAME_PROMPT}},
    };
    for (const Case& c : cases) {
        Headless h;
        ReadingJob reading;
        start(h);
        make_list(h, 1, 1);
        Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 1));
        Walk walk{h};
        walk.type("list.txt");
        walk.keys({KEY_ENTER, KEY_ENTER});
        walk.type("acme");
        for (const int16_t key : c.keys) walk.key(key);
        ReceiveScreen().run(reading);
        // The first four prompts are the same for both cases: typing and accepting the source,
        // Read From, and typing the name.
        std::vector<std::string> expected{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, NAME_PROMPT};
        expected.insert(expected.end(), c.prompts.begin(), c.prompts.end());
        EXPECT_EQ(walk.seen, expected) << c.name;
        EXPECT_EQ(trimmed(h.text_at(18, 28, 8)), "acme") << c.name;
        // Nothing was read.
        EXPECT_FALSE(std::filesystem::exists(h.drive('C') / "list.fwd")) << c.name;
    }
}

// Leaving the file name backwards discards what was typed since it was last accepted. The typed
// xyz is gone when ENTER at Read From brings the user back, and acme shows again.
TEST(ReceiveScreen, ShiftTabFromTheFileNamePutsItsTextBack) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER});
    walk.type("acme");
    walk.keys({KEY_ENTER, KEY_SHIFT_TAB});
    walk.type("xyz");
    walk.keys({KEY_SHIFT_TAB, KEY_ENTER});
    h.console.then([&] { EXPECT_EQ(trimmed(h.text_at(18, 28, 8)), "acme"); });
    walk.key(KEY_ESC);
    ReceiveScreen().run(reading);
    EXPECT_EQ(trimmed(h.text_at(18, 28, 8)), "acme");
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, GROUP_PROMPT, NAME_PROMPT,
                                                   NAME_PROMPT, PATH_PROMPT, NAME_PROMPT, NAME_PROMPT, GROUP_PROMPT,
                                                   NAME_PROMPT}));
}

// ---------------------------------------------------------------- failures

struct BadSource {
    const char* name;
    std::string typed;  // after "c:\"
    std::function<void(Headless&)> prepare;
    std::string message;
    const char* hint = nullptr;  // a second message after it
};

class ReceiveBadSourcePath : public ::testing::TestWithParam<BadSource> {};

// A refused source must leave no half-accepted job: no FORWARD path, no FORWARD file. The prompts
// show it too, as the closing TAB goes to End Receive, which it does only while no source is
// accepted.
TEST_P(ReceiveBadSourcePath, ReturnsToTheSourcePathWithNothingAccepted) {
    const BadSource& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    if (c.prepare) c.prepare(h);
    Walk walk{h};
    walk.retype(c.typed);
    // The first ENTER submits the path, the second dismisses the message. A case with a hint needs
    // one more, or its TAB would be used up by the hint.
    walk.keys({KEY_ENTER, KEY_ENTER});
    if (c.hint != nullptr) walk.keys({KEY_ENTER});
    walk.keys({KEY_TAB, KEY_ESC});
    ReceiveScreen().run(reading);
    std::vector<std::string> expected{SOURCE_PROMPT, SOURCE_PROMPT, c.message};
    if (c.hint != nullptr) expected.emplace_back(c.hint);
    expected.insert(expected.end(), {SOURCE_PROMPT, END_PROMPT});
    EXPECT_EQ(walk.seen, expected);
    EXPECT_EQ(reading.forward_path[0], '\0');
    EXPECT_EQ(reading.forward_file, nullptr);
}

// The case with two files needs a host file system that tells list.txt from LIST.txt; on one that
// does not, the second write merely replaces the first file. The screen compares names without
// regard to case, so both fit the typed path and it refuses to pick one.
INSTANTIATE_TEST_SUITE_P(
    ReceiveScreen, ReceiveBadSourcePath,
    ::testing::Values(
        BadSource{"empty", "", {}, "SOURCE path empty | Hit any key"},
        BadSource{"unknown_drive", "q:\\list.txt", {}, "SOURCE path invalid | Hit any key"},
        // The field holds 51 characters; a relative path makes a full one of
        // 52, which is refused, not cut.
        BadSource{"longer_than_the_field", std::string(45, 'n') + ".txt",
                  [](Headless& h) { make_list(h, 1, 1, std::string(45, 'n')); }, "SOURCE path invalid | Hit any key"},
        BadSource{"relative_past_79", "list.txt",
                  [](Headless& h) {
                      // The folder alone makes 3 + 40 + 1 + 40 = 84 characters as a DOS path, and
                      // the file name brings it to 93, although only eight characters were typed.
                      const fs::path deep = h.drive('C') / std::string(40, 'a') / std::string(40, 'b');
                      fs::create_directories(deep);
                      h.set_working_directory(deep);
                  },
                  "SOURCE path invalid | Hit any key"},
        BadSource{"no_such_source", "c:\\nothing.txt", {}, cannot_open("c:\\nothing.txt")},
        BadSource{"no_layout_file", "c:\\list.txt", [](Headless& h) { fs::remove(h.drive('C') / "list.jlt"); },
                  cannot_open("c:\\list.jlt"), "Send Data writes the layout file with the NCOA INPUT file | Hit any key"},
        BadSource{"two_files_that_differ_in_case", "c:\\list.txt",
                  [](Headless& h) { Headless::write_file(h.drive('C') / "LIST.txt", list_source(1)); },
                  "SOURCE path names more than one file | Hit any key"},
        BadSource{"layout_not_valid", "c:\\list.txt",
                  [](Headless& h) { Headless::write_file(h.drive('C') / "list.jlt", "NRECORDS 3 FIELDS 400\r\n"); },
                  "Layout file \"c:\\list.jlt\" is not valid | Hit any key"},
        // The FORWARD file would be the SOURCE file itself.
        BadSource{"source_named_fwd", "c:\\list.fwd",
                  [](Headless& h) {
                      Headless::write_file(h.drive('C') / "list.fwd", list_source(1));
                  },
                  cannot_open("c:\\list.fwd")}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

// Here the FORWARD name worked out from the source is the source again, although it was typed in
// capitals. Opening it for writing would empty the user's file, so it is refused and its three
// records are compared afterwards.
TEST(ReceiveScreen, ASourceNamedLikeItsForwardFileStaysIntact) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Headless::write_file(h.drive('C') / "list.fwd", list_source(3));
    Walk walk{h};
    walk.type("LIST.FWD");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ESC});
    ReceiveScreen().run(reading);
    EXPECT_TRUE(walk.saw(cannot_open("c:\\list.fwd")));
    EXPECT_EQ(walk.seen.back(), SOURCE_PROMPT);
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.fwd"), list_source(3));
}

// The names differ, but the link makes list.fwd and list.jlt one file. Comparing path texts would
// miss that, and writing the FORWARD file would overwrite the layout.
TEST(ReceiveScreen, AForwardFileThatLeadsToTheLayoutFileIsRefused) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    const std::string layout = Headless::read_file(h.drive('C') / "list.jlt");
    fs::create_symlink(h.drive('C') / "list.jlt", h.drive('C') / "list.fwd");
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ESC});
    ReceiveScreen().run(reading);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, cannot_open("c:\\list.fwd"),
                                                   SOURCE_PROMPT}));
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.jlt"), layout);
    EXPECT_EQ(reading.forward_path[0], '\0');
}

// The longest path that fits: 3 for the drive, 44 for the name and 4 for the extension make 51. It
// is the counterpart to the refused path of 52, and nothing may be cut off at the end.
TEST(ReceiveScreen, SourcePathOfTheFieldsWidthIsAccepted) {
    Headless h;
    ReadingJob reading;
    start(h);
    const std::string name = std::string(44, 'n');
    make_list(h, 1, 1, name);
    ASSERT_EQ(("c:\\" + name + ".txt").size(), 51u);
    Walk walk{h};
    walk.type(name + ".txt");
    walk.keys({KEY_ENTER, KEY_ESC});
    ReceiveScreen().run(reading);
    EXPECT_EQ(std::string(reading.receive_source_path), "c:\\" + name + ".txt");
    EXPECT_NE(reading.forward_path[0], '\0');
    // Named from it, made only when a reading starts.
    EXPECT_EQ(std::string(reading.forward_path), "c:\\" + name + ".fwd");
    EXPECT_FALSE(fs::exists(h.drive('C') / (name + ".fwd")));
}

TEST(ReceiveScreen, ALayoutFileThatIsRefusedCreatesNoForwardFile) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    // A negative record count makes the layout invalid. The count in the job must then still be 0,
    // not the -4 that was read.
    Headless::write_file(h.drive('C') / "list.jlt", "NRECORDS -4\r\n");
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ESC});
    ReceiveScreen().run(reading);
    EXPECT_FALSE(fs::exists(h.drive('C') / "list.fwd"));
    EXPECT_EQ(reading.layout.record_count, 0);
}

// One way to fail at the NCOA OUTPUT file. The keys are a function because some cases edit the
// path with keys sent past the Walk, which a plain list of keys could not express.
struct BadOutput {
    const char* name;
    std::function<void(Walk&)> keys;  // from the file name prompt
    std::vector<std::string> seen;    // from the file name prompt on
};

class BadOutputPath : public ::testing::TestWithParam<BadOutput> {};

TEST_P(BadOutputPath, ReturnsToTheFileName) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER});
    GetParam().keys(walk);
    walk.key(KEY_ESC);
    ReceiveScreen().run(reading);
    // Skips the prompts common to the cases: two at the SOURCE path, for typing and accepting it,
    // and one at Read From.
    const std::vector<std::string> tail(walk.seen.begin() + 3, walk.seen.end());
    EXPECT_EQ(tail, GetParam().seen);
    EXPECT_EQ(reading.ncoa_output_file, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveScreen, BadOutputPath,
    ::testing::Values(
        BadOutput{"empty_name",
                  [](Walk& w) { w.keys({KEY_ENTER, KEY_ENTER}); },
                  {NAME_PROMPT, "NCOA OUTPUT filename empty | Hit any key", NAME_PROMPT}},
        BadOutput{"empty_path",
                  [](Walk& w) {
                      w.type("acme");
                      w.key(KEY_ENTER);
                      w.key(KEY_END);
                      // The proposal a:\acme.001 has eleven characters, so eleven BACKSPACEs from
                      // the end clear it. They go to the console directly and add nothing to seen;
                      // END and the ENTER after them account for the two PATH_PROMPT entries.
                      for (int i = 0; i < 11; ++i) w.h.console.key(KEY_BACKSPACE);
                      w.keys({KEY_ENTER, KEY_ENTER});
                  },
                  {NAME_PROMPT, NAME_PROMPT, PATH_PROMPT, PATH_PROMPT, "NCOA OUTPUT path empty | Hit any key",
                   NAME_PROMPT}},
        BadOutput{"missing_file",
                  [](Walk& w) {
                      w.type("acme");
                      w.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
                  },
                  {NAME_PROMPT, NAME_PROMPT, PATH_PROMPT, INSERT_001, cannot_open("a:\\acme.001"), NAME_PROMPT}},
        // The FORWARD file being written is never read as the NCOA OUTPUT file.
        BadOutput{"forward_file",
                  [](Walk& w) {
                      w.type("acme");
                      w.key(KEY_ENTER);
                      w.key(KEY_END);
                      for (int i = 0; i < 11; ++i) w.h.console.key(KEY_BACKSPACE);
                      // Typed in capitals while the FORWARD path is in lower case. The message
                      // repeats the path as the user typed it.
                      w.h.console.type("c:\\LIST.FWD");
                      w.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
                  },
                  {NAME_PROMPT, NAME_PROMPT, PATH_PROMPT, PATH_PROMPT, INSERT_001, cannot_open("c:\\LIST.FWD"),
                   NAME_PROMPT}}),
    [](const ::testing::TestParamInfo<BadOutput>& info) { return std::string(info.param.name); });

// Drive A is accepted at Read From without a check, unlike a drive chosen through Other, so a
// missing diskette shows up only when the file is opened. The user gets the plain message, with no
// drive hint after it, and returns to the file name.
TEST(ReceiveScreen, ACannotOpenOnAnEmptyDriveComesFromTheDeviceError) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    h.map_drive('A', h.root() / "no diskette");
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER});
    walk.type("acme");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC});
    ReceiveScreen().run(reading);
    // The last entry is the prompt at which ESC was pressed, so the message stands just before it.
    EXPECT_EQ(walk.seen[walk.seen.size() - 2], cannot_open("a:\\acme.001"));
    EXPECT_EQ(walk.seen.back(), NAME_PROMPT);
}

// ------------------------------------------------------- visit to visit

TEST(ReceiveScreen, ChoicesLastFromVisitToVisitAndTheSourceFieldIsRefilled) {
    // One screen object serves the first two visits, since what carries over between visits is the
    // point of the test.
    ReceiveScreen screen;
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    fs::create_directory(h.root() / "d");
    h.map_drive('D', h.root() / "d");
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_UP, KEY_ENTER, 'd', KEY_ENTER});
    walk.type("acme");
    // The keys are only queued so far, so it is enough that the file exists before run() is
    // called.
    Headless::write_file(h.root() / "d" / "acme.001", moved_records(1, 1));
    // Drive D is no diskette drive, so no disk is asked for and the first SPACE falls on the
    // record choice, marking good addresses only. After ENTER the second SPACE marks upper case.
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_SPACE, KEY_ENTER, KEY_SPACE, KEY_ESC});
    screen.run(reading);
    // The FORWARD file is made only by a reading; the NCOA OUTPUT file stays open.
    ASSERT_EQ(reading.forward_file, nullptr);
    ASSERT_NE(reading.ncoa_output_file, nullptr);

    h.console.then([&] {
        // Entry closed what the last visit left open.
        EXPECT_EQ(reading.source_file, nullptr);
        EXPECT_EQ(reading.forward_file, nullptr);
        EXPECT_EQ(reading.ncoa_output_file, nullptr);
        EXPECT_EQ(reading.forward_path[0], '\0');
        // The marked line says Drive D while the job is back at A: the choice is kept for display,
        // but the letter counts again only once Read From is accepted.
        EXPECT_EQ(reading.drive_letter, 'A');
        EXPECT_EQ(trimmed(h.text_at(9, 22, 51)), "c:\\");
        EXPECT_EQ(h.text_at(11, 28, 9), "         ");
        EXPECT_EQ(h.text_at(14, 24, 13), " (X) Drive D ");
        EXPECT_EQ(trimmed(h.text_at(18, 28, 8)), "acme");
        EXPECT_EQ(trimmed(h.text_at(21, 9, 27)), "d:\\acme.001");
        EXPECT_EQ(h.text_at(12, 44, 30), " (X) Get good addresses only  ");
        EXPECT_EQ(h.text_at(15, 44, 30), " (X) Make all UPPER CASE      ");
    });
    walk.key(KEY_ESC);
    screen.run(reading);

    // Everything as at program start again.
    close_reading_files(reading);
    // The files are closed before this, because the blank job replaces the handles to whatever the
    // last visit left open.
    reading = ReadingJob{};
    // With a new screen and a blank job the defaults return: Drive A, empty name and path, all
    // records, upper and lower case.
    ReceiveScreen fresh;
    h.console.then([&] {
        EXPECT_EQ(h.text_at(14, 24, 13), " (X) Drive A ");
        EXPECT_EQ(trimmed(h.text_at(18, 28, 8)), "");
        EXPECT_EQ(trimmed(h.text_at(21, 9, 27)), "");
        EXPECT_EQ(h.text_at(11, 44, 30), " (X) Get all records          ");
        EXPECT_EQ(h.text_at(14, 44, 30), " (X) Make upper & lower case  ");
    });
    walk.key(KEY_ESC);
    fresh.run(reading);
    // Thirteen entries from the first visit and one for the ESC of each of the two others. An
    // extra message anywhere would shift the keys and show up here.
    EXPECT_EQ(walk.seen.size(), 15u);
}

}  // namespace
