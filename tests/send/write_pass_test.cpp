/*
 * Runs write_pass and the record builder against temporary drives, and compares the resulting
 * files, screen messages and job fields with exact expected values. A test first calls set_up_job,
 * which writes a SOURCE file, opens it, assigns roles and completes the analysis; then it breaks
 * or limits a drive, and run_pass queues the key answers and runs the pass. Expected file contents
 * come from records_of and lines, which work out padding and line ends apart from the tested code.
 * Drive overrides and host call failures are set through free functions and not through the
 * Headless object, so they are set after the job is ready and are often cleared by hand. Two
 * suites of refusals and endings check that a pass that fails leaves older files, and the job's
 * record count, as they were.
 */
#include "send/write_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "job/job_record.h"
#include "job/ncoa_output_record.h"
#include "job/pass_progress.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/terminal/console.h"
#include "screen/backdrop.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "send/analysis.h"
#include "send/input_record.h"
#include "send/send_source.h"
#include "support/headless.h"
#include "support/noted_report.h"
#include "ui/screen_report.h"

namespace fs = std::filesystem;

namespace {

// These texts are compared whole with what h.message() returns at a key read, so any change of
// wording, spacing or of the bar before the key prompt fails the tests that use them.
const std::string INSERT = "Insert next formatted diskette, Hit ENTER | ESC to skip";
const std::string CANNOT_CREATE = "Couldn't open NCOA INPUT file | Hit any key";
const std::string WRITE_ERROR = "Error in writing file | Hit any key";

// The message that closes a completed pass: written(3) is "Records written = 3 | Hit any key". It
// waits for a key too, so a completed pass needs one last answer in the list given to run_pass.
std::string written(long count) { return "Records written = " + std::to_string(count) + " | Hit any key"; }

// The message naming the folder a drive letter maps to.
Notice drive_hint(char letter) {
    Notice hint{NoticeKind::drive_hint};
    hint.drive = letter;
    return hint;
}

// ---------------------------------------------------------------- the job

using Roles = std::vector<std::pair<int32_t, int32_t>>;  // role, SOURCE field

// Last or Both, Delivery Addr, City, State and ZIP in fields 1 to 5, so the
// record is the five fields in field order.
const Roles ADDRESS_ROLES{{ROLE_LAST, 1}, {ROLE_DELIVERY, 2}, {ROLE_CITY, 3}, {ROLE_STATE, 4}, {ROLE_ZIP, 5}};

// A small list in the SOURCE's own spelling: First is cut before "&" and
// " and " (not " AND "), Last or Both also fills Record ID, the third record
// lacks its ZIP.
const std::string SMALL_SOURCE =
    "\"Ann & Bob\",Smith,12 Oak St,Dover,NH,03820\n"
    "John and Mary,Jones,1 Main Street,Concord,NH,03301-1234\n"
    "Ed AND Jo,Lee,,Keene,NH\n";
// SOURCE field 2 appears under two roles, so its value is laid into the record twice, at both
// places padded to the same width of 5. The pairs need not follow the SOURCE's order, since
// set_up_job stores each one under its role.
const Roles SMALL_ROLES{{ROLE_FIRST, 1}, {ROLE_LAST, 2}, {ROLE_DELIVERY, 3}, {ROLE_CITY, 4},
                        {ROLE_STATE, 5}, {ROLE_ZIP, 6},   {ROLE_RECORD_ID, 2}};
// First 9, Last 5, Delivery 13, City 7, State 2, ZIP 10, Record ID 5.
const std::vector<std::string> SMALL_RECORDS{
    "Ann      " "Smith" "12 Oak St    " "Dover  " "NH" "03820     " "Smith",
    "John     " "Jones" "1 Main Street" "Concord" "NH" "03301-1234" "Jones",
    "Ed AND Jo" "Lee  " "             " "Keene  " "NH" "          " "Lee  ",
};
// The sum of the seven widths, 9 + 5 + 13 + 7 + 2 + 10 + 5 = 51, without the line end. In a file
// each record takes 53 bytes with its CR LF, and the three records take 159; the free space
// figures in the tests below are built from these numbers.
constexpr int32_t SMALL_LENGTH = 51;

// Records of the address roles, of widths that grow with the number.
using Row = std::vector<std::string>;
// Row 2 is Name2, 2 Oak St, Portsmouth, NH, 03802. Only the first two fields widen with the count,
// when the row number gains a digit; the city is 10 wide from two rows on and the ZIP has five
// characters throughout. Twelve rows therefore give records of 6 + 9 + 10 + 2 + 5 = 32 characters.
// Tests that cut or extend a list rely on both parts having rows with the longest row number, so
// that the measured widths stay equal.
std::vector<Row> address_rows(int count) {
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back({"Name" + n, n + " Oak St", i % 2 ? "Dover" : "Portsmouth", "NH", "0" + std::to_string(3800 + i % 100)});
    }
    return rows;
}

// Values are joined with bare commas and no quotes, so a row must not hold a comma, a quote or a
// line end. Each line ends in a lone LF, unlike the CR LF of the files the pass writes.
std::string source_of(const std::vector<Row>& rows) {
    std::string text;
    for (const Row& row : rows) {
        for (size_t f = 0; f < row.size(); ++f) text += (f > 0 ? "," : "") + row[f];
        text += "\n";
    }
    return text;
}

// The NCOA INPUT records of rows under ADDRESS_ROLES, every value padded to
// its field's widest value (and a slot keeps 48 characters).
std::vector<std::string> records_of(const std::vector<Row>& rows) {
    // Only the first five fields count, as ADDRESS_ROLES uses no more; a sixth value in a row,
    // such as the filler of the long list test, is left out of the record.
    std::vector<size_t> width(5, 0);
    for (const Row& row : rows) {
        // The width is taken from the whole value, before it is cut to 48 characters below. A
        // value of 120 characters thus makes a field 120 wide, of which 48 characters are text and
        // 72 are blanks.
        for (size_t f = 0; f < 5; ++f) width[f] = std::max(width[f], row[f].size());
    }
    std::vector<std::string> records;
    for (const Row& row : rows) {
        std::string record;
        for (size_t f = 0; f < 5; ++f) {
            std::string value = row[f].substr(0, 48);
            // The width is at least as large as the cut value, so this pads with blanks and does
            // not shorten.
            value.resize(width[f], ' ');
            record += value;
        }
        records.push_back(record);
    }
    return records;
}

// The records [from, to) as a file holds them.
std::string lines(const std::vector<std::string>& records, size_t from = 0, size_t to = SIZE_MAX) {
    std::string text;
    // The upper bound is capped at the number of records, so the default asks for all from the
    // start on, and a range that begins past the end gives an empty text. The last record gets its
    // CR LF like the others.
    for (size_t i = from; i < std::min(to, records.size()); ++i) text += records[i] + "\r\n";
    return text;
}

// Sets a job up as Send Data would: the SOURCE c:\<name> opened and its
// roles chosen, the target chosen, the analysis completed. What the
// opening and the analysis told.
std::vector<std::string> set_up_job(Headless& h, SendJob& send, const std::string& source, const Roles& roles,
                                    char drive, const char* input_path, const char* name = "list.txt") {
    // The file has to exist before open_send_source below is called, and the name is given in two
    // forms: as a path on the host here, and as a DOS path under c: in the job.
    Headless::write_file(h.drive('C') / name, source);
    std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\%s", name);
    init_video();
    NotedReport report;
    // The helper returns a value, and the ASSERT macros of GoogleTest work only in functions that
    // return void, so a failure here is recorded and the set-up carries on.
    EXPECT_TRUE(open_send_source(send, report));
    // The roles have to stand before analyze_source runs, because the widths, the record length
    // and the positions are measured for the fields chosen here. The role is the index and the
    // SOURCE field number is the value, so one field may serve two roles.
    for (const auto& [role, field] : roles) send.record.field_number[static_cast<size_t>(role)] = field;
    send.target_drive = drive;
    send.diskette_size = 0;
    std::snprintf(send.input_file_path, sizeof send.input_file_path, "%s", input_path);
    EXPECT_EQ(analyze_source(send, report), AnalysisOutcome::completed);
    // The messages of the opening and the analysis are returned for AnEmptyLineEndsTheData, which
    // checks them; the other callers ignore the result.
    return report.told;
}

// One blocking key read of the pass: the key, and what to do before it
// arrives (swap a diskette, mend a drive).
struct Answer {
    int16_t key;
    // May be left empty, in which case run_pass just sends the key. It runs while the pass is
    // waiting in its key read, so a change made here is in force as soon as the pass goes on.
    std::function<void()> before{};
};

// The messages and the given answers pair up by index: messages[i] was on the screen when
// answers[i] was asked for.
struct PassResult {
    PassOutcome outcome;
    std::vector<std::string> messages;  // shown at each blocking read
};

