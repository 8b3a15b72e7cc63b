/*
 * Checks the layout file that write_layout_file puts beside the SOURCE file, under the same base
 * name with the extension .jlt. Most tests fill the job record by hand and compare the bytes
 * written; one lets open_send_source and analyze_source fill it from real records. The failure
 * tests expect a message, a false result and, where a SOURCE is itself the layout file, untouched
 * contents. In each test use_members_source comes first, because it sets the path and the path
 * parts that the later calls work from.
 */
#include "send/layout_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "job/job_record.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "screen/video.h"
#include "send/analysis.h"
#include "send/send_source.h"
#include "support/headless.h"
#include "ui/screen_report.h"

namespace {

// The SOURCE c:\lists\members.txt, accepted as Send Data accepts it.
void use_members_source(Headless& h, SendJob& send, const std::string& name = "members.txt",
                        const std::string& bytes = "x\n") {
    // The file is created through the host folder that stands for drive C, while the job holds the
    // DOS path to the same file. The default contents are a single line because tests that fill
    // the record by hand never have it analyzed.
    std::filesystem::create_directory(h.drive('C') / "lists");
    Headless::write_file(h.drive('C') / "lists" / name, bytes);
    std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\lists\\%s", name.c_str());
    split_path(send.send_source_path, send.source_parts);
    init_video();
}

// The base name is fixed, so a test that passes another source name must keep "members" for this
// path to match.
std::filesystem::path layout_path(const Headless& h) { return h.drive('C') / "lists" / "members.jlt"; }

// Runs write_layout_file with one key for a message; the message ("" when none).
std::string waited_message(Headless& h, const SendJob& send, bool& result) {
    std::string seen;
    // The script has to be queued before the call, since write_layout_file waits for the key
    // itself. The callback reads the screen while the message is still up, ahead of the key that
    // dismisses it.
    h.console.then([&] { seen = h.message(); });
    h.console.key(KEY_ENTER);
    ScreenReport report{nullptr, nullptr};
    result = write_layout_file(send, report);
    return seen;
}

// The job of the worked example: 1234 records of 6 fields; Last or Both in
// field 1 (20), Delivery Addr 2 (30), City 3 (15), State 4 (2), ZIP 5 (10).
void set_worked_example(JobRecord& job) {
    job.record_count = 1234;
    job.source_field_count = 6;
    const int roles[][3] = {{ROLE_LAST, 1, 20}, {ROLE_DELIVERY, 2, 30}, {ROLE_CITY, 3, 15}, {ROLE_STATE, 4, 2},
                            {ROLE_ZIP, 5, 10}};
    // Positions count from 1 and each role starts where the previous one ends: 1, 1+20=21,
    // 21+30=51, 51+15=66, 66+2=68.
    int32_t position = 1;
    for (const auto& role : roles) {
        job.field_number[static_cast<size_t>(role[0])] = role[1];
        job.position[static_cast<size_t>(role[0])] = position;
        job.length[static_cast<size_t>(role[0])] = role[2];
        position += role[2];
    }
    job.zip5_only = 0;
}

// Each name is padded to ten columns, then every number takes a blank and at least three columns.
// FIELDS has 25 numbers, one per role from role 1, and POSITION and LENGTH have the first 12.
// Delivery Addr is role 7, so its 2, 21 and 30 all end in column 10+7*4=38.
const std::string WORKED_EXAMPLE =
    "VER        403\r\n"
    "NRECORDS   1234\r\n"
    "NSRCFIELDS   6\r\n"
    "FIELDS       0   0   0   1   0   0   2   0   3   4   5   0   0   0   0   0   0   0   0   0   0   0   0   0   0\r\n"
    "POSITION     0   0   0   1   0   0  21   0  51  66  68   0\r\n"
    "LENGTH       0   0   0  20   0   0  30   0  15   2  10   0\r\n"
    "ZIP5DIGIT    0\r\n"
    "\r\n";

TEST(WriteLayoutFile, WritesTheWorkedExampleByteForByte) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    use_members_source(h, send);
    set_worked_example(send.record);
    // An older, longer layout file is replaced as a whole.
    Headless::write_file(layout_path(h), std::string(400, 'o'));
    // The expected text is 299 bytes, so writing over the 400 old ones without truncating would
    // leave 101 of them at the end.
    EXPECT_TRUE(write_layout_file(send, report));
    EXPECT_EQ(Headless::read_file(layout_path(h)), WORKED_EXAMPLE);
}

