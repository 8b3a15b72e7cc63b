// The moves report: a reading of an answer with every code and move type
// against a report and a summary worked out by hand, and the report's
// guarantees.
#include "receive/moves_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "job/pass_progress.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/real_names.h"
#include "receive/reading_pass.h"
#include "receive/reading_setup.h"
#include "receive/reading_summary.h"
#include "receive/receive_walk.h"
#include "support/headless.h"
#include "support/noted_report.h"

namespace {

using namespace receive_walk;
using receive_fixtures::count_line;
using receive_fixtures::lines_of;
using receive_fixtures::section;
namespace fs = std::filesystem;

// ----------------------------------------------------------- the reading

// The SOURCE of the flow test: a line of names, then eight records, the
// third over two lines with a quote and a comma in its name.
const std::string NAMES = "Last,Delivery,City,State,ZIP,ID";
const std::string SOURCE = NAMES + "\r\n" +
                           "Name1,1 Elm St,Dover,NH,03820,1001\r\n"
                           "Name2,2 Elm St,Dover,NH,03820,1002\r\n"
                           "\"O\"\"Brien, Pat\",\"3 Elm St\r\nApt 4\",Dover,NH,03820,1003\r\n"
                           "Name4,4 Elm St,Dover,NH,03820,1004\r\n"
                           "Name5,5 Elm St,Dover,NH,03820,1005\r\n"
                           "Name6,6 Elm St,Dover,NH,03820,1006\r\n"
                           "Name7,7 Elm St,Dover,NH,03820,1007\r\n"
                           "Name8,8 Elm St,Dover,NH,03820,1008\r\n";

// The NCOA INPUT record Send Data sent for a record, as the service echoes it.
std::string echo(const std::string& last, const std::string& delivery, int id) {
    // The fields have fixed widths of 10, 20, 12, 2 and 10, which puts the ID at offset 54. The
    // widths must agree with the list's layout, or the answers would not match their SOURCE
    // records.
    return padded(last, 10) + padded(delivery, 20) + padded("Dover", 12) + "NH" + padded("03820", 10) +
           std::to_string(id);
}

// Builds the answer to record i, whose ID is 1000 + i. The texts passed in hold only what the
// service adds; the echo is put in front of them here.
std::string answer_of(int i, std::vector<receive_fixtures::Placed> texts) {
    // Record 3 is echoed as it was sent, not as the list has it: the name is cut to its 10
    // characters, and the line break in the address is a single space. The report must still show
    // the list's own text.
    const std::string last = i == 3 ? "O\"Brien, P" : "Name" + std::to_string(i);
    const std::string delivery = i == 3 ? "3 Elm St Apt 4" : std::to_string(i) + " Elm St";
    texts.insert(texts.begin(), at(NCOA_INPUT_ECHO, echo(last, delivery, 1000 + i)));
    return ncoa_line(texts);
}

// Every answer the service gives, one a record.
const std::vector<std::string> ANSWERS = {
    answer_of(1, {at(NCOA_ZIP_CODE_FLAG, "2"), at(NCOA_MOVE_TYPE, "I"), at(NCOA_DELIVERABILITY_CODE, "M"),
                  at(NCOA_MOVE_EFFECTIVE_DATE, "9101"), at(NCOA_NEW_DELIVERY_ADDRESS, "9 NEW RD"),
                  at(NCOA_NEW_CITY, "NEWTON"), at(NCOA_NEW_STATE, "MA"), at(NCOA_NEW_ZIP, "02458"),
                  at(NCOA_NEW_ZIP4, "1234"), at(NCOA_NIXIE_FLAG, "A")}),
    answer_of(2, {at(NCOA_ZIP_CODE_FLAG, "2"), at(NCOA_NIXIE_FLAG, "  C")}),
    answer_of(3, {at(NCOA_MOVE_TYPE, "F"), at(NCOA_DELIVERABILITY_CODE, "K"), at(NCOA_MOVE_EFFECTIVE_DATE, "9102"),
                  at(NCOA_NIXIE_FOOTNOTES, " B   F       N     T")}),
    answer_of(4, {}),
    answer_of(5, {at(NCOA_ZIP_CODE_FLAG, "2"), at(NCOA_APARTMENT_INDICATOR, "1")}),
    answer_of(6, {at(NCOA_MOVE_TYPE, "B"), at(NCOA_DELIVERABILITY_CODE, "G"), at(NCOA_MOVE_EFFECTIVE_DATE, "0512")}),
    answer_of(7, {at(NCOA_DELIVERABILITY_CODE, "F"), at(NCOA_MOVE_EFFECTIVE_DATE, "9912")}),
    answer_of(8, {at(NCOA_MOVE_TYPE, "Q"), at(NCOA_DELIVERABILITY_CODE, "Z"), at(NCOA_MOVE_EFFECTIVE_DATE, "9913")}),
};

// The report worked out by hand: a row for every record but the second
// (not moved, coded), the third's line break and doubled quote as the list
// has them.
const std::string EXPECTED_REPORT =
    "\"SOURCE Line\",\"Record ID\",\"First\",\"Last or Both\",\"Company\",\"Delivery Addr\",\"Secondary Addr\","
    "\"City\",\"State\",\"ZIP\",\"Answer\",\"Answer Code\",\"Move Type\",\"Move Type Code\",\"Month Filed\","
    "\"New Delivery Addr\",\"New City\",\"New State\",\"New ZIP\",\"New ZIP+4\",\"Nixie Flag\",\"Nixie Footnotes\"\r\n"
    "2,\"1001\",\"\",\"Name1\",\"\",\"1 Elm St\",\"\",\"Dover\",\"NH\",\"03820\",\"moved, new address\",\"M\","
    "\"Individual\",\"I\",\"1991-01\",\"9 NEW RD\",\"NEWTON\",\"MA\",\"02458\",\"1234\",\"A\",\"\"\r\n"
    "4,\"1003\",\"\",\"O\"\"Brien, Pat\",\"\",\"3 Elm St\r\nApt 4\",\"\",\"Dover\",\"NH\",\"03820\","
    "\"moved, no forwarding address\",\"K\",\"Family\",\"F\",\"1991-02\",\"\",\"\",\"\",\"\",\"\",\"B\","
    "\" B   F       N     T\"\r\n"
    "6,\"1004\",\"\",\"Name4\",\"\",\"4 Elm St\",\"\",\"Dover\",\"NH\",\"03820\",\"not moved, address not coded\","
    "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "7,\"1005\",\"\",\"Name5\",\"\",\"5 Elm St\",\"\",\"Dover\",\"NH\",\"03820\","
    "\"not moved, apartment or RR/HC indicator\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "8,\"1006\",\"\",\"Name6\",\"\",\"6 Elm St\",\"\",\"Dover\",\"NH\",\"03820\",\"PO box closed\",\"G\","
    "\"Business\",\"B\",\"2005-12\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "9,\"1007\",\"\",\"Name7\",\"\",\"7 Elm St\",\"\",\"Dover\",\"NH\",\"03820\",\"moved to a foreign country\","
    "\"F\",\"\",\"\",\"1999-12\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "10,\"1008\",\"\",\"Name8\",\"\",\"8 Elm St\",\"\",\"Dover\",\"NH\",\"03820\",\"other answer (Z)\",\"Z\","
    "\"other (Q)\",\"Q\",\"9913\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";

// A CSV file read back as RFC 4180 has it: rows of values.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    // The parser is written out here so that the report is checked by something other than the
    // code that wrote it. A row is added only at a CRLF outside quotes, so text after the last
    // CRLF gives no row, and an empty file gives none at all.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string value;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes commas and line breaks are plain data, which is how "3 Elm St\r\nApt
            // 4" stays one value.
            if (c != '"') {
                value += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                value += '"';
                // Steps over the second quote of the pair. Without this it would be taken for the
                // closing quote, and the comma in O"Brien, Pat would split the name.
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(value);
            value.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The last value of a row has no comma after it, so it is added here before the row
            // is.
            row.push_back(value);
            rows.push_back(row);
            row.clear();
            value.clear();
            ++i;
        } else {
            value += c;
        }
    }
    return rows;
}