// All answers are queued before the pass begins, each as a step followed by its key, because
// write_pass blocks in its key reads and gives control back only at its end. The step runs when
// the pass reaches that read. A test thus spells out the whole dialogue beforehand, and a pass
// that asks for fewer keys than were queued is caught by the size check after it.
PassResult run_pass(Headless& h, SendJob& send, WritePassKind kind, const std::vector<Answer>& answers) {
    ScreenReport report{nullptr, nullptr};
    PassResult result{PassOutcome::abandoned, {}};
    for (const Answer& answer : answers) {
        // The message is noted before the change is made, so it is what the pass had shown at that
        // read, not a result of the swap or repair. The action is copied into the step, while the
        // result is held by reference and filled during write_pass.
        h.console.then([&h, &result, before = answer.before] {
            result.messages.push_back(h.message());
            if (before) before();
        });
        h.console.key(answer.key);
    }
    result.outcome = write_pass(send, kind, report);
    EXPECT_EQ(result.messages.size(), answers.size()) << "keys left over:\n" << h.screen();
    return result;
}

// The marker keeps a file that is absent apart from one that is empty, which would give an empty
// text. Tests of refused passes depend on that difference, since an output that was created and
// left empty must fail them.
std::string file_at(const fs::path& path) { return fs::exists(path) ? Headless::read_file(path) : "<none>"; }

// The layout file expected for the small list, with only the record count variable. The three
// field lines share their columns: the seventh column says that SOURCE field 3 starts at position
// 15 and is 13 long. Positions count from 1 and add up the widths: 1, 1 + 9 = 10, 10 + 5 = 15, 28,
// 35, 37 and 47, and the last field ends at 51. SOURCE field 2 stands in two columns, at 10 and at
// 47.
std::string small_layout(long records) {
    char nrecords[32];
    std::snprintf(nrecords, sizeof nrecords, "NRECORDS   %3ld\r\n", records);
    return std::string("VER        403\r\n") + nrecords +
           "NSRCFIELDS   6\r\n"
           "FIELDS       0   1   0   2   0   0   3   0   4   5   6   2   0   0   0   0   0   0   0   0   0   0   0   0   0\r\n"
           "POSITION     0   1   0  10   0   0  15   0  28  35  37  47\r\n"
           "LENGTH       0   9   0   5   0   0  13   0   7   2  10   5\r\n"
           "ZIP5DIGIT    0\r\n"
           "\r\n";
}

// ------------------------------------------------------ building a record

TEST(BuildInputRecord, LaysTheRolesEndToEndWithBlanksUpTo470) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
    ASSERT_EQ(send.record.record_length, SMALL_LENGTH);
    // Slot 2 fills Last or Both and Record ID; a longer record before leaves nothing behind.
    struct Case {
        std::vector<std::string> slots;
        std::string record;
    };
    const Case cases[] = {
        {{"Ann ", "Smith", "12 Oak St", "Dover", "NH", "03820"},
         "Ann      " "Smith" "12 Oak St    " "Dover  " "NH" "03820     " "Smith"},
        {{"Ed AND Jo", "Lee", "", "Keene", "NH", ""},
         "Ed AND Jo" "Lee  " "             " "Keene  " "NH" "          " "Lee  "},
    };
    // The plan depends on the job's record and not on the values, so one plan is made and used for
    // both cases.
    const RecordPlan plan = plan_input_record(send.record);
    ASSERT_EQ(plan.length, static_cast<size_t>(SMALL_LENGTH));
    // The buffer is 71 characters of x: 51 for the record, one for the terminator and 19 that must
    // stay x. Since it is reused for the second case, blanks in the empty address and ZIP prove
    // that the builder pads over the text of the first record.
    std::string record(SMALL_LENGTH + 20, 'x');
    for (const Case& c : cases) {
        FieldValues values{};
        // Slots are numbered from 1 like the SOURCE fields, so the first value goes to index 1 and
        // index 0 stays empty. A FieldValue is given a pointer and a length into the strings of
        // the case, which have to outlive the call.
        for (size_t f = 0; f < c.slots.size(); ++f) values[f + 1] = FieldValue{c.slots[f].data(), c.slots[f].size()};
        EXPECT_EQ(build_input_record(plan, values, record.data()), static_cast<size_t>(SMALL_LENGTH));
        // The buffer is read as a C string, so without the terminator at index 51 the comparison
        // would run on into the x characters and fail.
        EXPECT_EQ(std::string(record.data()), c.record);
        // What follows the terminator is left as it was.
        EXPECT_EQ(record.substr(SMALL_LENGTH + 1), std::string(19, 'x'));
    }
}

// A long record passes through the whole pass here, not just through the builder, so both output
// files are checked as well. The widths come from the first row, and the second row, much shorter
// in each field but the state, shows that the padding reaches the full 482 characters.
TEST(BuildInputRecord, BuildsARecordLongerThan470WholeFromFieldsWiderThanASlot) {
    Headless h;
    SendJob send;
    // Field widths 120, 200, 150, 2 and 10: a record of 482 characters.
    std::vector<Row> rows{
        {std::string(120, 'L'), std::string(60, 'D') + std::string(140, 'd'), std::string(150, 'C'), "NH", "03820-1234"},
        {"Short", "1 Elm", "Keene", "NH", "03431"},
    };
    set_up_job(h, send, source_of(rows), ADDRESS_ROLES, 'C', "c:\\list.fix");
    ASSERT_EQ(send.record.record_length, 482);
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
    EXPECT_EQ(pass.outcome, PassOutcome::completed);
    EXPECT_EQ(pass.messages, std::vector<std::string>{written(2)});
    const std::vector<std::string> records = records_of(rows);
    // The expected records come from records_of, so the helper's own result is checked first, by
    // its length and its first field, before the files are compared with it.
    ASSERT_EQ(records[0].size(), 482u);
    // Each slot keeps its first 48 characters, padded to the measured width.
    EXPECT_EQ(records[0].substr(0, 120), std::string(48, 'L') + std::string(72, ' '));
    EXPECT_EQ(file_at(h.drive('C') / "list.fix"), lines(records));
    EXPECT_EQ(file_at(h.drive('C') / "list.prt"), lines(records));
}

// ------------------------------------------------------- an other drive

TEST(WritePassOtherDrive, WritesTheWholeFileTheSampleAndTheLayout) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
    // One answer is enough: on a drive such as C: the pass does not ask for a diskette, and its
    // first key read is the one after the final count.
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
    EXPECT_EQ(pass.outcome, PassOutcome::completed);
    EXPECT_EQ(pass.messages, std::vector<std::string>{written(3)});
    EXPECT_EQ(file_at(h.drive('C') / "list.fix"), lines(SMALL_RECORDS));
    EXPECT_EQ(file_at(h.drive('C') / "list.prt"), lines(SMALL_RECORDS));
    EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), small_layout(3));
    EXPECT_EQ(send.record.record_count, 3);
    // A file written whole to a drive other than a diskette drive counts as one diskette.
    EXPECT_EQ(send.diskettes_written, 1);
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.txt"), SMALL_SOURCE);
    char said[160];
    // After a completed pass there is nothing to tell on the way out of the program. The shut-down
    // test shows the other answer, where the pass was cut short.
    EXPECT_FALSE(pass_output_report(said, sizeof said)) << said;
}

// The whole file has to fit before the pass begins, and the older file of the same name counts as
// room. In the first case three records need 159 bytes, while 153 are free and 5 more lie in the
// older file: 158, one too few. A refusal must leave the older output, the older sample and the
// record count untouched, and make no layout file.
TEST(WritePassOtherDrive, ADriveWithoutRoomForTheWholeFileIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        uint64_t free;
        int32_t record_count;  // 0: as analysed
    };
    const Case cases[] = {
        {"one byte short", 3 * (SMALL_LENGTH + 2) - 1 - 5, 0},
        {"nothing free", 0, 0},
        // (51 + 2) x 81,037,119 is 2^32 + 11: cut to 32 bits it would fit in 2 GiB.
        {"product past 2^32", uint64_t{1} << 31, 81037119},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
        // Only the job's count is raised; the SOURCE still holds three records. The need is
        // therefore worked out from the count of the analysis, and the large product can be tested
        // without a large file.
        if (c.record_count > 0) send.record.record_count = c.record_count;
        const int32_t count = send.record.record_count;
        // An older NCOA INPUT file (5 bytes, counted as free) that the
        // refused pass must not empty.
        Headless::write_file(h.drive('C') / "list.fix", "old\r\n");
        Headless::write_file(h.drive('C') / "list.prt", "older sample\r\n");
        set_drive_free_space('C', c.free);
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        EXPECT_EQ(pass.outcome, PassOutcome::abandoned) << c.name;
        EXPECT_EQ(pass.messages, std::vector<std::string>{"Not enough space on drive C | Hit any key"}) << c.name;
        EXPECT_EQ(file_at(h.drive('C') / "list.fix"), "old\r\n") << c.name;
        EXPECT_EQ(file_at(h.drive('C') / "list.prt"), "older sample\r\n") << c.name;
        EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), "<none>") << c.name;
        EXPECT_EQ(send.record.record_count, count) << c.name;
        // The next round sets up a new job under the same drive letters, so the free space set for
        // this case is taken away first.
        clear_drive_overrides();
    }
}

