// The order form's file: its pages as text, the job as its layout file and
// NCOA INPUT file record it, and the file never written over the job's own.
#include "send/order_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "job/job_files.h"
#include "receive/receive_fixtures.h"
#include "support/headless.h"
#include "support/noted_report.h"

namespace {

namespace fs = std::filesystem;

// The sample list's job as Send Data leaves it: roles 1, 2, 3 and 7 to 11,
// ten records of 60 characters on drive C.
void set_job(SendJob& send) {
    begin_send_job(send, SEND_SIMULATION_SEED);
    std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\list.txt");
    split_source_path(send.send_source_path, send.source_parts);
    // Each row is a role, its SOURCE field and its length. The lengths 3, 10, 12, 20, 8, 2 and 5
    // add up to 60.
    const int32_t roles[][3] = {{ROLE_PREFIX, 1, 3}, {ROLE_FIRST, 2, 10}, {ROLE_LAST, 3, 12}, {ROLE_DELIVERY, 4, 20},
                                {ROLE_CITY, 5, 8},   {ROLE_STATE, 6, 2},  {ROLE_ZIP, 7, 5}};
    // Positions count from 1 and the fields lie end to end: the prefix takes 1 to 3, the first
    // name 4 to 13, and the ZIP ends at 60.
    int32_t at = 1;
    for (const auto& [role, field, length] : roles) {
        send.record.field_number[static_cast<size_t>(role)] = field;
        send.record.position[static_cast<size_t>(role)] = at;
        send.record.length[static_cast<size_t>(role)] = length;
        at += length;
    }
    send.record.source_field_count = 7;
    // After the last role at is one past the record's end, 61, hence the minus one.
    send.record.record_length = at - 1;
    send.record.record_count = 10;
    send.target_drive = 'C';
    std::snprintf(send.input_file_path, sizeof send.input_file_path, "c:\\list.fix");
    send.diskettes_written = 1;
}

// Keeps empty parts, so n separators give n + 1 parts, and a text that ends in the separator gives
// an empty last part. The page and line counts below rely on this.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t end; (end = text.find(at, from)) != std::string::npos; from = end + 1) {
        parts.push_back(text.substr(from, end - from));
    }
    // The rest after the last separator is added even when it is empty; an empty text gives one
    // empty part.
    parts.push_back(text.substr(from));
    return parts;
}

TEST(OrderFormFile, HoldsFivePagesOfTheWorkAreaWithTheirMarksNumbersAndFrames) {
    Headless h;
    SendJob send;
    set_job(send);
    const std::string text = order_form_text(order_form_of(send));
    const std::vector<std::string> pages = split(text, '\f');
    // Five parts mean four form feeds: they stand between pages, with none after the last.
    ASSERT_EQ(pages.size(), 5u);
    for (const std::string& page : pages) {
        const std::vector<std::string> lines = split(page, '\n');
        // The extra one is the empty part after the last line end. Index 0 is row 6, so media[1]
        // below is row 7.
        ASSERT_EQ(lines.size(), 18u + 1) << page;  // rows 6 to 23, each ended
        EXPECT_EQ(lines.back(), "");
        for (const std::string& line : lines) {
            // Blanks to the work area's first column, none at a line's end.
            EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
            EXPECT_TRUE(line.empty() || line[0] == ' ') << line;
        }
    }
    const std::vector<std::string> media = split(pages[0], '\n');
    EXPECT_EQ(media[1], "       INPUT MEDIA");
    EXPECT_EQ(media[3], "       [X] IBM PC/XT/AT/PS2/PS1 & Compatible Diskettes:");
    // The frame as the terminal shows it; drive C marks no size.
    EXPECT_EQ(
        media[4], "       \u250C" + [] {
            // The line character takes several bytes in UTF-8, so it is appended as a string 36
            // times; the string constructor that repeats a char could not do it. 36 is also the
            // number of columns between the bars of the size line.
            std::string rule;
            for (int i = 0; i < 36; ++i) rule += "\u2500";
            return rule;
        }() + "\u2510");
    EXPECT_EQ(media[5], "       \u2502 Size: 3 1/2\"  [ ] 720K  [ ] 1.4MB  \u2502");
    const std::vector<std::string> file = split(pages[1], '\n');
    EXPECT_EQ(file[3], "       1. Number of Input Diskettes:    1");
    EXPECT_EQ(file[5], "       2. Input File Name:   list.fix");
    EXPECT_EQ(file[9], "       4. Record Length:               60");
    EXPECT_EQ(file[11], "       5. Number of Records:           10");
    const std::vector<std::string> names = split(pages[3], '\n');
    // Position 4 follows from the prefix of 3 characters before it.
    EXPECT_EQ(names[8], "      Location of FIRST NAME Field:         Position:    4   Length:   10");
}