ReadingRequest flow_request(int16_t record_choice) {
    ReadingRequest request;
    request.source = "c:\\list.txt";
    request.first_volume = "c:\\acme.001";
    request.names_choice = 1;
    request.record_choice = record_choice;
    return request;
}

// Puts the three files a reading needs on drive C: the list, its layout for 8 records, and the
// only volume of answers. The report, summary and FORWARD file take their names from list.txt.
void make_flow_list(Headless& h) {
    Headless::write_file(h.drive('C') / "list.txt", SOURCE);
    Headless::write_file(h.drive('C') / "list.jlt", list_layout(8).text());
    Headless::write_file(h.drive('C') / "acme.001", receive_fixtures::file_of(ANSWERS));
}

TEST(MovesReport, EveryAnswerButNotMovedCodedIsARowAndTheSummaryAgreesWithIt) {
    Headless h;
    make_flow_list(h);
    ReadingJob reading;
    NotedReport report;
    // The good addresses only: the bad ones are rows all the same.
    ASSERT_TRUE(set_up_reading(reading, flow_request(RECORDS_GOOD_ONLY), report));
    // The report's path is already settled by the set-up, from the SOURCE path with its extension
    // changed.
    EXPECT_STREQ(reading.moves_path, "c:\\list.mov");
    ASSERT_TRUE(read_ncoa_output(reading, report));
    // The whole list of messages is compared, so an extra message fails the test as surely as a
    // lost one.
    EXPECT_EQ(report.told, (std::vector<std::string>{"SOURCE line 1 holds field names, not a record | Hit any key",
                                                     "Records processed = 8 | Hit any key"}));
    const std::string moves = Headless::read_file(h.drive('C') / "list.mov");
    EXPECT_EQ(moves, EXPECTED_REPORT);
    const std::vector<std::vector<std::string>> rows = csv_rows(moves);
    // The names of the columns and seven records. A line break inside a value must not count as a
    // row, which a plain count of lines would get wrong.
    ASSERT_EQ(rows.size(), 8u);
    for (const std::vector<std::string>& row : rows) EXPECT_EQ(row.size(), std::size(MOVES_COLUMNS)) << row[0];
    // Row 0 holds the column names and record 2 has no row, so rows[2] is record 3. Its doubled
    // quote comes back as one.
    EXPECT_EQ(rows[2][3], "O\"Brien, Pat");
    EXPECT_EQ(rows[2][5], "3 Elm St\r\nApt 4");
    // The FORWARD file has the good ones only.
    EXPECT_EQ(lines_of(forward_file_of(h)).size(), 1u + 2) << forward_file_of(h);

    const ReadingSummary& s = reading.summary;
    EXPECT_EQ(s.moves_report, OutputOnDisk::this_reading);
    // Of the 8 records only record 2, not moved and coded, is left out. Records 4 and 5 are rows
    // but not moves, which leaves 5 moves: records 1, 3, 6, 7 and 8.
    EXPECT_EQ(s.move_rows, 7);
    EXPECT_EQ(s.moves, 5);
    const std::string summary = Headless::read_file(h.drive('C') / "list.sum");
    const std::string host = host_path_of("c:\\list.mov");
    EXPECT_NE(summary.find("\r\nMoves report        " + host + " (c:\\list.mov)\r\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find(count_line("written to the moves report", 7)), std::string::npos) << summary;
    // Record 7 has an answer but a blank move type. It is counted under "no move type", so this
    // section comes to the same total of 5 as the one by answer.
    EXPECT_EQ(section(summary, "Moves by type"),
              (std::vector<std::string>{"Moves by type", count_line("Individual (I)", 1), count_line("Family (F)", 1),
                                        count_line("Business (B)", 1), count_line("other (Q)", 1),
                                        count_line("no move type", 1), count_line("total", 5)}));
    // The letter F means a foreign country here and Family in the section above; the two codes are
    // counted apart.
    EXPECT_EQ(section(summary, "Moves by answer"),
              (std::vector<std::string>{
                  "Moves by answer", count_line("moved, new address (M)", 1),
                  count_line("moved, no forwarding address (K)", 1), count_line("moved to a foreign country (F)", 1),
                  count_line("PO box closed (G)", 1), count_line("other answer (Z)", 1), count_line("total", 5)}));
    const std::vector<std::string> months = section(summary, "Moves by month filed");
    // A heading, 48 months and two closing lines. The months run from 2002-01 to 2005-12, the
    // latest month filed, so that one is at index 48.
    ASSERT_EQ(months.size(), 1u + 48 + 2) << summary;
    // One move has a bar of 50 marks, so the bar's length is not a mark for each move.
    EXPECT_EQ(months[48], "  2005-12          1 " + std::string(50, '#'));
    // These are 1991-01, 1991-02 and 1999-12. Record 8's "9913" has month 13 and so counts as no
    // month filed; with the one in 2005-12 that accounts for all 5 moves.
    EXPECT_EQ(months[49], count_line("filed before 2002-01", 3));
    EXPECT_EQ(months[50], count_line("with no month filed", 1));
    close_reading_files(reading);
}

TEST(MovesReport, AFailedReadingKeepsTheEarlierReportAndTheSummarySaysSo) {
    Headless h;
    make_flow_list(h);
    Headless::write_file(h.drive('C') / "list.mov", "earlier\r\n");
    ReadingJob reading;
    NotedReport report;
    // The set-up comes before the failure is armed, so that its own host calls cannot use up the
    // count of writes.
    ASSERT_TRUE(set_up_reading(reading, flow_request(RECORDS_ALL), report));
    // The FORWARD file's lines go out at its close, the report's after them.
    fail_host_call(HostCall::write, 2, ENOSPC);
    // The reading still returns true when a write fails. The failure shows in the summary's end
    // and in the messages.
    ASSERT_TRUE(read_ncoa_output(reading, report));
    clear_host_call_failures();
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.mov"), "earlier\r\n");
    // The FORWARD file is given up too, although its own lines had gone out: the two files are put
    // in place together or not at all.
    EXPECT_FALSE(fs::exists(h.drive('C') / "list.fwd"));
    EXPECT_EQ(reading.summary.moves_report, OutputOnDisk::earlier_kept);
    EXPECT_EQ(reading.summary.end, ReadingEnd::write_failed);
    // All 8 records are still counted as processed, since the write fails only when the files are
    // closed.
    EXPECT_EQ(report.told, (std::vector<std::string>{"SOURCE line 1 holds field names, not a record | Hit any key",
                                                     "Error in writing file | Hit any key",
                                                     "No FORWARD file \"c:\\list.fwd\" made | Hit any key",
                                                     "Moves report \"c:\\list.mov\" kept as it was | Hit any key",
                                                     "Records processed = 8 | Hit any key"}));
    const std::string summary = Headless::read_file(h.drive('C') / "list.sum");
    EXPECT_NE(summary.find(" (c:\\list.mov)\r\n                    kept as it was: this reading's lines could not be "
                           "written\r\n"),
              std::string::npos)
        << summary;
    // The full listing shows that no half-written file is left behind under some other name.
    EXPECT_EQ(Headless::names_in(h.drive('C')),
              (std::vector<std::string>{"acme.001", "list.jlt", "list.mov", "list.sum", "list.txt"}));
    close_reading_files(reading);
}

TEST(MovesReport, IsNeverWrittenOverTheSource) {
    Headless h;
    make_flow_list(h);
    // A SOURCE named like the report.
    fs::copy_file(h.drive('C') / "list.txt", h.drive('C') / "moves.mov");
    // The layout is copied under the new name as well, so that a missing layout cannot be the
    // reason for the refusal.
    fs::copy_file(h.drive('C') / "list.jlt", h.drive('C') / "moves.jlt");
    {
        ReadingJob reading;
        NotedReport report;
        ReadingRequest request = flow_request(RECORDS_ALL);
        request.source = "c:\\moves.mov";
        // The report for moves.mov would have the very same path. The refusal comes in the set-up,
        // before a record is read.
        EXPECT_FALSE(set_up_reading(reading, request, report));
        ASSERT_FALSE(report.told.empty());
        EXPECT_EQ(report.told.back(), "Couldn't open file \"c:\\moves.mov\" | Hit any key");
        close_reading_files(reading);
    }
    EXPECT_EQ(Headless::read_file(h.drive('C') / "moves.mov"), SOURCE);
    EXPECT_FALSE(fs::exists(h.drive('C') / "moves.fwd"));
}

TEST(MovesReport, IsNotWrittenWhileAnotherRunWritesIt) {
    Headless h;
    make_flow_list(h);
    Headless::write_file(h.drive('C') / "list.mov", "the other run's\r\n");
    // The other run, as far as this one can tell.
    TextFile* other = open_text_file("c:\\list.mov", FileMode::replace);
    ASSERT_NE(other, nullptr);
    ReadingJob reading;
    NotedReport report;
    // The set-up succeeds although the report is held by the other run; the clash is found only
    // when the reading starts.
    ASSERT_TRUE(set_up_reading(reading, flow_request(RECORDS_ALL), report));
    EXPECT_FALSE(read_ncoa_output(reading, report));
    ASSERT_FALSE(report.told.empty());
    EXPECT_EQ(report.told.back(), "c:\\list.mov is being written by another TARVENO | Hit any key");
    // Discarding drops what the other run had open without replacing list.mov, so the check below
    // sees the contents written at the start.
    discard_text_file(other);
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.mov"), "the other run's\r\n");
    EXPECT_FALSE(fs::exists(h.drive('C') / "list.fwd"));
    // Unlike a failed write, this refusal leaves no summary either, because the reading never got
    // under way.
    EXPECT_FALSE(fs::exists(h.drive('C') / "list.sum"));
    close_reading_files(reading);
}

}  // namespace