TEST(WritePassOtherDrive, MeasuresRoomAbove4GiBWithoutWrapping) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
    // Cut to 32 bits this would be 50 bytes, too few for 183.
    set_drive_free_space('C', (uint64_t{1} << 32) + 50);
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
    EXPECT_EQ(pass.outcome, PassOutcome::completed);
    EXPECT_EQ(pass.messages, std::vector<std::string>{written(3)});
    EXPECT_EQ(file_at(h.drive('C') / "list.fix"), lines(SMALL_RECORDS));
}

// Each fault runs twice, once left with ESC and once mended. Drives other than a diskette drive
// have no insert prompt to return to, so the pass shows the error again after each key until the
// drive works, and the ESC is given to the error message itself.
TEST(WritePassOtherDrive, APersistentDeviceErrorRepeatsUntilMendedOrLeftWithEsc) {
    struct Case {
        const char* name;
        std::function<void(Headless&, const fs::path&)> break_drive;
        std::function<void(Headless&, const fs::path&)> mend_drive;
        std::string error;
    };
    // D: is an other drive; its folder is made where the case needs one.
    const Case cases[] = {
        {"unknown unit", [](Headless&, const fs::path&) {},
         [](Headless& h, const fs::path& folder) {
             fs::create_directory(folder);
             h.map_drive('D', folder);
         },
         "Error: Unknown drive | Hit any key"},
        {"not ready", [](Headless& h, const fs::path& folder) { h.map_drive('D', folder); },
         [](Headless&, const fs::path& folder) { fs::create_directory(folder); }, "Error: Drive not ready | Hit any key"},
        {"write-protected",
         [](Headless& h, const fs::path& folder) {
             fs::create_directory(folder);
             h.map_drive('D', folder);
             set_drive_read_only('D', true);
         },
         [](Headless&, const fs::path&) { set_drive_read_only('D', false); },
         "Error: Diskette is write-protected | Hit any key"},
        {"general failure",
         [](Headless& h, const fs::path& folder) {
             fs::create_directory(folder);
             h.map_drive('D', folder);
             // The -1 makes the failure last: each statvfs call fails until the failures are
             // cleared. If a single call failed, the second try would already succeed, and the
             // repeated message could not be tested.
             fail_host_call(HostCall::statvfs, 1, EIO, -1);
         },
         [](Headless&, const fs::path&) { clear_host_call_failures(); }, "Error: Disk write error 12 | Hit any key"},
    };
    for (const Case& c : cases) {
        for (const bool leave : {true, false}) {
            Headless h;
            SendJob send;
            // The job is set up while D: is not mapped at all. That works because the SOURCE lies
            // on C:, so the fault of the target drive first shows in the pass. The folder is just
            // a path here, and the case decides whether and when it is made.
            const fs::path folder = h.root() / "d";
            set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'D', "d:\\list.fix");
            c.break_drive(h, folder);
            // An unready drive is followed by the variable that maps it.
            std::vector<std::string> report{c.error};
            if (c.error == "Error: Drive not ready | Hit any key") report.push_back(notice_text(drive_hint('D')));
            // One ENTER for each message of the first report. A drive that is not ready has two
            // messages, the error and the hint about its mapping; the other faults have one.
            std::vector<Answer> answers(report.size(), Answer{KEY_ENTER});
            std::vector<std::string> expected = report;
            if (leave) {
                answers.push_back({KEY_ESC});
                expected.push_back(report[0]);
            } else {
                // The second report is answered with plain ENTER up to its last message, where the
                // drive is mended, so the next try succeeds. For the drive that is not ready the
                // keys are ENTER, ENTER for the first report, ENTER and ENTER with the repair for
                // the second, and ENTER for the count: five keys for five messages. For the others
                // the repair comes with the second key of three.
                answers.insert(answers.end(), report.size() - 1, Answer{KEY_ENTER});
                answers.push_back({KEY_ENTER, [&] { c.mend_drive(h, folder); }});
                answers.push_back({KEY_ENTER});
                expected.insert(expected.end(), report.begin(), report.end());
                expected.push_back(written(3));
            }
            PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, answers);
            clear_host_call_failures();
            clear_drive_overrides();
            const std::string how = std::string(c.name) + (leave ? ", left" : ", mended");
            EXPECT_EQ(pass.messages, expected) << how;
            EXPECT_EQ(pass.outcome, leave ? PassOutcome::abandoned : PassOutcome::completed) << how;
            EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), leave ? "<none>" : small_layout(3)) << how;
            EXPECT_EQ(file_at(folder / "list.fix"), leave ? "<none>" : lines(SMALL_RECORDS)) << how;
        }
    }
}

// ------------------------------------------------------------ diskettes

TEST(WritePassDiskettes, ThreeRecordsOnDriveAGoToOneDiskette) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'A', "a:\\list.fix");
    // The first ENTER answers the insert prompt, the second the final count. The diskette gets the
    // NCOA INPUT file, while the sample and the layout go beside the SOURCE on C:.
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}, {KEY_ENTER}});
    EXPECT_EQ(pass.outcome, PassOutcome::completed);
    EXPECT_EQ(pass.messages, (std::vector<std::string>{INSERT, written(3)}));
    EXPECT_EQ(file_at(h.drive('A') / "list.fix"), lines(SMALL_RECORDS));
    EXPECT_EQ(file_at(h.drive('C') / "list.prt"), lines(SMALL_RECORDS));
    EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), small_layout(3));
    EXPECT_EQ(send.diskettes_written, 1);
}

// A diskette is written in place, for its room: a pass that fails on it
// leaves it holding a cut file, and says so; the job's files beside the
// SOURCE stay as they were.
TEST(WritePassDiskettes, AFailedPassSaysTheDisketteHoldsACutFile) {
    Headless h;
    SendJob send;
    // Three thousand records make enough output that the file reaches the host during the pass.
    // With the small list the first write would come at the close.
    const std::vector<Row> rows = address_rows(3000);
    set_up_job(h, send, source_of(rows), ADDRESS_ROLES, 'A', "a:\\list.fix");
    Headless::write_file(h.drive('C') / "list.prt", "older sample\r\n");
    fail_host_call(HostCall::write, 1, EIO);
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}, {KEY_ENTER}, {KEY_ENTER}});
    clear_host_call_failures();
    EXPECT_EQ(pass.outcome, PassOutcome::abandoned);
    EXPECT_EQ(pass.messages, (std::vector<std::string>{INSERT, WRITE_ERROR,
                                                       "Diskette 1 holds a cut file: write the job again | Hit any key"}));
    // Whatever reached the diskette is whole records.
    const std::string input = file_at(h.drive('A') / "list.fix");
    const std::vector<std::string> records = records_of(rows);
    // The division drops a remainder, so the expected text holds just the whole records that the
    // file has room for. If the file ended inside a record, or held a record from elsewhere, the
    // texts would differ; an empty file passes as zero records.
    EXPECT_EQ(input, lines(records, 0, input.size() / (records[0].size() + 2)));
    EXPECT_EQ(file_at(h.drive('C') / "list.prt"), "older sample\r\n");
    EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), "<none>");
}

// The list is split at record borders, and the next diskette goes on with the record after the
// last one written. The pass has to see from the free space that a record no longer fits before
// writing it, since a record is not divided between two diskettes.
TEST(WritePassDiskettes, ADisketteTakesTheRecordsThatFitAndTheNextGetsAFileOfTheSameName) {
    struct Case {
        const char* name;
        uint64_t free;  // on every diskette
        std::vector<size_t> per_diskette;
    };
    const std::vector<Row> rows = address_rows(12);
    const std::vector<std::string> records = records_of(rows);
    // Twelve rows give 32 characters and a line end, 34 bytes. Free space of 340 bytes holds ten
    // records, 339 holds nine, and 187 holds five, with the remainder left unused. Five per
    // diskette then makes three diskettes of 5, 5 and 2.
    const uint64_t bytes = records[0].size() + 2;
    const Case cases[] = {
        {"exactly ten records", 10 * bytes, {10, 2}},
        {"one byte short of ten", 10 * bytes - 1, {9, 3}},
        {"five and a half", 5 * bytes + bytes / 2, {5, 5, 2}},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        set_up_job(h, send, source_of(rows), ADDRESS_ROLES, 'A', "a:\\list.fix");
        set_drive_free_space('A', c.free);
        std::vector<fs::path> diskettes{h.drive('A')};
        std::vector<Answer> answers{{KEY_ENTER}};
        // The first diskette is already in the drive, so the swaps begin with the second. Each one
        // is tied to the insert prompt that asks for it, and its folder is noted so that the files
        // of all diskettes can be read after the pass.
        for (size_t d = 1; d < c.per_diskette.size(); ++d) {
            answers.push_back({KEY_ENTER, [&h, &diskettes, free = c.free] {
                                   diskettes.push_back(h.swap_diskette('A'));
                                   // The new diskette gets the same limit again, so that it fills
                                   // up at the same number of records as the one before.
                                   set_drive_free_space('A', free);
                               }});
        }
        answers.push_back({KEY_ENTER});
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, answers);
        EXPECT_EQ(pass.outcome, PassOutcome::completed) << c.name;
        std::vector<std::string> expected(c.per_diskette.size(), INSERT);
        expected.push_back(written(12));
        EXPECT_EQ(pass.messages, expected) << c.name;
        ASSERT_EQ(diskettes.size(), c.per_diskette.size()) << c.name;
        // Counts the records on the diskettes checked so far: with 9 and 3 the first file must
        // hold the records at 0 to 8 and the second those at 9 to 11, so a record lost or written
        // twice at the change shows up.
        size_t from = 0;
        for (size_t d = 0; d < diskettes.size(); ++d) {
            EXPECT_EQ(file_at(diskettes[d] / "list.fix"), lines(records, from, from + c.per_diskette[d]))
                << c.name << " diskette " << d + 1;
            from += c.per_diskette[d];
        }
        EXPECT_EQ(send.diskettes_written, static_cast<int32_t>(diskettes.size())) << c.name;
        EXPECT_EQ(file_at(h.drive('C') / "list.prt"), lines(records)) << c.name;
        clear_drive_overrides();
    }
}

