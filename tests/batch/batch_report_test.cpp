// A pass's report answered for a batch command: failures and warnings as
// lines, counts and notes left to the command, nobody at the keys.
#include "batch/batch_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "support/headless.h"

namespace {

// Collects what a report sends to its three outputs. The lambdas hold this object's address, so a
// copy would still write into the original's vectors; keep it where it was built.
struct Lines {
    std::vector<std::string> out;
    std::vector<std::string> err;
    std::vector<int64_t> progress;
    BatchOutput output;
    Lines() {
        output.out = [this](const std::string& line) { out.push_back(line); };
        output.err = [this](const std::string& line) { err.push_back(line); };
        output.progress = [this](int64_t count) { progress.push_back(count); };
    }
};

TEST(BatchReport, SaysFailuresAndWarningsAndAnswersEverythingWithEsc) {
    Headless h;
    h.map_drive('E', "/nowhere");
    Lines lines;
    BatchReport report(lines.output);
    Notice failed{NoticeKind::write_error};
    failed.path = "c:\\list.prt";
    EXPECT_EQ(report.tell(failed), Answer::leave);
    EXPECT_EQ(report.tell(Notice{NoticeKind::names_line}), Answer::leave);
    // E was mapped above to a directory taken not to exist, and the expected line names both the
    // variable and that path.
    Notice unready{NoticeKind::drive_not_ready};
    unready.drive = 'E';
    report.tell(unready);
    // The counts are the command's own lines; notes and questions say nothing.
    report.tell(Notice{NoticeKind::records_written, 10});
    report.note(Notice{NoticeKind::working});
    EXPECT_EQ(report.ask(Notice{NoticeKind::insert_disk, 2}), Answer::leave);
    // The notice carries a drive-letter path, but the line shows the host path behind it, so the
    // expected text is built from the mapped C directory.
    const std::string c = (h.drive('C') / "list.prt").string();
    // The whole list is compared, so a line from the count, the note or the question would fail
    // here as well as a wrong order.
    EXPECT_EQ(lines.err, (std::vector<std::string>{
                             "tarveno: Error in writing file: " + c,
                             "tarveno: SOURCE line 1 holds field names, not a record",
                             "tarveno: Error: Drive not ready: TARVENO_DRIVE_E=/nowhere cannot be reached",
                         }));
    EXPECT_TRUE(lines.out.empty());
    EXPECT_TRUE(report.told());
}

TEST(BatchReport, CountsNowAndThenAndAnswersASignalAtItsLook) {
    Headless h;
    Lines lines;
    BatchReport report(lines.output);
    for (int32_t count = 1; count <= 3000; ++count) {
        report.progress(count);
        EXPECT_EQ(report.stop_asked(), StopAnswer::go_on);
    }
    // Progress is passed on at multiples of 1024 only; the next after 2048 would be 3072, past the
    // 3000 counted here.
    EXPECT_EQ(lines.progress, (std::vector<int64_t>{1024, 2048}));
    EXPECT_FALSE(report.told());
    EXPECT_FALSE(report.program_ending());
    // The request is made by a direct call, with no signal raised in the test process. The next
    // stop_asked() turns from go_on to must_end.
    request_shutdown(SIGTERM);
    EXPECT_EQ(report.stop_asked(), StopAnswer::must_end);
    EXPECT_TRUE(report.program_ending());
    // Nothing more is told once the program must end.
    EXPECT_EQ(report.tell(Notice{NoticeKind::write_error}), Answer::end);
    EXPECT_EQ(report.ask(Notice{NoticeKind::insert_disk, 2}), Answer::end);
    // A notice answered with end does not count as told, so the write_error above leaves this
    // false.
    EXPECT_FALSE(report.told());
    EXPECT_TRUE(lines.err.empty());
}

}  // namespace
