// However a reading ends, a signal included, its FORWARD file is on disk in
// whole lines, its summary says why, and the program's last line names what
// is on disk; and the FORWARD file is never made over a file the reading
// needs or holds.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "job/job_record.h"
#include "job/pass_progress.h"
#include "platform/files/files.h"
#include "platform/terminal/console.h"
#include "receive/receive_fixtures.h"
#include "receive/receive_walk.h"
#include "support/headless.h"
#include "ui/receive_screen.h"

namespace fs = std::filesystem;

namespace {

using namespace receive_walk;
using receive_fixtures::at;
using receive_fixtures::file_of;
using receive_fixtures::ncoa_line;

std::string summary_of(Headless& h) {
    const fs::path path = h.drive('C') / "list.sum";
    return fs::exists(path) ? Headless::read_file(path) : "<none>";
}

std::string report() {
    char text[160];
    return pass_output_report(text, sizeof text) ? text : "<none>";
}

// A signal asked for at the nth look at the keyboard during a long pass.
struct SignalAtPoll : HeadlessConsole {
    long at = 0;
    long polls = 0;
    bool poll_key(DosKey& key) override {
        if (++polls == at) request_shutdown(SIGTERM);
        return HeadlessConsole::poll_key(key);
    }
};

void signal_now(Headless&) { request_shutdown(SIGTERM); }

// A message the reading shows, the key that answers it, what happens first.
struct Answer {
    std::string message;
    int16_t key;
    std::function<void(Headless&)> before;
};

TEST(ReadingSignals, LeaveThisReadingsLinesAndSummaryOnDisk) {
    struct Case {
        const char* name;
        int records;
        std::vector<std::string> ncoa;        // volume 1, then 2 (on drive A)
        long poll;                            // a signal at this look at the keyboard (0: none)
        std::vector<Answer> answers;          // after the read button; the last one's key never comes
        int lines;                            // in the FORWARD file
        std::string why;                      // the summary's line
        std::string said;                     // the program's last line, after its "stopped by SIGTERM "
                                              // (every record moved: a row of the moves report each)
    };
    const std::string mismatched = ncoa_line({at(NCOA_INPUT_ECHO, "NOBODY")});
    const Case cases[] = {
        {"in_the_middle", 5000, {moved_records(1, 5000)}, 2000, {}, 2000,
         "  The program was stopped by SIGTERM after record 2000.",
         "during a pass; c:\\list.fwd holds 2000 whole records, c:\\list.mov holds 2000 whole records"},
        {"at_a_volume_prompt", 5, {moved_records(1, 3), moved_records(4, 5)}, 0,
         {{INSERT_002, KEY_ENTER, signal_now}}, 3, "  The program was stopped by SIGTERM after record 3.",
         "during a pass; c:\\list.fwd holds 3 whole records, c:\\list.mov holds 3 whole records"},
        {"at_a_mismatch", 3, {moved_records(1, 1) + file_of({mismatched})}, 0, {{MISMATCH, KEY_ENTER, signal_now}}, 1,
         "  The program was stopped by SIGTERM after record 1.",
         "during a pass; c:\\list.fwd holds 1 whole record, c:\\list.mov holds 1 whole record"},
        // The reading had ended: its summary was written before the count.
        {"at_the_final_count", 3, {moved_records(1, 3)}, 0, {{processed(3), KEY_ENTER, signal_now}}, 3,
         "  All 3 records of the layout file were handled.",
         "after a pass had finished; c:\\list.fwd holds 3 records, c:\\list.mov holds 3 records"},
    };
    for (const Case& c : cases) {
        Headless h;
        ReadingJob reading;
        start(h);
        make_list(h, c.records, c.records);
        Headless::write_file(h.drive('C') / "list.fwd", "an earlier FORWARD file\r\n");
        Headless::write_file(h.drive('A') / "acme.001", c.ncoa[0]);
        SignalAtPoll console;
        console.at = c.poll;
        install_console_backend(&console);
        Walk walk{h, {}, &console};
        walk_to_reading_on_a(walk);
        for (const Answer& answer : c.answers) {
            walk.key(answer.key, [&h, &c, before = answer.before] {
                if (c.ncoa.size() > 1) {
                    const fs::path diskette = h.swap_diskette('A');
                    Headless::write_file(diskette / "acme.002", c.ncoa[1]);
                }
                before(h);
            });
        }
        EXPECT_THROW(ReceiveScreen().run(reading), ProgramShutdown) << c.name;
        install_console_backend(&h.console);
        if (!c.answers.empty()) {
            EXPECT_EQ(walk.seen.back(), c.answers.back().message) << c.name;
        }
        // As the program's shut-down leaves it.
        close_all_text_files();
        EXPECT_EQ(Headless::read_file(h.drive('C') / "list.fwd"), moved_lines(1, c.lines)) << c.name;
        const std::string summary = summary_of(h);
        EXPECT_NE(summary.find(c.why + "\r\n"), std::string::npos) << c.name << "\n" << summary;
        EXPECT_EQ(report(), c.said) << c.name;
        for (const auto& entry : fs::directory_iterator(h.drive('C'))) {
            EXPECT_EQ(entry.path().string().find(".~"), std::string::npos) << c.name << ": " << entry.path();
        }
    }
}

// The FORWARD path leads to a file the reading needs: it is refused when the
// reading starts, and every file stays as it was.
TEST(ReadingStart, RefusesAForwardFileThatIsOneTheReadingNeeds) {
    struct Case {
        const char* name;
        const char* target;    // what c:\list.fwd is a link to (none: it is a folder)
        bool at_path;          // refused as the NCOA OUTPUT path already
        const char* refused;   // the path the refusal names
    };
    const Case cases[] = {
        // The NCOA OUTPUT path that is the FORWARD file is refused at once.
        {"the_volume_to_be_read", "acme.001", true, "c:\\acme.001"},
        {"a_later_volume", "acme.002", false, "c:\\list.fwd"},
        {"a_folder", nullptr, false, "c:\\list.fwd"},
    };
    for (const Case& c : cases) {
        Headless h;
        ReadingJob reading;
        start(h);
        make_list(h, 5, 5);
        Headless::write_file(h.drive('C') / "acme.001", moved_records(1, 3));
        Headless::write_file(h.drive('C') / "acme.002", moved_records(4, 5));
        if (c.target != nullptr) {
            fs::create_symlink(h.drive('C') / c.target, h.drive('C') / "list.fwd");
        } else {
            fs::create_directory(h.drive('C') / "list.fwd");
        }
        Walk walk{h};
        walk.type("list.txt");
        walk.keys({KEY_ENTER, KEY_UP, KEY_ENTER, 'c', KEY_ENTER});
        walk.type("acme");
        walk.keys({KEY_ENTER, KEY_ENTER});
        // The options and the read button, unless the path was refused.
        if (!c.at_path) walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
        // Refused, the walk is back at the file name, which ESC leaves.
        walk.keys({KEY_ENTER, KEY_ESC});
        ReceiveScreen().run(reading);
        EXPECT_EQ(walk.seen[walk.seen.size() - 2], cannot_open(c.refused)) << c.name;
        EXPECT_EQ(walk.seen.back(), NAME_PROMPT) << c.name;
        EXPECT_EQ(Headless::read_file(h.drive('C') / "acme.001"), moved_records(1, 3)) << c.name;
        EXPECT_EQ(Headless::read_file(h.drive('C') / "acme.002"), moved_records(4, 5)) << c.name;
        EXPECT_FALSE(fs::exists(h.drive('C') / "list.sum")) << c.name;
    }
}

// A FORWARD file open for reading as the NCOA OUTPUT file of an earlier
// visit is not emptied by accepting its SOURCE file.
TEST(ReadingStart, AcceptingASourceLeavesAForwardFileOpenForReadingAlone) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 3, 3, "b");
    Headless::write_file(h.drive('C') / "b.fwd", moved_records(1, 3));
    make_list(h, 3, 3, "a");
    Walk walk{h};
    // Visit 1: c:\b.fwd as the NCOA OUTPUT path of list a.
    walk.type("a.txt");
    walk.keys({KEY_ENTER, KEY_UP, KEY_ENTER, 'c', KEY_ENTER});
    walk.type("b");
    walk.key(KEY_ENTER);
    walk.retype("c:\\b.fwd");
    walk.keys({KEY_ENTER, KEY_ESC});
    ReceiveScreen().run(reading);
    ASSERT_NE(reading.ncoa_output_file, nullptr);
    // Visit 2: list b accepted, then left.
    walk.retype("b.txt");
    walk.keys({KEY_ENTER, KEY_ESC});
    ReceiveScreen().run(reading);
    EXPECT_EQ(Headless::read_file(h.drive('C') / "b.fwd"), moved_records(1, 3));
}