// A diskette is accepted if its free space, with the older file counted in, reaches two record
// lengths without line ends, here 102 bytes, and also holds one whole record with its line end. In
// the first case 96 + 5 = 101 bytes are refused; in the second 97 + 5 = 102 are accepted, though
// just one record of 53 fits. With records of one character, 2 bytes meet the first rule but not
// the 3 bytes of a record.
TEST(WritePassDiskettes, ADisketteNeedsRoomForTwoRecordLengthsAndIsRefusedBeforeItIsTouched) {
    const std::string NOT_ENOUGH = "Not enough space on diskette | Hit any key";
    struct Case {
        const char* name;
        std::string source;
        Roles roles;
        std::string older;  // a file of the name already there ("" none)
        uint64_t free;      // besides the older file
        bool accepted;
    };
    const Case cases[] = {
        {"one byte short of two lengths", SMALL_SOURCE, SMALL_ROLES, "old\r\n", 2 * SMALL_LENGTH - 1 - 5, false},
        {"exactly two lengths", SMALL_SOURCE, SMALL_ROLES, "old\r\n", 2 * SMALL_LENGTH - 5, true},
        // Two lengths of a 1-character record are less than the record and its line end.
        {"two lengths, not one record", "1\n2\n3\n", {{ROLE_ZIP, 1}}, "", 2, false},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        set_up_job(h, send, c.source, c.roles, 'A', "a:\\list.fix");
        const fs::path first = h.drive('A');
        if (!c.older.empty()) Headless::write_file(first / "list.fix", c.older);
        set_drive_free_space('A', c.free);
        fs::path fresh;
        const std::function<void()> swap = [&] {
            fresh = h.swap_diskette('A');
            // The fresh diskette has no set limit, so all that is left of the list fits on it and
            // the pass can complete.
            clear_drive_overrides();
        };
        // Accepted, the diskette takes one record and the next is asked for.
        const std::vector<Answer> answers = c.accepted
                                                ? std::vector<Answer>{{KEY_ENTER}, {KEY_ENTER, swap}, {KEY_ENTER}}
                                                : std::vector<Answer>{{KEY_ENTER}, {KEY_ENTER}, {KEY_ENTER, swap}, {KEY_ENTER}};
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, answers);
        EXPECT_EQ(pass.outcome, PassOutcome::completed) << c.name;
        const std::vector<std::string> expected = c.accepted
                                                      ? std::vector<std::string>{INSERT, INSERT, written(3)}
                                                      : std::vector<std::string>{INSERT, NOT_ENOUGH, INSERT, written(3)};
        EXPECT_EQ(pass.messages, expected) << c.name;
        // Either the older file is replaced by what fitted, or left as it was.
        const std::string input = c.source == SMALL_SOURCE ? lines(SMALL_RECORDS) : "1\r\n2\r\n3\r\n";
        // The length of the first record with its line end, 53 for the small list. An accepted
        // diskette must hold just this part, and the fresh one the remainder from here on; after a
        // refusal the fresh one holds everything.
        const size_t one = input.find('\n') + 1;
        const std::string untouched = c.older.empty() ? "<none>" : c.older;
        EXPECT_EQ(file_at(first / "list.fix"), c.accepted ? input.substr(0, one) : untouched) << c.name;
        EXPECT_EQ(file_at(fresh / "list.fix"), c.accepted ? input.substr(one) : input) << c.name;
        // A refused diskette is asked for again under the same number.
        EXPECT_EQ(send.diskettes_written, c.accepted ? 2 : 1) << c.name;
    }
}

TEST(WritePassDiskettes, ADisketteStillInTheDriveIsNotWrittenOver) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'A', "a:\\list.fix");
    // Two records take 106 bytes, so the third one needs a second diskette. The figure is set for
    // the drive and does not shrink as the file grows, so free space alone would not show that the
    // same diskette is still in.
    const uint64_t two_records = 2 * (SMALL_LENGTH + 2);
    set_drive_free_space('A', two_records);
    const fs::path first = h.drive('A');
    fs::path second;
    // ENTER without changing the diskette: its file (counted as free) would
    // otherwise be emptied for the third record.
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input,
                               {{KEY_ENTER},
                                {KEY_ENTER},
                                {KEY_ENTER},
                                {KEY_ENTER,
                                 [&] {
                                     // The swap comes with the fourth key. The second ENTER was
                                     // given at the prompt with the old diskette still in the
                                     // drive, and the third dismissed the message about it, after
                                     // which the prompt came back.
                                     second = h.swap_diskette('A');
                                     set_drive_free_space('A', two_records);
                                 }},
                                {KEY_ENTER}});
    EXPECT_EQ(pass.outcome, PassOutcome::completed);
    EXPECT_EQ(pass.messages, (std::vector<std::string>{INSERT, INSERT, "Diskette 1 is still in the drive | Hit any key",
                                                       INSERT, written(3)}));
    EXPECT_EQ(file_at(first / "list.fix"), lines(SMALL_RECORDS, 0, 2));
    EXPECT_EQ(file_at(second / "list.fix"), lines(SMALL_RECORDS, 2, 3));
    EXPECT_EQ(send.diskettes_written, 2);
}

TEST(WritePassDiskettes, AnOlderFileOfTheNameCountsAsFreeSpace) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'A', "a:\\list.fix");
    // Nothing free but the older file, which holds the three records.
    Headless::write_file(h.drive('A') / "list.fix", std::string(3 * (SMALL_LENGTH + 2), 'o'));
    // With nothing free, the older file's 159 bytes are all the room there is, exactly three
    // records of 53. If they were not counted, the diskette would be below the 102 bytes that are
    // asked for and would be refused.
    set_drive_free_space('A', 0);
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}, {KEY_ENTER}});
    EXPECT_EQ(pass.outcome, PassOutcome::completed);
    EXPECT_EQ(pass.messages, (std::vector<std::string>{INSERT, written(3)}));
    EXPECT_EQ(file_at(h.drive('A') / "list.fix"), lines(SMALL_RECORDS));
}

// Unlike on other drives, an error does not repeat by itself on a diskette drive: it is shown
// once, with the hint if the drive is not ready, and the pass goes back to the insert prompt.
// There the diskette is changed, and the new one takes the file under the number of the failed
// one.
TEST(WritePassDiskettes, EachDeviceErrorIsShownAndTheDisketteAskedForAgain) {
    struct Case {
        const char* name;
        std::function<void(Headless&)> break_drive;
        std::string error;
    };
    const Case cases[] = {
        {"write-protected", [](Headless&) { set_drive_read_only('A', true); },
         "Error: Diskette is write-protected | Hit any key"},
        {"not ready", [](Headless& h) { h.map_drive('A', h.root() / "no-diskette"); }, "Error: Drive not ready | Hit any key"},
        {"general failure", [](Headless&) { fail_host_call(HostCall::statvfs, 1, EIO); },
         "Error: Disk write error 12 | Hit any key"},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'A', "a:\\list.fix");
        // Noted before the drive is broken, because the not ready case maps A: to another folder,
        // and the check that nothing was written needs the folder of the original diskette.
        const fs::path bad = h.drive('A');
        c.break_drive(h);
        std::vector<std::string> expected{INSERT, c.error};
        if (c.error == "Error: Drive not ready | Hit any key") expected.push_back(notice_text(drive_hint('A')));
        fs::path good;
        std::vector<Answer> answers(expected.size(), Answer{KEY_ENTER});
        answers.push_back({KEY_ENTER, [&] {
                               clear_drive_overrides();
                               good = h.swap_diskette('A');
                           }});
        answers.push_back({KEY_ENTER});
        expected.push_back(INSERT);
        expected.push_back(written(3));
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, answers);
        EXPECT_EQ(pass.outcome, PassOutcome::completed) << c.name;
        EXPECT_EQ(pass.messages, expected) << c.name;
        EXPECT_EQ(file_at(bad / "list.fix"), "<none>") << c.name;
        EXPECT_EQ(file_at(good / "list.fix"), lines(SMALL_RECORDS)) << c.name;
        EXPECT_EQ(send.diskettes_written, 1) << c.name;
        // The failures are cleared only after the pass. The statvfs failure was set without a
        // number of repeats and hits a single call, so the second diskette is accepted although
        // nothing was cleared in between.
        clear_host_call_failures();
    }
}