TEST(WriteLayoutFile, RightAlignsNumbersInThreeColumnsAndWidensForLongerOnes) {
    struct Case {
        const char* name;
        int32_t records;
        int16_t zip5_only;
        int32_t return_code_field;  // field of Nixie Footnotes, role 25
        const char* nrecords_line;
        const char* zip_line;
        const char* fields_end;
    };
    const Case cases[] = {
        {"five records", 5, 0, 0, "NRECORDS     5\r\n", "ZIP5DIGIT    0\r\n", "   0   0\r\n"},
        {"12345 records", 12345, 0, 0, "NRECORDS   12345\r\n", "ZIP5DIGIT    0\r\n", "   0   0\r\n"},
        {"no records", 0, 0, 0, "NRECORDS     0\r\n", "ZIP5DIGIT    0\r\n", "   0   0\r\n"},
        {"five digits only", 1234, 1, 0, "NRECORDS   1234\r\n", "ZIP5DIGIT    1\r\n", "   0   0\r\n"},
        {"return code in field 6", 1234, 0, 6, "NRECORDS   1234\r\n", "ZIP5DIGIT    0\r\n", "   0   6\r\n"},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_members_source(h, send);
        set_worked_example(send.record);
        send.record.record_count = c.records;
        send.record.zip5_only = c.zip5_only;
        send.record.field_number[ROLE_NIXIE_FOOTNOTES] = c.return_code_field;
        ASSERT_TRUE(write_layout_file(send, report)) << c.name;
        std::string expected = WORKED_EXAMPLE;
        // The length replaced is that of the line in WORKED_EXAMPLE, not of the new one, which may
        // be shorter or longer: five records give 16 bytes in place of 17.
        expected.replace(expected.find("NRECORDS"), std::string("NRECORDS   1234\r\n").size(), c.nrecords_line);
        expected.replace(expected.find("ZIP5DIGIT"), std::string("ZIP5DIGIT    0\r\n").size(), c.zip_line);
        // Searched for only after the NRECORDS line has been replaced, because that can shift
        // everything behind it. Adding 2 steps over the line end, to the start of POSITION.
        const size_t fields_end = expected.find("\r\nPOSITION") + 2;
        // Ten bytes are the last two numbers of FIELDS, roles 24 and 25, at four columns each,
        // plus the two-byte line end.
        expected.replace(fields_end - 10, 10, c.fields_end);
        EXPECT_EQ(Headless::read_file(layout_path(h)), expected) << c.name;
    }
}

TEST(WriteLayoutFile, WritesARoleWhoseFieldIsAlwaysEmptyWithItsPositionAndLengthZero) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    // Field 2 (Secondary Addr) is empty in every record; no Record ID, no return codes.
    use_members_source(h, send, "members.txt", "Smith,,12 Oak St,Dover,NH,03820\nJo,,1 Elm,Keene,NH,03431\n");
    // The source must be open before the analysis, and the field numbers set in between tell it
    // which field each role uses. Record count, positions and lengths are not set by hand here.
    ASSERT_TRUE(open_send_source(send, report));
    const int roles[][2] = {{ROLE_LAST, 1}, {ROLE_SECONDARY, 2}, {ROLE_DELIVERY, 3}, {ROLE_CITY, 4},
                            {ROLE_STATE, 5}, {ROLE_ZIP, 6}};
    for (const auto& role : roles) send.record.field_number[static_cast<size_t>(role[0])] = role[1];
    ASSERT_EQ(analyze_source(send, report), AnalysisOutcome::completed);
    ASSERT_TRUE(write_layout_file(send, report));
    // Lengths are the longest value found: "12 Oak St" gives Delivery Addr 9. Positions follow
    // role order, not field order, so Delivery Addr (field 3) at 6 precedes Secondary Addr (field
    // 2) at 6+9=15. The empty field keeps its number and has length 0, so City starts at 15 as
    // well.
    EXPECT_EQ(Headless::read_file(layout_path(h)),
              "VER        403\r\n"
              "NRECORDS     2\r\n"
              "NSRCFIELDS   6\r\n"
              "FIELDS       0   0   0   1   0   0   3   2   4   5   6   0   0   0   0   0   0   0   0   0   0   0   0   0   0\r\n"
              "POSITION     0   0   0   1   0   0   6  15  15  20  22   0\r\n"
              "LENGTH       0   0   0   5   0   0   9   0   5   2   5   0\r\n"
              "ZIP5DIGIT    0\r\n"
              "\r\n");
}

TEST(WriteLayoutFile, ReportsAFileThatCannotBeCreatedWithItsName) {
    struct Case {
        const char* name;
        const char* source_name;
        bool inject;
    };
    // A SOURCE file that is itself members.jlt is never written over.
    for (const Case c : {Case{"refused open", "members.txt", true}, Case{"SOURCE is the layout file", "members.jlt", false}}) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_members_source(h, send, c.source_name, "Smith,1 Main\n");
        set_worked_example(send.record);
        // Root may create anything: the refusal is injected.
        if (c.inject) fail_host_call(HostCall::open, 1, EACCES);
        // Starts as true so that the false expected below can only come from the call.
        bool written = true;
        EXPECT_EQ(waited_message(h, send, written), "Couldn't open file \"c:\\lists\\members.jlt\" | Hit any key") << c.name;
        EXPECT_FALSE(written) << c.name;
        if (c.inject) {
            EXPECT_FALSE(std::filesystem::exists(layout_path(h))) << c.name;
        } else {
            // With members.jlt as SOURCE the layout name equals the source name, so the input
            // records must still be there unchanged.
            EXPECT_EQ(Headless::read_file(layout_path(h)), "Smith,1 Main\n") << c.name;
        }
        // Injected failures are not tied to h, so they are cleared before the next row, which has
        // to reach its refusal without one.
        clear_host_call_failures();
    }
}

TEST(WriteLayoutFile, ReportsWriteErrorsAlsoAtTheClose) {
    struct Case {
        const char* name;
        HostCall call;
        int error;
    };
    // A failing close counts as much as a failing write, because the system may report lost data
    // only then. Both rows expect the same message and result.
    for (const Case c : {Case{"disk full", HostCall::write, ENOSPC}, Case{"I/O error at close", HostCall::close, EIO}}) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_members_source(h, send);
        set_worked_example(send.record);
        // Armed after the source file has been set up, so that the failure is left for
        // write_layout_file to meet.
        fail_host_call(c.call, 1, c.error);
        bool written = true;
        EXPECT_EQ(waited_message(h, send, written), "Error in writing file | Hit any key") << c.name;
        EXPECT_FALSE(written) << c.name;
        clear_host_call_failures();
    }
}

}  // namespace