// A job of 300 fields, as Send Data writes it after "Too many SOURCE
// fields", goes through the reading: every field of every line comes back.
TEST(ReadingOf300Fields, GoesThroughWithEveryField) {
    Headless h;
    ReadingJob reading;
    start(h);
    constexpr int RECORDS = 3;
    std::string source;
    std::string forward;
    for (int i = 1; i <= RECORDS; ++i) {
        std::string more;
        for (int field = 7; field <= 300; ++field) more += ",f" + std::to_string(field);
        source += list_source_line(i) + more + "\r\n";
        std::string line = moved_line(i);
        line.resize(line.size() - 2);
        for (int field = 11; field <= 300; ++field) line += ",\"f" + std::to_string(field) + "\"";
        forward += line + "\r\n";
    }
    Headless::write_file(h.drive('C') / "list.txt", source);
    receive_fixtures::Layout layout = list_layout(RECORDS);
    layout.source_fields = 300;
    Headless::write_file(h.drive('C') / "list.jlt", layout.text());
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, RECORDS));
    Walk walk{h};
    walk_to_reading_on_a(walk);
    walk.keys({KEY_ENTER, KEY_ENTER});
    ReceiveScreen().run(reading);
    EXPECT_EQ(reading.record.source_field_count, 300);
    EXPECT_EQ(walk.seen[walk.seen.size() - 2], processed(RECORDS));
    EXPECT_EQ(forward_file_of(h), forward);
}

}  // namespace