// On a diskette drive ESC is taken at the insert prompt. The key after the error message only
// dismisses it, and the pass asks for a diskette again, where ESC ends it without files and with
// the count of the analysis.
TEST(WritePassDiskettes, AnUnknownDiskDriveIsShownAndEscAtThePromptLeaves) {
    Headless h;
    SendJob send;
    // B: mapped nowhere: the diskette drive is unknown.
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'B', "b:\\list.fix");
    // The mappings are dropped after the set-up, which had to find the SOURCE on C:. That drive is
    // mapped again, together with the working directory, since the sample and the layout belong
    // beside the SOURCE; B: is left without a folder.
    clear_drive_table();
    h.map_drive('C', h.drive('C'));
    h.set_working_directory(h.drive('C'));
    const int32_t count = send.record.record_count;
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}, {KEY_ENTER}, {KEY_ESC}});
    EXPECT_EQ(pass.outcome, PassOutcome::abandoned);
    EXPECT_EQ(pass.messages, (std::vector<std::string>{INSERT, "Error: Unknown drive | Hit any key", INSERT}));
    EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), "<none>");
    EXPECT_EQ(send.record.record_count, count);
}

TEST(WritePassDiskettes, EscAtTheFirstPromptWritesNothing) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'A', "a:\\list.fix");
    Headless::write_file(h.drive('C') / "list.jlt", "older layout\r\n");
    Headless::write_file(h.drive('C') / "list.prt", "older sample\r\n");
    const int32_t count = send.record.record_count;
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ESC}});
    EXPECT_EQ(pass.outcome, PassOutcome::abandoned);
    EXPECT_EQ(pass.messages, std::vector<std::string>{INSERT});
    EXPECT_EQ(file_at(h.drive('A') / "list.fix"), "<none>");
    // No output file was accepted, so the older sample file stays.
    EXPECT_EQ(file_at(h.drive('C') / "list.prt"), "older sample\r\n");
    EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), "older layout\r\n");
    EXPECT_EQ(send.record.record_count, count);
}

// ----------------------------------------------------------- simulated

TEST(WritePassSimulated, NumbersItsFilesPerDisketteWith470CharacterRecords) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'B', "b:\\list.fix");
    const uint64_t two_records = 2 * (NCOA_OUTPUT_RECORD_LENGTH + 2);
    // A simulated record is 470 characters and a line end, so two of them take 944 bytes and the
    // third goes to a second diskette. The limit is worked out from the longer record, not from
    // the 51 characters of the NCOA INPUT form.
    set_drive_free_space('B', two_records);
    const fs::path first = h.drive('B');
    fs::path second;
    PassResult pass = run_pass(h, send, WritePassKind::simulated,
                               {{KEY_ENTER},
                                {KEY_ENTER,
                                 [&] {
                                     second = h.swap_diskette('B');
                                     set_drive_free_space('B', two_records);
                                 }},
                                {KEY_ENTER}});
    EXPECT_EQ(pass.outcome, PassOutcome::completed);
    EXPECT_EQ(pass.messages, (std::vector<std::string>{INSERT, INSERT, written(3)}));
    const std::vector<std::string> files{file_at(first / "list.001"), file_at(second / "list.002")};
    EXPECT_EQ(file_at(first / "list.fix"), "<none>");
    // The number goes on from diskette to diskette and is part of the name, so the second one
    // holds list.002 alone. An NCOA INPUT file, by contrast, has the same name on each diskette.
    EXPECT_EQ(file_at(second / "list.001"), "<none>");
    // Every simulated record is 470 characters and begins with its NCOA INPUT record.
    size_t record = 0;
    for (size_t d = 0; d < files.size(); ++d) {
        const std::string& text = files[d];
        ASSERT_EQ(text.size() % (NCOA_OUTPUT_RECORD_LENGTH + 2), 0u) << "diskette " << d + 1;
        // The record number runs on over both files, so the second file has to begin with the
        // third record. The start of each 470 character record and its line end are compared; the
        // characters between them are not checked here.
        for (size_t at = 0; at < text.size(); at += NCOA_OUTPUT_RECORD_LENGTH + 2, ++record) {
            ASSERT_LT(record, SMALL_RECORDS.size());
            EXPECT_EQ(text.substr(at, SMALL_LENGTH), SMALL_RECORDS[record]);
            EXPECT_EQ(text.substr(at + NCOA_OUTPUT_RECORD_LENGTH, 2), "\r\n");
        }
    }
    EXPECT_EQ(record, 3u);
    EXPECT_EQ(send.diskettes_written, 2);
    // The sample file holds the NCOA INPUT form; the layout the NCOA INPUT positions.
    EXPECT_EQ(file_at(h.drive('C') / "list.prt"), lines(SMALL_RECORDS));
    EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), small_layout(3));
}

// Both passes use one SendJob, so nothing of the simulated kind may stay in the job after ESC. If
// it did, the second pass would write list.001 instead of list.fix.
TEST(WritePassSimulated, APassAfterAnAbandonedSimulatedPassWritesItsOwnKind) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'A', "a:\\list.fix");
    EXPECT_EQ(run_pass(h, send, WritePassKind::simulated, {{KEY_ESC}}).outcome, PassOutcome::abandoned);
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}, {KEY_ENTER}});
    EXPECT_EQ(pass.outcome, PassOutcome::completed);
    EXPECT_EQ(file_at(h.drive('A') / "list.fix"), lines(SMALL_RECORDS));
    EXPECT_EQ(file_at(h.drive('A') / "list.001"), "<none>");
}

// ------------------------------------------------------ how a pass ends

TEST(WritePassEnds, AKeyStopsThePassAndTheRecordsSoFarFormTheJob) {
    // Both codes of an extended key are taken: nothing is left for the next read.
    for (const int16_t stop : {static_cast<int16_t>('x'), KEY_F1}) {
        Headless h;
        SendJob send;
        const std::vector<Row> rows = address_rows(1000);
        set_up_job(h, send, source_of(rows), ADDRESS_ROLES, 'C', "c:\\list.fix");
        // The pass looks for a key after each record, so a key at the 57th look ends it with 57
        // records written. It still counts as completed, its files are kept, and the one queued
        // ENTER answers the count. If the second code of the function key stayed behind, it would
        // be read at that message in place of the ENTER.
        h.console.key_at_poll(57, stop);
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        EXPECT_EQ(pass.outcome, PassOutcome::completed) << stop;
        EXPECT_EQ(pass.messages, std::vector<std::string>{written(57)}) << stop;
        const std::vector<std::string> records = records_of(rows);
        EXPECT_EQ(file_at(h.drive('C') / "list.fix"), lines(records, 0, 57)) << stop;
        EXPECT_EQ(file_at(h.drive('C') / "list.prt"), lines(records, 0, 20)) << stop;
        const std::string layout = file_at(h.drive('C') / "list.jlt");
        // Only the first two lines are compared, because the field lines differ from those of the
        // small list. The count is set right in three places, so 57 follows after four blanks.
        EXPECT_EQ(layout.substr(0, layout.find("NSRCFIELDS")), "VER        403\r\nNRECORDS    57\r\n") << stop;
        EXPECT_EQ(send.record.record_count, 57) << stop;

        // A later pass writes at most the records of the stopped one.
        pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        EXPECT_EQ(pass.messages, std::vector<std::string>{written(57)}) << stop;
        EXPECT_EQ(file_at(h.drive('C') / "list.fix"), lines(records, 0, 57)) << stop;
    }
}

