/*
 * Checks the counts kept during a reading and the text printed from them. In the counting tests a
 * fixed-width NCOA OUTPUT record is built, turned into an answer by reading_answer_of and added to
 * a ReadingSummary by count_reading_answer; the tests of end reasons and file names fill the
 * fields directly instead. Each test starts with a zeroed summary passed through
 * start_reading_summary before anything is counted or set. The text from format_reading_summary is
 * then compared line by line, so wording, padding and wrapping are all pinned.
 */
#include "receive/reading_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "receive/move_answers.h"
#include "receive/reading_rules.h"
#include "receive/receive_fixtures.h"

namespace {

// An NCOA OUTPUT record with its answer columns set.
NcoaOutputRecord answer(char code, char zip_flag, char apartment = ' ', char rrhc = ' ', bool footnotes = false) {
    // Starts all blank, so a column the caller leaves alone reads as blank. The indexes below
    // count from zero: line[351] is the 352nd character.
    std::string line(NCOA_OUTPUT_RECORD_LENGTH, ' ');
    line[351] = code;
    line[337] = zip_flag;
    line[338] = apartment;
    line[339] = rrhc;
    // The literal is exactly 20 characters, the same number it replaces (443 to 462), so the
    // record keeps its length and no later column shifts.
    if (footnotes) line.replace(443, 20, " B   F       N     T");
    NcoaOutputRecord record{};
    load_ncoa_output_record(record, line);
    return record;
}

// Blank lines inside the text are kept as empty strings, but the newline that ends the text adds
// no extra entry.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Compares whole lines, not parts of them, so a count in the wrong column or a trailing space
// fails the test.
bool has_line(const std::string& text, const std::string& line) {
    for (const std::string& each : lines_of(text)) {
        if (each == line) return true;
    }
    return false;
}

// The twelve records fall into seven groups that don't overlap: 2 + 2 + 2 + 2 + 1 + 2 + 1 = 12. A
// change that counted a record in two groups, or in none, would break that sum.
TEST(ReadingSummary, CountsEveryAnswerOnceAndTheyAddUpToTheRecordsHandled) {
    ReadingSummary s{};
    start_reading_summary(s, 0);
    const NcoaOutputRecord records[] = {
        answer(' ', '2'),            answer(' ', '2', '1'), answer(' ', '2', ' ', '1'), answer(' ', ' '),
        answer(' ', ' ', '1'),       answer('M', ' '),      answer('M', '2', '1'),      answer('K', ' '),
        answer('X', '2', ' ', ' ', true), answer('X', ' '), answer('G', ' ', ' ', ' ', true),
        answer(' ', '2', ' ', ' ', true),
    };
    for (const NcoaOutputRecord& r : records) count_reading_answer(s, reading_answer_of(r));
    // A record taken back leaves the counts as they were.
    count_reading_answer(s, reading_answer_of(records[8]));
    // Index 8 is an X with footnotes, so taking it back must undo two counts. Without this call X
    // would be 3 and the footnotes 4.
    count_reading_answer(s, reading_answer_of(records[8]), -1);
    s.handled = 12;
    EXPECT_EQ(s.not_moved_coded, 2);
    EXPECT_EQ(s.not_moved_indicator, 2);
    EXPECT_EQ(s.not_moved_uncoded, 2);  // uncoded comes first, indicator or not
    EXPECT_EQ(s.moved_new_address, 2);
    EXPECT_EQ(s.moved_no_address, 1);
    EXPECT_EQ(s.other_codes['X'], 2);
    EXPECT_EQ(s.other_codes['G'], 1);
    // Footnotes cut across the groups: one X, the G and one unmoved record have them. That is why
    // their row is headed "besides" and stays out of the total of 12.
    EXPECT_EQ(s.nixie_footnotes, 3);
    const std::string text = format_reading_summary(s);
    EXPECT_TRUE(has_line(text, "  deliverability code G                             1")) << text;
    EXPECT_TRUE(has_line(text, "  deliverability code X                             2")) << text;
    EXPECT_TRUE(has_line(text, "  total                                            12")) << text;
    EXPECT_TRUE(has_line(text, "  besides: with Nixie footnotes                     3")) << text;
}

TEST(ReadingSummary, SaysInWordsWhyTheReadingEnded) {
    struct Case {
        ReadingEnd end;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {ReadingEnd::all_records, {"  All 12 records of the layout file were handled."}},
        {ReadingEnd::source_ended, {"  The SOURCE file had no more lines after record 7."}},
        {ReadingEnd::escape_at_prompt, {"  ESC was pressed when disk 002 was asked for."}},
        {ReadingEnd::volume_not_opened, {"  The NCOA OUTPUT file d:\\data\\acme.002 could not be opened."}},
        // Its line too, where a names line or a record of several lines
        // makes it another number.
        {ReadingEnd::last_name_mismatch,
         {"  The LAST name check failed at record 8 of the SOURCE file (line 9):",
          "  SOURCE \"Smith\", NCOA OUTPUT \"SMITH\"."}},
        {ReadingEnd::key_pressed, {"  A key was pressed during the reading."}},
        {ReadingEnd::write_failed, {"  Writing the FORWARD file c:\\list.fwd failed."}},
        {ReadingEnd::ncoa_read_failed, {"  An NCOA OUTPUT file could not be read."}},
        {ReadingEnd::source_read_failed, {"  The SOURCE file could not be read."}},
        {ReadingEnd::source_too_long, {"  SOURCE line 9 is longer than 1498 characters."}},
        {ReadingEnd::source_quote_open, {"  SOURCE line 9 opens a quote that no later line closes."}},
        {ReadingEnd::source_fields_differ,
         {"  SOURCE line 9 starts a record of several lines with 5 fields,", "  where the line of field names has 6."}},
        {ReadingEnd::volume_cut, {"  The NCOA OUTPUT file d:\\data\\acme.002 ends inside record 8."}},
        {ReadingEnd::source_nul, {"  SOURCE line 9 holds a NUL byte: not a text list."}},
    };
    // All cases get the same field values and differ only in the end reason, so a message that
    // draws on the wrong field shows up.
    for (const Case& c : cases) {
        ReadingSummary s{};
        start_reading_summary(s, 0);
        s.end = c.end;
        s.layout_records = 12;
        // Seven records handled makes the failing one record 8, while end_line below is 9. The two
        // differ on purpose, so that a message mixing up record and line is caught.
        s.handled = 7;
        s.end_volume = 2;
        s.end_path = {"d:\\data\\acme.002", ""};
        s.forward_path = {"c:\\list.fwd", ""};
        s.end_line = 9;
        s.end_fields = 5;
        s.names_fields = 6;
        std::snprintf(s.source_text, sizeof s.source_text, "Smith");
        std::snprintf(s.ncoa_text, sizeof s.ncoa_text, "SMITH");
        const std::vector<std::string> lines = lines_of(format_reading_summary(s));
        bool found = false;
        // Looks for the expected words as consecutive lines anywhere in the text. The bound on i
        // matters because std::equal reads c.words.size() entries from lines without checking its
        // end; a text with too few lines just leaves found false.
        for (size_t i = 0; i + c.words.size() <= lines.size() && !found; ++i) {
            found = std::equal(c.words.begin(), c.words.end(), lines.begin() + static_cast<long>(i));
        }
        EXPECT_TRUE(found) << c.words[0];
    }
}

TEST(ReadingSummary, NamesTheFilesAndChoicesInLinesOfAtMostEightyCharacters) {
    ReadingSummary s{};
    start_reading_summary(s, 0);
    // This path is 3 + 47 + 4 = 54 characters, which still fits on one line after the 20-character
    // label column.
    s.source_path = {"h:\\" + std::string(47, 'n') + ".txt", ""};
    s.first_volume = {"a:\\acme.001", ""};
    s.last_volume = {"a:\\acme.003", ""};
    // A host path for a folder of the command's own, longer than a line.
    s.layout_path = {"/srv/" + std::string(120, 'l') + "/list.jlt", ""};
    // The path here, and the DOS path the screens named it by beside it.
    s.forward_path = {"/home/pat/lists/list.fwd", "h:\\lists\\list.fwd"};
    s.volumes = 3;
    s.record_choice = 1;
    s.case_choice = 1;
    const std::string text = format_reading_summary(s);
    for (const std::string& line : lines_of(text)) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(lines_of(text)[0], "TARVENO 4.03 reading summary");
    EXPECT_TRUE(has_line(text, "NCOA OUTPUT files   a:\\acme.001 to a:\\acme.003 (3 files)")) << text;
    EXPECT_TRUE(has_line(text, "FORWARD file        /home/pat/lists/list.fwd (h:\\lists\\list.fwd)")) << text;
    EXPECT_TRUE(has_line(text, "Records             Get good addresses only")) << text;
    EXPECT_TRUE(has_line(text, "Letter case         Make all UPPER CASE")) << text;
    // The long path goes on in its column, every character of it there.
    EXPECT_TRUE(has_line(text, "Layout file         /srv/" + std::string(55, 'l'))) << text;
    // The layout path has 5 + 120 + 9 = 134 characters and each line has room for 60 after the
    // label column. The 120 letters therefore split into 55, 60 and 5, the last followed by the
    // file name.
    EXPECT_TRUE(has_line(text, std::string(20, ' ') + std::string(60, 'l'))) << text;
    EXPECT_TRUE(has_line(text, std::string(20, ' ') + std::string(5, 'l') + "/list.jlt")) << text;
}

// ------------------------------------------------------------------ moves

using receive_fixtures::at;
using receive_fixtures::count_line;
using receive_fixtures::section;

// The date is year and month, two digits each: "0512" is December 2005. The type is passed on
// separately, while the month is worked out from the record.
void count_move(ReadingSummary& s, char code, char type, const char* date) {
    const NcoaOutputRecord record = receive_fixtures::record_of({at(NCOA_DELIVERABILITY_CODE, std::string(1, code)),
                                               at(NCOA_MOVE_TYPE, std::string(1, type)),
                                               at(NCOA_MOVE_EFFECTIVE_DATE, date)});
    count_reading_answer(s, reading_answer_of(record), 1, type, move_month_of(record));
}

// The latest month counted, 2005-12, ends the table, so its 48 rows begin at 2002-01.
TEST(MovesSummary, TheFortyEightMonthsToTheLatestEachWithABarTheLargestFifty) {
    ReadingSummary s{};
    start_reading_summary(s, 0);
    for (int i = 0; i < 4; ++i) count_move(s, 'M', 'I', "0512");
    for (int i = 0; i < 2; ++i) count_move(s, 'K', 'F', "0306");
    count_move(s, 'M', 'B', "0201");  // the first month shown
    count_move(s, 'M', 'I', "0112");  // the month before it
    count_move(s, 'M', 'I', "9101");
    // Month 13 doesn't exist, so this move counts in the totals but goes under "with no month
    // filed".
    count_move(s, 'G', ' ', "0513");  // no month
    // Not moved: no move, whatever its date says.
    const NcoaOutputRecord still =
        receive_fixtures::record_of({at(NCOA_ZIP_CODE_FLAG, "2"), at(NCOA_MOVE_EFFECTIVE_DATE, "0512")});
    // If this record counted as a move, the total would be 11 and the row for 2005-12 would show
    // 5.
    count_reading_answer(s, reading_answer_of(still), 1, ' ', move_month_of(still));
    EXPECT_EQ(s.moves, 10);
    const std::string text = format_reading_summary(s);
    const std::vector<std::string> months = section(text, "Moves by month filed");
    // One heading, 48 month rows, then the two rows for moves outside the table.
    ASSERT_EQ(months.size(), 1u + 48 + 2) << text;
    EXPECT_EQ(months[0], "Moves by month filed, the 48 months to 2005-12");
    // Bars are scaled to the largest month, 4 moves for 50 marks: 1 move gives 12.5, shown as 13,
    // and 2 moves give 25.
    EXPECT_EQ(months[1], "  2002-01          1 " + std::string(13, '#'));  // 12.5 rounded
    EXPECT_EQ(months[2], "  2002-02          0");
    // June 2003 is 17 months after January 2002, and the heading takes index 0.
    EXPECT_EQ(months[1 + 17], "  2003-06          2 " + std::string(25, '#'));
    EXPECT_EQ(months[48], "  2005-12          4 " + std::string(50, '#'));
    // The moves dated 0112 and 9101.
    EXPECT_EQ(months[49], count_line("filed before 2002-01", 2));
    EXPECT_EQ(months[50], count_line("with no month filed", 1));
    // Individual is 4 + 1 + 1 = 6: the four of 2005-12 and the two filed before the table. The G
    // move was given a blank type and so lands in "no move type".
    EXPECT_EQ(section(text, "Moves by type"),
              (std::vector<std::string>{"Moves by type", count_line("Individual (I)", 6), count_line("Family (F)", 2),
                                        count_line("Business (B)", 1), count_line("no move type", 1),
                                        count_line("total", 10)}));
    EXPECT_EQ(section(text, "Moves by answer"),
              (std::vector<std::string>{"Moves by answer", count_line("moved, new address (M)", 7),
                                        count_line("moved, no forwarding address (K)", 2),
                                        count_line("PO box closed (G)", 1), count_line("total", 10)}));
    for (const std::string& line : lines_of(text)) EXPECT_LE(line.size(), 80u) << line;
}

TEST(MovesSummary, AReadingWithoutMovesSaysSo) {
    ReadingSummary s{};
    start_reading_summary(s, 0);
    const std::string text = format_reading_summary(s);
    // The newlines on both sides require the sentence to stand on a line of its own.
    EXPECT_NE(text.find("\nMoves: no record moved\n"), std::string::npos) << text;
    // All three move tables have headings that start with these words, so none of them may appear,
    // not even empty.
    EXPECT_EQ(text.find("Moves by"), std::string::npos) << text;
}

}  // namespace
