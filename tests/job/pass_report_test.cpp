// The notices of the work: what the message line shows, and the line a
// batch command prints for the same notice.
#include "job/pass_report.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless.h"

namespace {

// For kinds whose text has no number, the 0 is not shown.
Notice with_path(NoticeKind kind, const char* path, long number = 0) {
    Notice notice{kind, number};
    notice.path = path;
    return notice;
}

TEST(Notices, TheMessageLineShowsTheScreensOwnTexts) {
    Headless h;
    // The second value is the line where the data ended and the third the number of lines after
    // it. One line left out is worded in the singular, while the 3 below gives the plural.
    Notice ended{NoticeKind::data_ended, 7, 1};
    ended.text = "empty";
    Notice many{NoticeKind::data_ended, 12, 3};
    many.text = "no record";
    // The number is the record, and text and other are the two sides shown around the slash.
    Notice mismatch{NoticeKind::mismatch_texts, 4};
    mismatch.text = "Smith";
    mismatch.other = "Smyth";
    Notice drive{NoticeKind::no_room_on_drive};
    drive.drive = 'C';
    struct Case {
        Notice notice;
        const char* text;
    };
    // A path that is set need not be shown: the SOURCE and write error texts leave it out, while
    // file_not_opened quotes it. The disk number is padded to three digits, so 2 becomes 002.
    const Case cases[] = {
        {with_path(NoticeKind::source_not_opened, "c:\\list.txt"), "Couldn't open SOURCE file | Hit any key"},
        {with_path(NoticeKind::file_not_opened, "c:\\list.jlt"), "Couldn't open file \"c:\\list.jlt\" | Hit any key"},
        {with_path(NoticeKind::write_error, "c:\\list.prt"), "Error in writing file | Hit any key"},
        {Notice{NoticeKind::analysis_interrupted}, "SOURCE file analysis interrupted | Hit Any Key"},
        {Notice{NoticeKind::source_record_too_long, 12}, "SOURCE line 12 is longer than 1498 characters | Hit any key"},
        {ended, "SOURCE line 7 is empty: 1 line after it left out | Hit any key"},
        {many, "SOURCE line 12 is no record: 3 lines after it left out | Hit any key"},
        {mismatch, "Record 4: Smith/Smyth | Hit any key"},
        {drive, "Not enough space on drive C | Hit any key"},
        {Notice{NoticeKind::records_written, 10}, "Records written = 10 | Hit any key"},
        // Questions and notes wait for no "any key".
        {Notice{NoticeKind::insert_disk, 2}, "Insert disk 002, hit ENTER"},
        {Notice{NoticeKind::insert_diskette}, "Insert next formatted diskette, Hit ENTER | ESC to skip"},
        {Notice{NoticeKind::working}, "Working..."},
        {Notice{NoticeKind::analyzing}, "Analyzing SOURCE file..."},
        {with_path(NoticeKind::busy, "c:\\list.fix"), "c:\\list.fix is being written by another TARVENO | Hit any key"},
        {Notice{NoticeKind::source_nul, 3}, "SOURCE line 3 holds a NUL byte: not a text list | Hit any key"},
        {Notice{NoticeKind::ncoa_cut, 5}, "NCOA OUTPUT file ends inside record 5 | Hit any key"},
        // The screens keep their one text for both kinds of pass.
        {with_path(NoticeKind::simulated_not_opened, "e:\\list.001"), "Couldn't open NCOA INPUT file | Hit any key"},
    };
    for (const Case& c : cases) EXPECT_EQ(notice_text(c.notice), c.text);
}

// Where the text does not name the file, the path follows after a colon. Both kinds of pass that
// share one text on the screen are told apart here, by "simulated".
TEST(Notices, ALineNamesItsFileOnceAndHasNoKeyHelp) {
    Headless h;
    struct Case {
        Notice notice;
        const char* line;
    };
    const Case cases[] = {
        {with_path(NoticeKind::source_not_opened, "c:\\list.txt"), "Couldn't open SOURCE file: c:\\list.txt"},
        {with_path(NoticeKind::write_error, "c:\\list.prt"), "Error in writing file: c:\\list.prt"},
        {with_path(NoticeKind::input_not_opened, "e:\\list.fix"), "Couldn't open NCOA INPUT file: e:\\list.fix"},
        {with_path(NoticeKind::simulated_not_opened, "e:\\list.001"),
         "Couldn't open simulated NCOA OUTPUT file: e:\\list.001"},
        {with_path(NoticeKind::busy, "/srv/Lists/list.fix"), "/srv/Lists/list.fix is being written by another TARVENO"},
        // The text names it already.
        {with_path(NoticeKind::file_not_opened, "c:\\list.jlt"), "Couldn't open file \"c:\\list.jlt\""},
        {with_path(NoticeKind::forward_kept, "c:\\list.fwd"), "FORWARD file \"c:\\list.fwd\" kept as it was"},
        // No file to name.
        {Notice{NoticeKind::analysis_interrupted}, "SOURCE file analysis interrupted"},
        {Notice{NoticeKind::names_line}, "SOURCE line 1 holds field names, not a record"},
    };
    for (const Case& c : cases) EXPECT_EQ(notice_line(c.notice), c.line);
}

// The path is 78 characters long: 3 for the drive, 66 letters and 9 for the end. In
// file_not_opened the fixed text takes 35 of the 79 columns, which leaves 44 for the path: three
// dots and its last 41 characters. The end is kept because it holds the file's name.
TEST(Notices, ALongPathGivesWayFromItsStartToFitTheMessageLine) {
    Headless h;
    // As long as a path the program holds gets.
    const std::string path = "c:\\" + std::string(66, 'f') + "\\list.fwd";
    // These kinds put the path into the message text itself, so its length has to be dealt with
    // there.
    const NoticeKind kinds[] = {NoticeKind::file_not_opened, NoticeKind::layout_not_valid, NoticeKind::busy,
                                NoticeKind::forward_kept, NoticeKind::forward_not_made,
                                NoticeKind::summary_not_written};
    for (const NoticeKind kind : kinds) {
        const std::string text = notice_text(with_path(kind, path.c_str()));
        EXPECT_EQ(text.size(), 79u) << text;
        EXPECT_NE(text.find("...fff"), std::string::npos) << text;
        EXPECT_NE(text.find("f\\list.fwd"), std::string::npos) << text;
        // A line has room for the whole path.
        EXPECT_NE(notice_line(with_path(kind, path.c_str())).find(path), std::string::npos);
    }
}

// A name with control characters is shown escaped, and cut to the message
// line as it shows: the line holds no control byte, and its end is whole.
TEST(Notices, ANameIsShownEscapedAndCutAfterItsEscapes) {
    Headless h;
    // Holds bytes a terminal would act on. The escape byte is shown in octal as \033, and the bell
    // by its short form \a.
    const std::string named = "c:\\x\x1b]0;title\a\x1b[2Jy\\list.txt";
    EXPECT_EQ(notice_text(with_path(NoticeKind::file_not_opened, named.c_str())),
              "Couldn't open file \"c:\\x\\033]0;title\\a\\033[2Jy\\list.txt\" | Hit any key");
    // The printed line escapes as well: a raw line feed in the name would split one notice into
    // two lines. The byte 0x9b, above the ASCII range, is shown in hex.
    EXPECT_EQ(notice_line(with_path(NoticeKind::busy, "c:\\z\nq\x9b.fwd")),
              "c:\\z\\nq\\x9b.fwd is being written by another TARVENO");
    // The name has 60 bytes but takes 96 columns once its twelve escape bytes are shown as four
    // characters each. Cutting by the raw length would overrun the line. The fixed text leaves 35
    // columns, enough for three dots, seven whole escapes and ".fwd".
    const std::string long_name = "c:\\" + std::string(40, 'f') + "\\" + std::string(12, '\x1b') + ".fwd";
    const std::string text = notice_text(with_path(NoticeKind::forward_kept, long_name.c_str()));
    EXPECT_EQ(text.size(), 79u) << text;
    EXPECT_NE(text.find("\\033\\033.fwd\" kept as it was | Hit any key"), std::string::npos) << text;
    // The cast matters where char is signed: a byte from 0x80 up would otherwise be negative and
    // fail the comparison.
    for (const char ch : text) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u) << text;
}

// The weight depends on the kind alone, so the numbers, paths and texts of a notice have no part
// in it. A list that ends early counts as a warning, but an empty one as a failure.
TEST(Notices, EachHasTheWeightACommandAnswersItBy) {
    EXPECT_EQ(notice_weight(NoticeKind::source_empty), NoticeWeight::failure);
    EXPECT_EQ(notice_weight(NoticeKind::write_error), NoticeWeight::failure);
    EXPECT_EQ(notice_weight(NoticeKind::names_line), NoticeWeight::warning);
    EXPECT_EQ(notice_weight(NoticeKind::state_too_long), NoticeWeight::warning);
    EXPECT_EQ(notice_weight(NoticeKind::data_ended), NoticeWeight::warning);
    EXPECT_EQ(notice_weight(NoticeKind::records_written), NoticeWeight::outcome);
    EXPECT_EQ(notice_weight(NoticeKind::records_processed), NoticeWeight::outcome);
    EXPECT_EQ(notice_weight(NoticeKind::insert_disk), NoticeWeight::question);
    EXPECT_EQ(notice_weight(NoticeKind::working), NoticeWeight::note);
}

}  // namespace