// Tens of thousands of records, taken and built in batches while the ones
// before are written: whatever ends the data or the pass in a later batch or
// past the end of the file's buffer ends it at its own record.
TEST(WritePassEnds, ThousandsOfRecordsEndWhereTheirDataOrTheKeyEndsThem) {
    constexpr int ROWS = 20000;
    std::vector<Row> rows = address_rows(ROWS);
    // A field no role takes makes the lines outgrow the file buffer twice.
    for (Row& row : rows) row.push_back(std::string(60, 'z'));
    const std::vector<std::string> records = records_of(rows);
    // Makes the SOURCE text from the first count rows. The line numbered spoilt_at, counted from
    // 1, is replaced and not added to, so the rows after it keep their line numbers; 0 matches no
    // line and leaves the text whole.
    const auto source = [&rows](int count, int spoilt_at, const std::string& spoilt) {
        std::string text;
        for (int i = 1; i <= count; ++i) text += i == spoilt_at ? spoilt + "\n" : source_of({rows[static_cast<size_t>(i - 1)]});
        return text;
    };
    struct Case {
        const char* name;
        // The two numbers differ for the case in which rows are added later. The pass then stops
        // at the 15000 records it was measured for, although 20000 are there to read.
        int analysed;   // records in the SOURCE at the analysis
        int given;      // and at the pass
        int spoilt_at;  // a line no record, or too long, from then on
        bool too_long;
        long key_at_poll;
        PassOutcome outcome;
        // The number of records expected in list.fix, or -1 where no such file may exist. The file
        // takes its name only at the end of a pass that succeeds, so even 15000 records already
        // written leave nothing under that name.
        int written;
        std::string message;
    };
    const Case cases[] = {
        {"every record", ROWS, ROWS, 0, false, 0, PassOutcome::completed, ROWS, written(ROWS)},
        // Shorter than the analysis found it: the job is not what was
        // measured, and no NCOA INPUT file is made of it.
        {"an empty line since the analysis", ROWS, ROWS, 15001, false, 0, PassOutcome::abandoned, -1,
         "SOURCE file ended after 15000 of 20000 records | Hit any key"},
        {"a line too long since the analysis", ROWS, ROWS, 12345, true, 0, PassOutcome::abandoned, -1,
         "SOURCE line 12345 is longer than 1498 characters | Hit any key"},
        {"a key", ROWS, ROWS, 0, false, 17777, PassOutcome::completed, 17777, written(17777)},
        {"records added since the analysis", 15000, ROWS, 0, false, 0, PassOutcome::completed, 15000,
         written(15000)},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        set_up_job(h, send, source(c.analysed, 0, ""), ADDRESS_ROLES, 'C', "c:\\list.fix");
        ASSERT_EQ(send.record.record_count, c.analysed) << c.name;
        // The SOURCE is replaced between the analysis and the pass, while the job keeps the count,
        // the widths and the opened source it had. The spoilt line is either empty, which ends the
        // data, or 1600 characters long, above the limit of 1498.
        Headless::write_file(h.drive('C') / "list.txt",
                             source(c.given, c.spoilt_at, c.too_long ? std::string(1600, 'k') : std::string()));
        if (c.key_at_poll > 0) h.console.key_at_poll(c.key_at_poll, 'x');
        const PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        EXPECT_EQ(pass.outcome, c.outcome) << c.name;
        EXPECT_EQ(pass.messages, std::vector<std::string>{c.message}) << c.name;
        // The widths of rows 10000 to 20000 are those of every row.
        EXPECT_EQ(file_at(h.drive('C') / "list.fix"),
                  c.written < 0 ? "<none>" : lines(records, 0, static_cast<size_t>(c.written)))
            << c.name;
        if (c.outcome == PassOutcome::completed) {
            EXPECT_EQ(send.record.record_count, c.written) << c.name;
        }
    }
}

// The same text is met at two moments. If the empty line was there at the analysis, the job counts
// 40 records, and the pass writes them and completes. If it came later, the job still counts 45,
// and the pass ends as abandoned when the data stop at 40.
TEST(WritePassEnds, AnEmptyLineEndsTheData) {
    struct Case {
        const char* name;
        bool after_analysis;  // the SOURCE changed since it was analysed
    };
    for (const Case c : {Case{"as analysed", false}, Case{"changed since the analysis", true}}) {
        Headless h;
        SendJob send;
        const std::vector<Row> rows = address_rows(45);
        const std::vector<Row> first40(rows.begin(), rows.begin() + 40);
        const std::string cut = source_of(first40) + "\n" + source_of({rows.begin() + 40, rows.end()});
        // The analysis names the empty line that ends the list early.
        const std::vector<std::string> told =
            set_up_job(h, send, c.after_analysis ? source_of(rows) : cut, ADDRESS_ROLES, 'C', "c:\\list.fix");
        EXPECT_EQ(told, c.after_analysis ? std::vector<std::string>{}
                                         : std::vector<std::string>{
                                               "SOURCE line 41 is empty: 5 lines after it left out | Hit any key"});
        // Same widths: the longest values lie in the first 40 records.
        ASSERT_EQ(send.record.record_count, c.after_analysis ? 45 : 40);
        if (c.after_analysis) Headless::write_file(h.drive('C') / "list.txt", cut);
        Headless::write_file(h.drive('C') / "list.fix", "the last good file\r\n");
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        // Cut since its analysis, the list is not sent: the last good file stays.
        if (c.after_analysis) {
            EXPECT_EQ(pass.outcome, PassOutcome::abandoned) << c.name;
            EXPECT_EQ(pass.messages, std::vector<std::string>{"SOURCE file ended after 40 of 45 records | Hit any key"});
            EXPECT_EQ(file_at(h.drive('C') / "list.fix"), "the last good file\r\n") << c.name;
            EXPECT_EQ(send.record.record_count, 45) << c.name;
            continue;
        }
        EXPECT_EQ(pass.outcome, PassOutcome::completed) << c.name;
        EXPECT_EQ(pass.messages, std::vector<std::string>{written(40)}) << c.name;
        EXPECT_EQ(file_at(h.drive('C') / "list.fix"), lines(records_of(first40))) << c.name;
        EXPECT_EQ(send.record.record_count, 40) << c.name;
    }
}

TEST(WritePassEnds, TheSampleFileHoldsTheFirstTwentyRecords) {
    Headless h;
    SendJob send;
    const std::vector<Row> rows = address_rows(25);
    set_up_job(h, send, source_of(rows), ADDRESS_ROLES, 'C', "c:\\list.fix");
    // The older sample is made longer than the new one: twenty records of 34 bytes are 680,
    // against 5000 here. A file that was written over without being emptied would still show the
    // rest of the old text.
    Headless::write_file(h.drive('C') / "list.prt", std::string(5000, 'o'));
    run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
    const std::vector<std::string> records = records_of(rows);
    EXPECT_EQ(file_at(h.drive('C') / "list.prt"), lines(records, 0, 20));
    EXPECT_EQ(file_at(h.drive('C') / "list.fix"), lines(records));
}

// The faults come after a complete analysis, so they are met while the pass is reading. A job that
// was good before has to keep its older layout file and its count of three records.
TEST(WritePassEnds, ASourceLineTooLongOrUnreadableAbandonsThePass) {
    struct Case {
        const char* name;
        std::function<void(Headless&)> spoil;
        std::string error;
    };
    const Case cases[] = {
        {"line too long",
         [](Headless& h) {
             Headless::write_file(h.drive('C') / "list.txt", "a,b,c,d,e\nf,g,h,i,j\n" + std::string(1600, 'k') + "\n");
         },
         "SOURCE line 3 is longer than 1498 characters | Hit any key"},
        {"read error", [](Headless&) { fail_host_call(HostCall::read, 1, EIO, -1); },
         "Error in reading SOURCE file | Hit any key"},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
        Headless::write_file(h.drive('C') / "list.jlt", "older layout\r\n");
        c.spoil(h);
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        clear_host_call_failures();
        EXPECT_EQ(pass.outcome, PassOutcome::abandoned) << c.name;
        EXPECT_EQ(pass.messages, std::vector<std::string>{c.error}) << c.name;
        EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), "older layout\r\n") << c.name;
        EXPECT_EQ(send.record.record_count, 3) << c.name;
    }
}

// Each failure has to end in the same write error, with the older count and no layout file. What
// is left in list.fix depends on the moment: failures before the files take their places keep the
// older file, while a failure of the layout file comes after that and leaves the pass's own two
// records.
TEST(WritePassEnds, AWriteErrorAbandonsThePassAlsoAtTheClose) {
    struct Case {
        const char* name;
        int records;
        HostCall call;
        int nth;
        int error;
        long stop_at_poll;  // 0: the pass runs to its end
    };
    // Small files reach the operating system at the pass's end: the NCOA
    // INPUT file first, then the sample file, both synced, then the layout
    // file. A pass stopped by a key would have set the job's count, were it
    // not abandoned.
    const Case cases[] = {
        {"NCOA INPUT file at close", 3, HostCall::write, 1, ENOSPC, 0},
        {"sample file at close", 3, HostCall::write, 2, ENOSPC, 0},
        {"I/O error syncing", 3, HostCall::fsync, 1, EIO, 0},
        {"layout file of a stopped pass", 3, HostCall::write, 3, ENOSPC, 2},
        {"during the records", 3000, HostCall::write, 1, ENOSPC, 0},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        const std::vector<Row> rows = address_rows(c.records);
        set_up_job(h, send, source_of(rows), ADDRESS_ROLES, 'C', "c:\\list.fix");
        const int32_t count = send.record.record_count;
        Headless::write_file(h.drive('C') / "list.fix", "the last good file\r\n");
        if (c.stop_at_poll > 0) h.console.key_at_poll(c.stop_at_poll, 'x');
        // Set last, just before the pass, so that the count of calls belongs to the pass. The
        // number then picks the file: the first write is the NCOA INPUT file, the second the
        // sample and the third the layout.
        fail_host_call(c.call, c.nth, c.error);
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        clear_host_call_failures();
        EXPECT_EQ(pass.outcome, PassOutcome::abandoned) << c.name;
        EXPECT_EQ(pass.messages, std::vector<std::string>{WRITE_ERROR}) << c.name;
        EXPECT_EQ(send.record.record_count, count) << c.name;
        EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), "<none>") << c.name;
        // Before its files took their places, the pass leaves the last good
        // file; the layout file fails after, beside the pass's own files.
        const std::vector<std::string> records = records_of(rows);
        EXPECT_EQ(file_at(h.drive('C') / "list.fix"), c.stop_at_poll > 0 ? lines(records, 0, 2) : "the last good file\r\n")
            << c.name;
        const std::vector<std::string> left = c.stop_at_poll > 0 ? std::vector<std::string>{"list.fix", "list.prt", "list.txt"}
                                                                : std::vector<std::string>{"list.fix", "list.txt"};
        // The full list of names shows that no unfinished file stays in the folder. A sample is
        // there only in the stopped pass, whose files had already taken their places.
        EXPECT_EQ(Headless::names_in(h.drive('C')), left) << c.name;
    }
}