// A layout file as Send Data writes it for the job, and an NCOA INPUT file
// of bytes records.
void write_sent_job(Headless& h, const SendJob& send, uintmax_t bytes) {
    receive_fixtures::Layout layout;
    layout.records = send.record.record_count;
    layout.source_fields = send.record.source_field_count;
    for (int32_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const auto r = static_cast<size_t>(role);
        // Field number 0 marks a role the job does not use; it gets no entry in the layout.
        if (send.record.field_number[r] == 0) continue;
        layout.role(role, send.record.field_number[r]).place(role, send.record.position[r], send.record.length[r]);
    }
    Headless::write_file(h.drive('C') / "list.txt", "the list\r\n");
    Headless::write_file(h.drive('C') / "list.jlt", layout.text());
    // Only the size of this file is made to fit: it is one run of the same letter, without line
    // ends.
    Headless::write_file(h.drive('C') / "list.fix", std::string(bytes, 'r'));
}

TEST(OrderFormFile, TakesTheJobItsLayoutFileAndNcoaInputFileRecord) {
    Headless h;
    SendJob sent;
    set_job(sent);
    // 62 bytes a record are its 60 characters and a CR LF.
    write_sent_job(h, sent, 10 * 62);
    SendJob send;
    begin_send_job(send, SEND_SIMULATION_SEED);
    // Only the source path is set here, so the roles, lengths and record count in the form must
    // come from the load.
    std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\list.txt");
    NotedReport report;
    ASSERT_TRUE(load_sent_job(send, "c:\\list.fix", report)) << report.told.front();
    EXPECT_EQ(order_form_text(order_form_of(send)), order_form_text(order_form_of(sent)));

    struct Case {
        const char* what;
        uintmax_t bytes;
        const char* input;
        std::string told;
    };
    // The first case has 610 bytes where ten records need 620; the second has the right size but
    // names a file that does not exist.
    const Case cases[] = {
        {"records of another length", 10 * 61, "c:\\list.fix",
         "NCOA INPUT file \"c:\\list.fix\" does not fit its layout file"},
        {"no such NCOA INPUT file", 10 * 62, "c:\\none.fix", "Couldn't open file \"c:\\none.fix\""},
    };
    for (const Case& c : cases) {
        // Writes all three files anew, so that a case differs from the good job only in what it
        // names.
        write_sent_job(h, sent, c.bytes);
        NotedReport refused;
        EXPECT_FALSE(load_sent_job(send, c.input, refused)) << c.what;
        ASSERT_EQ(refused.told.size(), 1u) << c.what;
        // rfind from position 0 can match only at the start, so this compares the beginning of the
        // message and leaves its end open.
        EXPECT_EQ(refused.told[0].rfind(c.told, 0), 0u) << c.what << ": " << refused.told[0];
    }
    // This has to follow the loop, which writes a good layout each time. The NCOA INPUT file left
    // by the last case has the right 620 bytes, so only the layout can be refused.
    Headless::write_file(h.drive('C') / "list.jlt", "not a layout\r\n");
    NotedReport not_layout;
    EXPECT_FALSE(load_sent_job(send, "c:\\list.fix", not_layout));
    ASSERT_FALSE(not_layout.told.empty());
    EXPECT_EQ(not_layout.told[0], "Layout file \"c:\\list.jlt\" is not valid | Hit any key");
}

TEST(OrderFormFile, IsWrittenWholeAndNeverOverAFileOfTheJob) {
    Headless h;
    SendJob send;
    set_job(send);
    const OrderForm form = order_form_of(send);
    NotedReport report;
    char path[80];
    order_form_path(send, path, sizeof path);
    EXPECT_STREQ(path, "c:\\list.ord");
    ASSERT_TRUE(write_order_form(send, form, path, report));
    // CR LF, as every text file the program writes.
    std::string crlf;
    // Only line feeds are widened; the form feeds between pages pass through as they are.
    for (const char ch : order_form_text(form)) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.ord"), crlf);
    for (const char* job_file : {"c:\\list.txt", "c:\\list.fld", "c:\\list.prt", "c:\\list.jlt", "c:\\list.fix"}) {
        // The file is put there before each attempt, with known bytes, so that the last check can
        // tell a refused write from one that emptied or replaced it. substr(3) drops "c:\" to get
        // the name within the drive's directory.
        Headless::write_file(h.drive('C') / (std::string(job_file).substr(3)), "the job's\r\n");
        NotedReport refused;
        EXPECT_FALSE(write_order_form(send, form, job_file, refused)) << job_file;
        ASSERT_EQ(refused.told.size(), 1u) << job_file;
        EXPECT_EQ(refused.told[0], "Couldn't open file \"" + std::string(job_file) + "\" | Hit any key");
        EXPECT_EQ(Headless::read_file(h.drive('C') / (std::string(job_file).substr(3))), "the job's\r\n");
    }
}

}  // namespace