TEST(WritePassEnds, ALayoutFileThatCannotBeCreatedAbandonsThePass) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
    // The third file the pass opens is the layout file; the pass was stopped
    // after two records, and keeps the analysed count all the same.
    fail_host_call(HostCall::open, 3, EACCES);
    h.console.key_at_poll(2, 'x');
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
    clear_host_call_failures();
    EXPECT_EQ(pass.outcome, PassOutcome::abandoned);
    EXPECT_EQ(pass.messages, std::vector<std::string>{"Couldn't open file \"c:\\list.jlt\" | Hit any key"});
    // The NCOA INPUT file has taken its place before the layout file is opened, so the two records
    // stay, without a layout file. The job's count remains three, since the count of a stopped
    // pass is taken over only when the pass completes.
    EXPECT_EQ(file_at(h.drive('C') / "list.fix"), lines(SMALL_RECORDS, 0, 2));
    EXPECT_EQ(send.record.record_count, 3);
}

TEST(WritePassEnds, NothingIsWrittenWithoutACompleteAnalysis) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
    // Everything else is ready, so this flag alone makes the pass refuse. No answers are given,
    // because the pass returns as abandoned without waiting for a key.
    send.analysis_done = false;
    EXPECT_EQ(run_pass(h, send, WritePassKind::ncoa_input, {}).outcome, PassOutcome::abandoned);
    EXPECT_EQ(file_at(h.drive('C') / "list.prt"), "<none>");
    EXPECT_EQ(file_at(h.drive('C') / "list.fix"), "<none>");
}

TEST(WritePassEnds, AShutDownDuringThePassLeavesNothingThatMattersBehind) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
    // Asked for before the pass: the look after record 1 answers that the
    // program must end, and the pass leaves its files as they are.
    request_shutdown();
    // Called directly and not through run_pass, because no key is read when the program is ending,
    // and the report is asked afterwards whether it has seen the end.
    EXPECT_EQ(write_pass(send, WritePassKind::simulated, report), PassOutcome::program_ending);
    EXPECT_TRUE(report.program_ending());
    // As at the program's shut-down.
    close_all_text_files();
    // The source file was closed together with all others, so the job's pointer to it must not be
    // used again; open_send_source below sets the job up with a fresh one.
    send.source_file = nullptr;
    // Written beside its place, the file cut short is given up.
    EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), "<none>");
    EXPECT_EQ(Headless::names_in(h.drive('C')), (std::vector<std::string>{"list.txt"}));
    // What the program says on its way out.
    char said[160];
    ASSERT_TRUE(pass_output_report(said, sizeof said));
    EXPECT_STREQ(said, "during a pass; c:\\list.001 was not made");

    // The pass that follows needs a console that is no longer shutting down. The test's own
    // console is installed again after the reset, since the key answers of run_pass go through it.
    reset_console_state();
    install_console_backend(&h.console);
    // The job anew, as a new run of the screen takes it.
    NotedReport noted;
    ASSERT_TRUE(open_send_source(send, noted));
    for (const auto& [role, field] : SMALL_ROLES) send.record.field_number[static_cast<size_t>(role)] = field;
    ASSERT_EQ(analyze_source(send, noted), AnalysisOutcome::completed);
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
    EXPECT_EQ(pass.outcome, PassOutcome::completed);
    EXPECT_EQ(file_at(h.drive('C') / "list.fix"), lines(SMALL_RECORDS));
    EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), small_layout(3));
}

// ------------------------------------------- outputs that are job files

TEST(WritePassRefusals, NeverWritesOverTheSourceOrAnotherFileOfTheJob) {
    struct Case {
        const char* name;
        const char* source_name;
        const char* input_path;
        std::string message;
        PassOutcome outcome;
    };
    // The outcome tells which output was refused. If the sample or the layout would fall on the
    // SOURCE, the pass is abandoned with the name of that file; if the NCOA INPUT path is at
    // fault, the outcome is cannot_create, as another path could be chosen. Case, a detour through
    // a folder and another drive letter must all lead to the same file.
    const Case cases[] = {
        {"SOURCE named .prt", "list.prt", "c:\\list.fix", "Couldn't open file \"c:\\list.prt\" | Hit any key",
         PassOutcome::abandoned},
        {"SOURCE named .jlt", "list.jlt", "c:\\list.fix", "Couldn't open file \"c:\\list.jlt\" | Hit any key",
         PassOutcome::abandoned},
        {"SOURCE named .fix, the default path", "list.fix", "c:\\list.fix", CANNOT_CREATE, PassOutcome::cannot_create},
        {"the SOURCE spelled otherwise", "list.txt", "c:\\sub\\..\\LIST.TXT", CANNOT_CREATE, PassOutcome::cannot_create},
        {"the SOURCE through another drive letter", "list.txt", "a:\\list.txt", CANNOT_CREATE,
         PassOutcome::cannot_create},
        {"the job's sample file", "list.txt", "c:\\list.prt", CANNOT_CREATE, PassOutcome::cannot_create},
        {"the job's layout file", "list.txt", "c:\\list.jlt", CANNOT_CREATE, PassOutcome::cannot_create},
        {"the job's layout file, not there yet", "list.txt", "c:\\LIST.JLT", CANNOT_CREATE, PassOutcome::cannot_create},
        // A folder that left the field no room for a name.
        {"a folder, no file name", "list.txt", "c:\\sub\\", CANNOT_CREATE, PassOutcome::cannot_create},
    };
    const std::string older_layout = "older layout\r\n";
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        fs::create_directory(h.drive('C') / "sub");
        set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', c.input_path, c.source_name);
        const bool source_is_layout = std::string(c.source_name) == "list.jlt";
        const bool layout_there = std::string(c.input_path) != "c:\\LIST.JLT";
        // No older layout is written if the SOURCE itself is list.jlt, as that would destroy it.
        // For c:\LIST.JLT the file is left out on purpose: the pass has to recognise its own
        // layout file by its path, before any such file exists.
        if (!source_is_layout && layout_there) Headless::write_file(h.drive('C') / "list.jlt", older_layout);
        // A: holds C:'s folder, so a:\list.txt is the SOURCE file itself.
        h.map_drive('A', h.drive('C'));
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        EXPECT_EQ(pass.outcome, c.outcome) << c.name;
        EXPECT_EQ(pass.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(Headless::read_file(h.drive('C') / c.source_name), SMALL_SOURCE) << c.name;
        EXPECT_EQ(send.record.record_count, 3) << c.name;
        // Refused before any record is written.
        if (c.outcome == PassOutcome::abandoned) {
            // Checked for the abandoned cases alone; in one of the others the SOURCE itself is
            // named list.fix and has to be there.
            EXPECT_EQ(file_at(h.drive('C') / "list.fix"), "<none>") << c.name;
        }
        if (!source_is_layout) {
            EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), layout_there ? older_layout : "<none>") << c.name;
        }
    }
}

TEST(WritePassRefusals, TheJobsFilesAreRecognisedUnderEverySpelling) {
    struct Case {
        const char* name;
        const char* input_path;
        bool layout_there;
    };
    // H: holds C:'s folder "home", as the home folder is also under C:; the
    // SOURCE is h:\lists\list.txt.
    const Case cases[] = {
        {"layout file through the other drive letter", "c:\\home\\lists\\list.jlt", true},
        {"layout file not there yet, other drive letter", "c:\\home\\lists\\list.jlt", false},
        {"layout file not there yet, other case", "c:\\HOME\\Lists\\LIST.JLT", false},
        {"sample file through a linked folder", "c:\\alias\\list.prt", false},
        {"layout file through a link to it", "c:\\home\\lists\\link.jlt", true},
        {"the SOURCE through the other drive letter", "c:\\home\\lists\\list.txt", true},
    };
    const std::string older_layout = "older layout\r\n";
    const std::string older_sample = "older sample\r\n";
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        NotedReport report;
        // The job is set up by hand here, because set_up_job puts the SOURCE directly in the
        // folder of C:, and these cases need it two folders deep and opened through H:. With H:
        // mapped to the home folder, h:\lists\list.jlt and c:\home\lists\list.jlt are one file.
        const fs::path lists = h.drive('C') / "home" / "lists";
        fs::create_directories(lists);
        h.map_drive('H', h.drive('C') / "home");
        fs::create_directory_symlink(lists, h.drive('C') / "alias");
        if (c.layout_there) Headless::write_file(lists / "list.jlt", older_layout);
        // The link is made in each case and points at nothing where the layout file is absent. It
        // matters for the case that names link.jlt, in which the older layout file exists and
        // would be written through the link.
        fs::create_symlink(lists / "list.jlt", lists / "link.jlt");
        Headless::write_file(lists / "list.prt", older_sample);
        Headless::write_file(lists / "list.txt", SMALL_SOURCE);
        std::snprintf(send.send_source_path, sizeof send.send_source_path, "h:\\lists\\list.txt");
        split_path(send.send_source_path, send.source_parts);
        init_video();
        ASSERT_TRUE(open_send_source(send, report));
        for (const auto& [role, field] : SMALL_ROLES) send.record.field_number[static_cast<size_t>(role)] = field;
        send.target_drive = 'C';
        std::snprintf(send.input_file_path, sizeof send.input_file_path, "%s", c.input_path);
        ASSERT_EQ(analyze_source(send, report), AnalysisOutcome::completed);
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        EXPECT_EQ(pass.outcome, PassOutcome::cannot_create) << c.name;
        EXPECT_EQ(pass.messages, std::vector<std::string>{CANNOT_CREATE}) << c.name;
        EXPECT_EQ(file_at(lists / "list.jlt"), c.layout_there ? older_layout : "<none>") << c.name;
        EXPECT_EQ(file_at(lists / "list.prt"), older_sample) << c.name;
        EXPECT_EQ(file_at(lists / "list.txt"), SMALL_SOURCE) << c.name;
    }
}

// The pass's files take their places in an order that never leaves the
// layout file of another pass beside them: the old layout file goes, the
// NCOA INPUT file and the sample are renamed, then the new layout file is
// written. A failure anywhere leaves the last good file of each, or the
// pass's own without a layout file.
TEST(WritePassEnds, TheJobsFilesTakeTheirPlacesInAnOrderThatNeverMixesTwoPasses) {
    struct Case {
        const char* name;
        HostCall call;
        int nth;
        int error;
        // Whether the pass's own file already stood in its place when the call failed. The renames
        // come in a fixed order, NCOA INPUT, sample, layout, so a failure of the second gives a
        // new list.fix beside the older sample, and a failure of the third leaves both new.
        bool new_input;
        bool new_sample;
    };
    const Case cases[] = {
        {"NCOA INPUT file not renamed", HostCall::renameat, 1, EIO, false, false},
        {"sample file not renamed", HostCall::renameat, 2, EIO, true, false},
        {"layout file not renamed", HostCall::renameat, 3, EIO, true, true},
        {"layout file not written", HostCall::write, 3, ENOSPC, true, true},
    };
    const std::string older_input = "older input\r\n";
    const std::string older_layout = "older layout\r\n";
    const std::string older_sample = "older sample\r\n";
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
        Headless::write_file(h.drive('C') / "list.fix", older_input);
        Headless::write_file(h.drive('C') / "list.jlt", older_layout);
        Headless::write_file(h.drive('C') / "list.prt", older_sample);
        fail_host_call(c.call, c.nth, c.error);
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        clear_host_call_failures();
        EXPECT_EQ(pass.outcome, PassOutcome::abandoned) << c.name;
        EXPECT_EQ(pass.messages, std::vector<std::string>{WRITE_ERROR}) << c.name;
        // Gone in all four cases, even if the very first rename fails, because the old layout file
        // is removed before any other file is moved. A layout file that is present therefore never
        // describes records of a different pass.
        EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), "<none>") << c.name;
        EXPECT_EQ(file_at(h.drive('C') / "list.fix"), c.new_input ? lines(SMALL_RECORDS) : older_input) << c.name;
        EXPECT_EQ(file_at(h.drive('C') / "list.prt"), c.new_sample ? lines(SMALL_RECORDS) : older_sample) << c.name;
        // Nothing is left beside them.
        EXPECT_EQ(Headless::names_in(h.drive('C')), (std::vector<std::string>{"list.fix", "list.prt", "list.txt"}))
            << c.name;
    }
}

TEST(WritePassRefusals, TheFieldMapIsNeverAnOutput) {
    // By its name and through a link to it.
    for (const char* input_path : {"c:\\list.fld", "c:\\map.fix"}) {
        Headless h;
        SendJob send;
        set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', input_path);
        Headless::write_file(h.drive('C') / "list.fld", "\"LAST\",\r\n");
        // The link has the usual extension of an output file, so its name alone gives nothing
        // away. The pass has to follow it to see that writing there would replace the field map
        // next to the SOURCE.
        fs::create_symlink(h.drive('C') / "list.fld", h.drive('C') / "map.fix");
        PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
        EXPECT_EQ(pass.outcome, PassOutcome::cannot_create) << input_path;
        EXPECT_EQ(pass.messages, std::vector<std::string>{CANNOT_CREATE}) << input_path;
        EXPECT_EQ(file_at(h.drive('C') / "list.fld"), "\"LAST\",\r\n") << input_path;
    }
}

// Another run writing a file of the job (played by an open of it here):
// the pass is refused before it empties anything, and says which file.
TEST(WritePassRefusals, AFileAnotherRunWritesIsLeftToIt) {
    struct Case {
        const char* held;
        WritePassKind kind;
        std::string message;
        PassOutcome outcome;
    };
    const Case cases[] = {
        {"c:\\list.fix", WritePassKind::ncoa_input, "c:\\list.fix is being written by another TARVENO | Hit any key",
         PassOutcome::cannot_create},
        {"c:\\list.001", WritePassKind::simulated, "c:\\list.001 is being written by another TARVENO | Hit any key",
         PassOutcome::cannot_create},
        {"c:\\list.prt", WritePassKind::ncoa_input, "c:\\list.prt is being written by another TARVENO | Hit any key",
         PassOutcome::abandoned},
        {"c:\\list.jlt", WritePassKind::ncoa_input, "c:\\list.jlt is being written by another TARVENO | Hit any key",
         PassOutcome::abandoned},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'C', "c:\\list.fix");
        for (const char* name : {"list.fix", "list.001", "list.prt", "list.jlt"}) {
            Headless::write_file(h.drive('C') / name, "the other run's\r\n");
        }
        // Holds the output open during the whole pass, as a second run of the program would. All
        // four outputs exist beforehand, so a file emptied by the refused pass would show.
        TextFile* other = open_text_file(c.held, FileMode::replace);
        ASSERT_NE(other, nullptr) << c.held;
        PassResult pass = run_pass(h, send, c.kind, {{KEY_ENTER}});
        EXPECT_EQ(pass.outcome, c.outcome) << c.held;
        EXPECT_EQ(pass.messages, std::vector<std::string>{c.message}) << c.held;
        // The other run goes on after the refusal and finishes its file. That its text arrives
        // whole shows that the pass did not disturb the open file; the line end becomes CR LF on
        // the way to the disk.
        ASSERT_TRUE(write_text(other, "written by the other run\n"));
        EXPECT_TRUE(close_text_file(other)) << c.held;
        // Drops the three characters of the drive and the backslash, so that c:\list.fix gives
        // list.fix in the folder of C:.
        const fs::path held_file = h.drive('C') / (std::string(c.held).substr(3));
        EXPECT_EQ(file_at(held_file), "written by the other run\r\n") << c.held;
        // The outputs of the job before the refused one may be this pass's;
        // those after it are untouched, and nothing is left beside them.
        EXPECT_EQ(file_at(h.drive('C') / "list.jlt"),
                  c.held == std::string("c:\\list.jlt") ? "written by the other run\r\n" : "the other run's\r\n")
            << c.held;
        // The SOURCE and the four outputs make five. A sixth name would be an unfinished file that
        // the refused pass or the other run had left behind.
        const size_t files = Headless::names_in(h.drive('C')).size();
        EXPECT_EQ(files, 5u) << c.held;
    }
}

TEST(WritePassRefusals, AnOutputThatCannotBeCreatedEndsThePassAsCannotCreate) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'A', "a:\\list.fix");
    // The pass opens the sample file's folder first; every open after it,
    // the NCOA INPUT file's, is refused.
    fail_host_call(HostCall::open, 2, EACCES, -1);
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}, {KEY_ENTER}});
    clear_host_call_failures();
    // The failure comes after the insert prompt, when the file on the diskette is opened, so two
    // messages are seen. As it concerns the NCOA INPUT file and not the sample, the outcome is
    // cannot_create and not abandoned.
    EXPECT_EQ(pass.outcome, PassOutcome::cannot_create);
    EXPECT_EQ(pass.messages, (std::vector<std::string>{INSERT, CANNOT_CREATE}));
    EXPECT_EQ(file_at(h.drive('C') / "list.jlt"), "<none>");
}

TEST(WritePassRefusals, ASampleFileThatCannotBeCreatedAbandonsThePass) {
    Headless h;
    SendJob send;
    set_up_job(h, send, SMALL_SOURCE, SMALL_ROLES, 'A', "a:\\list.fix");
    // The sample is the first file the pass opens, even before it asks for a diskette. The one
    // message is therefore the refusal, without an insert prompt, and nothing reaches A:.
    fail_host_call(HostCall::open, 1, EACCES);
    PassResult pass = run_pass(h, send, WritePassKind::ncoa_input, {{KEY_ENTER}});
    clear_host_call_failures();
    EXPECT_EQ(pass.outcome, PassOutcome::abandoned);
    EXPECT_EQ(pass.messages, std::vector<std::string>{"Couldn't open file \"c:\\list.prt\" | Hit any key"});
    EXPECT_EQ(file_at(h.drive('A') / "list.fix"), "<none>");
}

}  // namespace
