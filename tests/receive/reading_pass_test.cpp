// Whole readings through the Receive Data screen: the NCOA OUTPUT files on
// their drives, the messages on the way, and the FORWARD file byte for byte.
#include "receive/reading_pass.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/real_names.h"
#include "platform/terminal/console.h"
#include "receive/reading_job.h"
#include "receive/receive_walk.h"
#include "support/headless.h"
#include "ui/receive_screen.h"

namespace fs = std::filesystem;

namespace {

using namespace receive_walk;
using receive_fixtures::file_of;
using receive_fixtures::Placed;
using receive_fixtures::count_line;

// The messages of a reading from its first prompt on: each with the key
// that answers it and what happens before (a diskette put in the drive).
struct Answer {
    std::string message;
    int16_t key;
    std::function<void(Headless&)> before{};
};

// A start position past the end gives an empty list, since adding it to begin() would form an
// invalid iterator. When the screen showed fewer messages than the script expected, the comparison
// then fails with a readable difference.
std::vector<std::string> tail_from(const std::vector<std::string>& seen, size_t from) {
    return from <= seen.size() ? std::vector<std::string>(seen.begin() + static_cast<std::ptrdiff_t>(from), seen.end())
                               : std::vector<std::string>{};
}

// Runs the screen: the walk to the read button, the answers, End Receive.
// Returns the messages from the first answer on.
std::vector<std::string> run_reading(Headless& h, ReadingJob& reading, const std::function<void(Walk&)>& to_reading,
                                     const std::vector<Answer>& answers, ReceiveScreen* screen = nullptr) {
    // The whole session is scripted first and played afterwards: the steps below only queue keys
    // and actions, and nothing reaches the screen until run() is called. The queue therefore has
    // to be complete by then, down to the key that leaves the screen.
    Walk walk{h};
    to_reading(walk);
    // Taken between the walk and the answers, so it is the position in walk.seen of the first
    // message of the reading. It has to come from the count of scripted steps, because the
    // messages themselves are only seen during run().
    const size_t before_reading = walk.noted;
    for (const Answer& answer : answers) {
        // The action is copied into the queued step, which therefore does not depend on the answer
        // list; the Headless is held by reference and must outlive the run. An answer without an
        // action passes an empty function, because wrapping the empty one would give a step that
        // throws std::bad_function_call when it is called.
        walk.key(answer.key, answer.before ? std::function<void()>([&h, f = answer.before] { f(h); })
                                           : std::function<void()>());
    }
    // Answers the closing prompt that messages_of() adds to every expected list. The two belong
    // together: leaving out either one would put the script and the expected messages a step
    // apart.
    walk.key(KEY_ENTER);
    // Used when the caller passes no screen. A test passes its own when it has to visit the same
    // screen twice and see what the first visit left there.
    ReceiveScreen fresh;
    (screen != nullptr ? *screen : fresh).run(reading);
    return tail_from(walk.seen, before_reading);
}

// Gives the walk the one-argument form that run_reading() takes; walk_to_reading_on_a() also
// accepts the good-only and upper-case choices and an action to run before the read button.
void on_a(Walk& walk) { walk_to_reading_on_a(walk); }

// The expected messages come from the same answers that drive the script, so each case lists its
// dialogue once. A case must not list END_PROMPT itself, or it would be expected twice.
std::vector<std::string> messages_of(const std::vector<Answer>& answers) {
    std::vector<std::string> messages;
    for (const Answer& a : answers) messages.push_back(a.message);
    messages.push_back(END_PROMPT);
    return messages;
}

// The new diskette holds records 4 and 5, which follow the three that the tests put on acme.001.
// The swap comes first because it returns the folder of the diskette now in the drive, and the
// file has to go there.
void insert_002(Headless& h) {
    const fs::path diskette = h.swap_diskette('A');
    Headless::write_file(diskette / "acme.002", moved_records(4, 5));
}

// ------------------------------------------------------------- volumes

struct Volumes {
    // Becomes part of the test's name through the generator lambda of the suite, so it must be
    // unique in the suite and made of letters, digits and underscores.
    const char* name;
    // The messages up to the final count, in order. The closing prompt is left out, as
    // run_reading() answers it and messages_of() adds it.
    std::vector<Answer> answers;
    int written;  // FORWARD lines 1 to written
};

class ReadingOnDriveA : public ::testing::TestWithParam<Volumes> {};

TEST_P(ReadingOnDriveA, GoesFromDisketteToDiskette) {
    const Volumes& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 5, 5);
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 3));
    EXPECT_EQ(run_reading(h, reading, on_a, c.answers), messages_of(c.answers));
    EXPECT_EQ(forward_file_of(h), moved_lines(1, c.written));
    EXPECT_EQ(reading.records_processed, c.written);
    // A finished reading leaves no open file behind in the job, however it ended: all three
    // pointers are null after ESC as well as after the last record.
    EXPECT_EQ(reading.source_file, nullptr);
    EXPECT_EQ(reading.forward_file, nullptr);
    EXPECT_EQ(reading.ncoa_output_file, nullptr);
    // The SOURCE path is to be accepted again for another reading.
    EXPECT_STREQ(reading.forward_path, "");
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveReading, ReadingOnDriveA,
    ::testing::Values(
        Volumes{"two_diskettes", {{INSERT_002, KEY_ENTER, insert_002}, {processed(5), KEY_ENTER}}, 5},
        Volumes{"missing_002_is_asked_for_again",
                {{INSERT_002, KEY_ENTER},
                 {cannot_open("a:\\acme.002"), KEY_ENTER},
                 {INSERT_002, KEY_ENTER, insert_002},
                 {processed(5), KEY_ENTER}},
                5},
        Volumes{"esc_at_the_prompt", {{INSERT_002, KEY_ESC}, {processed(3), KEY_ENTER}}, 3},
        Volumes{"esc_after_a_missing_002",
                {{INSERT_002, KEY_SPACE}, {cannot_open("a:\\acme.002"), KEY_ESC}, {INSERT_002, KEY_ESC},
                 {processed(3), KEY_ENTER}},
                3}),
    [](const ::testing::TestParamInfo<Volumes>& info) { return std::string(info.param.name); });

TEST(ReceiveReading, TheCurrentDiskBoxShowsTheDiskette) {
    Headless h;
    ReadingJob reading;
    // Declared here and handed to run_reading(), because the second run() below has to be on the
    // same screen object to show that the box keeps its value.
    ReceiveScreen screen;
    start(h);
    make_list(h, 5, 5);
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 3));
    std::vector<std::string> boxes;
    // Reads the five characters of the box as they stand when the step runs. The same lambda
    // serves at both messages, so boxes collects one entry for each, in the order in which they
    // appear.
    const auto box = [&](Headless& hh) { boxes.push_back(hh.text_at(19, 69, 5)); };
    run_reading(h, reading, on_a,
                {{INSERT_002, KEY_ENTER,
                  [&](Headless& hh) {
                      // The box is read while the prompt for disk 002 is up, so it still shows
                      // disk 1. The second reading of it, at the final count, shows 2.
                      box(hh);
                      insert_002(hh);
                  }},
                 {processed(5), KEY_ENTER, box}},
                &screen);
    EXPECT_EQ(boxes, (std::vector<std::string>{"   1 ", "   2 "}));
    EXPECT_STREQ(reading.output_path, "a:\\acme.002");
    // The next visit still shows the last diskette read.
    h.console.then([&] { EXPECT_EQ(h.text_at(19, 69, 5), "   2 "); });
    // Queued after the check above, so the second visit first looks at the box and then leaves
    // with ESC, without starting another reading.
    h.console.key(KEY_ESC);
    screen.run(reading);
}

TEST(ReceiveReading, TheNextVolumeCountsFromOneWhateverTheFirstExtension) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 5, 5);
    // Records 1 to 3 are on a file with extension 005, and the prompt that follows asks for 002
    // and not for 006: the number of the next volume comes from counting the volumes read, not
    // from the extension that was typed.
    Headless::write_file(h.drive('A') / "acme.005", moved_records(1, 3));
    // This walk is written out because it has to change the extension. Left alone, the field leads
    // to acme.001, as the other walks show; BACKSPACE takes off its last digit and the 5 makes it
    // 005.
    const auto to_reading = [](Walk& walk) {
        walk.type("list.txt");
        walk.keys({KEY_ENTER, KEY_ENTER});
        walk.type("acme");
        walk.keys({KEY_ENTER, KEY_BACKSPACE});
        walk.type("5");
        walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    };
    const std::vector<Answer> answers{{INSERT_002, KEY_ENTER, insert_002}, {processed(5), KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, to_reading, answers), messages_of(answers));
    EXPECT_EQ(forward_file_of(h), moved_lines(1, 5));
}

class ReadingOnDriveD : public ::testing::TestWithParam<Volumes> {};

// On this drive the next volume is opened without a prompt to insert it. With both files there,
// the dialogue is just the final count of 5. With acme.002 missing, one "cannot open" message
// comes first and the reading ends with 3 records; the file is not asked for again as on drive A.
TEST_P(ReadingOnDriveD, EndsAtTheFirstMissingFile) {
    const Volumes& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 5, 5);
    const fs::path data = h.root() / "d" / "data";
    fs::create_directories(data);
    h.map_drive('D', h.root() / "d");
    // The walk names no folder, so the files are looked for in the working directory of drive D.
    // That is where the \data part of the paths in the messages and in output_path comes from.
    h.set_working_directory(data);
    Headless::write_file(data / "acme.001", moved_records(1, 3));
    // The expected number of lines also decides the set-up: a case that expects 5 gets the second
    // file, and a case that expects 3 goes without it.
    if (c.written == 5) Headless::write_file(data / "acme.002", moved_records(4, 5));
    EXPECT_EQ(run_reading(h, reading, walk_to_reading_on_d, c.answers), messages_of(c.answers));
    EXPECT_EQ(forward_file_of(h), moved_lines(1, c.written));
    // Holds in both cases. The path is that of the last volume tried, whether it was read or could
    // not be opened.
    EXPECT_STREQ(reading.output_path, "d:\\data\\acme.002");
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveReading, ReadingOnDriveD,
    ::testing::Values(Volumes{"two_files", {{processed(5), KEY_ENTER}}, 5},
                      Volumes{"missing_002",
                              {{cannot_open("d:\\data\\acme.002"), KEY_ENTER}, {processed(3), KEY_ENTER}},
                              3}),
    [](const ::testing::TestParamInfo<Volumes>& info) { return std::string(info.param.name); });

// --------------------------------------------------- the records' codes

// Records 1 to 8 of the list: not moved and coded (with Nixie footnotes),
// not coded, an apartment and an RR/HC indicator, moved with and without a
// new ZIP+4, code K and code G (with a Nixie flag).
std::string standardized(int i, std::vector<Placed> more) {
    std::vector<Placed> fields{at(NCOA_INPUT_ECHO, list_echo(i)),
                               at(NCOA_STD_ZIP, "03820"),
                               at(NCOA_STD_ZIP4, "4411"),
                               at(NCOA_STD_STATE, "NH"),
                               at(NCOA_STD_CITY, "DOVER"),
                               at(NCOA_STD_DELIVERY_ADDRESS, std::to_string(i) + " ELM ST"),
                               at(NCOA_ZIP_CODE_FLAG, "A")};
    // The extra fields go after the common ones so that they win where both fill the same columns.
    // Record 2 depends on this: its blank ZIP code flag has to replace the "A" placed above, or it
    // would count as a coded address.
    fields.insert(fields.end(), more.begin(), more.end());
    return ncoa_line(fields);
}

// Each record takes another way through the choice of address. Records 1 to 4 have no
// deliverability code and get the standardized address, record 2 without a ZIP because it is not
// coded. Records 5 and 6 get the new address. Records 7 and 8 have ZIP+4 4411 in their columns,
// yet the FORWARD lines are expected to show the plain 03820.
std::string code_records() {
    return file_of({standardized(1, {at(NCOA_NIXIE_FOOTNOTES, " B   F       N     T")}),
                    standardized(2, {at(NCOA_ZIP_CODE_FLAG, " ")}),
                    standardized(3, {at(NCOA_APARTMENT_INDICATOR, "1")}),
                    standardized(4, {at(NCOA_RRHC_INDICATOR, "1")}),
                    moved_record(5),
                    ncoa_line({at(NCOA_INPUT_ECHO, list_echo(6)), at(NCOA_DELIVERABILITY_CODE, "M"),
                               at(NCOA_NEW_DELIVERY_ADDRESS, "6 NEW RD"), at(NCOA_NEW_CITY, "NEWTON"),
                               at(NCOA_NEW_STATE, "MA"), at(NCOA_NEW_ZIP, "02458")}),
                    standardized(7, {at(NCOA_DELIVERABILITY_CODE, "K"), at(NCOA_MOVE_TYPE, "I")}),
                    standardized(8, {at(NCOA_DELIVERABILITY_CODE, "G"), at(NCOA_NIXIE_FLAG, "A")})});
}

struct Codes {
    const char* name;
    bool good_only;
    // Upper case also applies to what comes from the SOURCE file, not just to the NCOA fields:
    // Name1 is expected as NAME1.
    bool upper;
    // With 0 a ZIP+4 is written whole and in quotes, as "02458-1234". With 1 it is cut to five
    // digits and written without quotes, as 02458, the form that a record without a ZIP+4 has in
    // either case.
    int32_t zip5;
    // The whole file byte for byte, with quotes, empty fields and CR LF line ends, so a change in
    // the format of any field shows up here.
    std::string forward;
};

class ReadingOfCodes : public ::testing::TestWithParam<Codes> {};

TEST_P(ReadingOfCodes, GivesTheForwardFile) {
    const Codes& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    // The two files are written by hand instead of through make_list(), because the layout's zip5
    // value has to be changed before its text is made.
    Layout layout = list_layout(8);
    layout.zip5 = c.zip5;
    Headless::write_file(h.drive('C') / "list.txt", list_source(8));
    Headless::write_file(h.drive('C') / "list.jlt", layout.text());
    Headless::write_file(h.drive('A') / "acme.001", code_records());
    const auto to_reading = [&c](Walk& walk) { walk_to_reading_on_a(walk, c.good_only, c.upper); };
    const std::vector<Answer> answers{{processed(8), KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, to_reading, answers), messages_of(answers));
    EXPECT_EQ(forward_file_of(h), c.forward);
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveReading, ReadingOfCodes,
    ::testing::Values(
        Codes{"all_mixed_case", false, false, 0,
              "\"Name1\",\"1 Elm St\",\"Dover\",\"NH\",\"03820-4411\",1001,\"\",\"\",\"B\",\" B   F       N     T\"\r\n"
              "\"Name2\",\"2 Elm St\",\"Dover\",\"NH\",\"\",1002,\"X\",\"\",\"\",\"\"\r\n"
              "\"Name3\",\"3 Elm St\",\"Dover\",\"NH\",\"03820-4411\",1003,\"X\",\"\",\"\",\"\"\r\n"
              "\"Name4\",\"4 Elm St\",\"Dover\",\"NH\",\"03820-4411\",1004,\"X\",\"\",\"\",\"\"\r\n"
              "\"Name5\",\"5 New Rd\",\"Newton\",\"MA\",\"02458-1234\",1005,\"\",\"M\",\"\",\"\"\r\n"
              "\"Name6\",\"6 New Rd\",\"Newton\",\"MA\",02458,1006,\"\",\"M\",\"\",\"\"\r\n"
              "\"Name7\",\"7 Elm St\",\"Dover\",\"NH\",03820,1007,\"X\",\"K\",\"\",\"\"\r\n"
              "\"Name8\",\"8 Elm St\",\"Dover\",\"NH\",03820,1008,\"X\",\"G\",\"A\",\"\"\r\n"},
        Codes{"good_only_upper_case", true, true, 0,
              "\"NAME1\",\"1 ELM ST\",\"DOVER\",\"NH\",\"03820-4411\",1001,\"\",\"\",\"B\",\" B   F       N     T\"\r\n"
              "\"NAME5\",\"5 NEW RD\",\"NEWTON\",\"MA\",\"02458-1234\",1005,\"\",\"M\",\"\",\"\"\r\n"
              "\"NAME6\",\"6 NEW RD\",\"NEWTON\",\"MA\",02458,1006,\"\",\"M\",\"\",\"\"\r\n"},
        Codes{"five_digit_zip", true, false, 1,
              "\"Name1\",\"1 Elm St\",\"Dover\",\"NH\",03820,1001,\"\",\"\",\"B\",\" B   F       N     T\"\r\n"
              "\"Name5\",\"5 New Rd\",\"Newton\",\"MA\",02458,1005,\"\",\"M\",\"\",\"\"\r\n"
              "\"Name6\",\"6 New Rd\",\"Newton\",\"MA\",02458,1006,\"\",\"M\",\"\",\"\"\r\n"}),
    [](const ::testing::TestParamInfo<Codes>& info) { return std::string(info.param.name); });

// ------------------------------------------------------- ends of a reading

TEST(ReceiveReading, ALastNameMismatchEndsTheReadingBeforeTheRecord) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 4, 4);
    std::string third = moved_record(3);
    // The new text is as long as the old, so all later columns of the record stay where they were.
    // Only the case differs, which shows that the check tells Name3 from NAME3.
    third.replace(0, 5, "NAME3");
    Headless::write_file(h.drive('A') / "acme.001",
                         file_of({moved_record(1), moved_record(2), third, moved_record(4)}));
    // The number in the second message is that of the last record handled, not of the one that
    // failed: the mismatch is in record 3 and the message says 2. Record 4 would match again, but
    // it is not reached.
    const std::vector<Answer> answers{
        {MISMATCH, KEY_ENTER}, {"Record 2: Name3/NAME3 | Hit any key", KEY_ENTER}, {processed(2), KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, on_a, answers), messages_of(answers));
    EXPECT_EQ(forward_file_of(h), moved_lines(1, 2));
}

TEST(ReceiveReading, BadRecordsPassedOverAreCountedButNotChecked) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 3, 3);
    // Record 2 is bad and its echo belongs to another list.
    const std::string bad = ncoa_line({at(NCOA_INPUT_ECHO, "Somebody"), at(NCOA_DELIVERABILITY_CODE, "K")});
    // The second record would fail the last name check against Name2. With good addresses only,
    // its code K makes it a bad address that is passed over before the check, so no mismatch
    // message comes. It still counts: 3 records are handled and two lines written.
    Headless::write_file(h.drive('A') / "acme.001", file_of({moved_record(1), bad, moved_record(3)}));
    const auto to_reading = [](Walk& walk) { walk_to_reading_on_a(walk, true, false); };
    const std::vector<Answer> answers{{processed(3), KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, to_reading, answers), messages_of(answers));
    EXPECT_EQ(forward_file_of(h), moved_line(1) + moved_line(3));
}

struct KeyAtPoll {
    const char* name;
    // The number of the keyboard poll, from 1, at which the key is there. A reading polls once for
    // each record, so this is also the number of records it is expected to handle.
    long poll;
    int16_t key;
};

class ReadingStoppedByAKey : public ::testing::TestWithParam<KeyAtPoll> {};

// The key ends the reading only after the record being handled is written: with the key at poll 3
// there are three lines and a count of 3, although five records were ready.
TEST_P(ReadingStoppedByAKey, EndsAfterTheRecordInHand) {
    const KeyAtPoll& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 5, 5);
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 5));
    h.console.key_at_poll(c.poll, c.key);
    // An extended key is read whole: the final message waits for the next key.
    const std::vector<Answer> answers{{processed(c.poll), KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, on_a, answers), messages_of(answers));
    EXPECT_EQ(forward_file_of(h), moved_lines(1, static_cast<int>(c.poll)));
}

INSTANTIATE_TEST_SUITE_P(ReceiveReading, ReadingStoppedByAKey,
                         ::testing::Values(KeyAtPoll{"letter_at_3", 3, 'x'}, KeyAtPoll{"f1_at_1", 1, KEY_F1}),
                         [](const ::testing::TestParamInfo<KeyAtPoll>& info) { return std::string(info.param.name); });

TEST(ReceiveReading, TheProgressLineCountsEveryRecord) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 3, 3);
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 3));
    WatchingConsole watching(h);
    install_console_backend(&watching);
    // The walk is given the watching console because that is the one installed. Keys queued on the
    // console inside the Headless would not be read by the screen.
    Walk walk{h, {}, &watching};
    walk_to_reading_on_a(walk);
    // One ENTER for the final count and one for the closing prompt, as this test does not go
    // through run_reading().
    walk.keys({KEY_ENTER, KEY_ENTER});
    ReceiveScreen().run(reading);
    // The watching console is local to the test and is destroyed before the Headless, so the
    // installed pointer has to be set back while both still exist.
    install_console_backend(&h.console);
    // One entry for each record: the poll comes after the count has been raised, and at each poll
    // the line already includes the record in hand.
    EXPECT_EQ(watching.at_polls, (std::vector<std::string>{"Records processed = 1", "Records processed = 2",
                                                           "Records processed = 3"}));
    EXPECT_EQ(walk.seen.back(), END_PROMPT);
}

TEST(ReceiveReading, TheProgressLineIsDrawnOnlyWhenTheScreenIsPresented) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 3, 3);
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 3));
    // The headless clock stands still: no "key ready" test presents, and
    // the count a million records would draw is never drawn in between.
    std::vector<std::string> at_polls;
    struct Noting : HeadlessConsole {
        // Pointers set from outside, because a local class cannot use the local variables of the
        // function around it.
        std::vector<std::string>* seen = nullptr;
        Headless* platform = nullptr;
        bool poll_key(DosKey& key) override {
            // Notes the message line first and then lets the base class answer, so the reading
            // gets the same keys as with the plain console.
            seen->push_back(platform->message());
            return HeadlessConsole::poll_key(key);
        }
    } noting;
    noting.seen = &at_polls;
    noting.platform = &h;
    install_console_backend(&noting);
    Walk walk{h, {}, &noting};
    walk_to_reading_on_a(walk);
    walk.keys({KEY_ENTER, KEY_ENTER});
    ReceiveScreen().run(reading);
    install_console_backend(&h.console);
    // The line as the prompt for disk 001 left it.
    EXPECT_EQ(at_polls, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(walk.seen.back(), END_PROMPT);
}

struct Counted {
    const char* name;
    std::string layout_text;
    int source_lines;
    int ncoa_records;
    long count;
};

class ReadingCount : public ::testing::TestWithParam<Counted> {};

// The reading ends at whichever runs out first: the layout's record count, the SOURCE lines or the
// NCOA records. A count of 3 with 5 and 5 lines gives 3, a count of 0 gives 0 with an empty
// FORWARD file, and a count of 5 with 3 SOURCE lines gives 3. None of these asks for a second
// diskette.
TEST_P(ReadingCount, EndsWithTheRecordsHandled) {
    const Counted& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    Headless::write_file(h.drive('C') / "list.txt", list_source(c.source_lines));
    Headless::write_file(h.drive('C') / "list.jlt", c.layout_text);
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, c.ncoa_records));
    const std::vector<Answer> answers{{processed(c.count), KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, on_a, answers), messages_of(answers));
    EXPECT_EQ(forward_file_of(h), moved_lines(1, static_cast<int>(c.count)));
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveReading, ReadingCount,
    ::testing::Values(Counted{"record_count_reached", list_layout(3).text(), 5, 5, 3},
                      Counted{"record_count_0", list_layout(0).text(), 3, 3, 0},
                      Counted{"source_ends_first", list_layout(5).text(), 3, 5, 3}),
    [](const ::testing::TestParamInfo<Counted>& info) { return std::string(info.param.name); });

// ------------------------------------------------- readings of thousands

// Long enough for many batches, each built by the team while the records
// before it are handled, and with every end of a reading inside one.
struct LongReading {
    const char* name;
    // The layout still says 5000, so a smaller number here makes the SOURCE file run out in the
    // middle of the reading.
    int source_lines;
    int on_001;  // records on acme.001; the rest of the 5000 on acme.002
    // The record whose last name is made to differ. Records count from 1, so 0 means none.
    int mismatch_at;
    // The poll at which a key is pressed; 0 leaves the reading without a key.
    long key_at_poll;
    std::vector<std::string> messages;  // answered with ENTER, the diskette inserted at INSERT_002
    int written;
    size_t carried = 0;  // characters of a field after the counted ones, carried into the FORWARD line
};

// The lines with a field of carried x's after the ten counted ones (the
// SOURCE lines leave four empty): the SOURCE file then outgrows the file
// layer's buffer, and its lines run out there before the NCOA OUTPUT lines
// do.
std::string carrying(const std::string& lines, size_t carried, const std::string& before, const std::string& after) {
    // Without a carried field the lines go through unchanged, which lets the short and the long
    // cases share one test body.
    if (carried == 0) return lines;
    std::string text;
    size_t from = 0;
    // Works on lines that end in CR LF; anything after the last line end would be dropped. For
    // example, "a" and its line end, with 2 carried, "," before and nothing after, gives "a,xx"
    // and the line end.
    for (size_t end = lines.find("\r\n"); end != std::string::npos; end = lines.find("\r\n", from)) {
        text += lines.substr(from, end - from) + before + std::string(carried, 'x') + after + "\r\n";
        // Goes past both characters of the line end. When no further one is found the loop stops,
        // and the text is complete.
        from = end + 2;
    }
    return text;
}

class ReadingOfThousands : public ::testing::TestWithParam<LongReading> {};

// The expected file is built line by line from the record numbers, so any record that is lost,
// doubled or out of order where one batch meets the next shows up as a difference. Each case puts
// the end of the reading, or the change of diskette, at a number inside the run.
TEST_P(ReadingOfThousands, GivesTheSameLinesAsRecordByRecord) {
    const LongReading& c = GetParam();
    constexpr int RECORDS = 5000;
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, c.source_lines, RECORDS);
    // Replaces the list.txt that make_list() has just written. A SOURCE line has six fields, so
    // five commas leave fields 7 to 10 empty and put the x's in field 11. In the FORWARD line
    // those four fields are filled, so one comma is enough there, and the field is in quotes.
    Headless::write_file(h.drive('C') / "list.txt", carrying(list_source(c.source_lines), c.carried, ",,,,,", ""));
    std::vector<std::string> first;
    for (int i = 1; i <= c.on_001; ++i) {
        std::string record = moved_record(i);
        // Changes just the four letters of the name and keeps its number and length: Name3333
        // becomes NAME3333, and the columns after it do not move.
        if (i == c.mismatch_at) record.replace(0, 4, "NAME");
        first.push_back(record);
    }
    Headless::write_file(h.drive('A') / "acme.001", file_of(first));
    // The polls are counted over the whole reading and not for each diskette. With 2600 records on
    // the first and the key at 2700, the reading ends 100 records into the second.
    if (c.key_at_poll > 0) h.console.key_at_poll(c.key_at_poll, 'x');
    std::vector<Answer> answers;
    for (const std::string& message : c.messages) {
        // The second diskette starts where the first stopped: with 2600 records on acme.001 it
        // holds 2601 to 5000. It is made when the prompt comes up, so acme.002 cannot be found any
        // earlier.
        answers.push_back(message == INSERT_002 ? Answer{message, KEY_ENTER, [&](Headless& at) {
            Headless::write_file(at.swap_diskette('A') / "acme.002", moved_records(c.on_001 + 1, RECORDS));
        }}
                                                : Answer{message, KEY_ENTER});
    }
    EXPECT_EQ(run_reading(h, reading, on_a, answers), messages_of(answers));
    EXPECT_EQ(forward_file_of(h), carrying(moved_lines(1, c.written), c.carried, ",\"", "\""));
    EXPECT_EQ(reading.records_processed, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveReading, ReadingOfThousands,
    ::testing::Values(
        LongReading{"two_diskettes", 5000, 2600, 0, 0, {INSERT_002, processed(5000)}, 5000},
        LongReading{"key_inside_a_batch", 5000, 5000, 0, 3001, {processed(3001)}, 3001},
        LongReading{"mismatch_inside_a_batch", 5000, 5000, 3333, 0,
                    {MISMATCH, "Record 3332: Name3333/NAME3333 | Hit any key", processed(3332)}, 3332},
        LongReading{"source_ends_inside_a_batch", 4100, 5000, 0, 0, {processed(4100)}, 4100},
        LongReading{"key_after_the_diskette_change", 5000, 2600, 0, 2700, {INSERT_002, processed(2700)}, 2700},
        LongReading{"long_source_lines", 5000, 2600, 0, 0, {INSERT_002, processed(5000)}, 5000, 400},
        LongReading{"long_source_lines_end_first", 4100, 5000, 0, 0, {processed(4100)}, 4100, 400}),
    [](const ::testing::TestParamInfo<LongReading>& info) { return std::string(info.param.name); });

// A shut-down asked for in the middle of a long reading leaves through the
// reading with the team stopped and the FORWARD file in whole lines.
struct ShuttingConsole : HeadlessConsole {
    bool poll_key(DosKey& key) override {
        // The request comes during the poll for record 2000, and the poll still gives its normal
        // answer. The record in hand is completed before the reading stops, which is why exactly
        // 2000 lines are expected.
        if (++polls == 2000) request_shutdown(SIGTERM);
        return HeadlessConsole::poll_key(key);
    }
    long polls = 0;
};

TEST(ReceiveReading, AShutDownInTheMiddleKeepsWholeLines) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 5000, 5000);
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 5000));
    ShuttingConsole shutting;
    install_console_backend(&shutting);
    Walk walk{h, {}, &shutting};
    // No answers are queued after the walk: the shut-down leaves through an exception, so neither
    // the final count nor the closing prompt comes up.
    walk_to_reading_on_a(walk);
    EXPECT_THROW(ReceiveScreen().run(reading), ProgramShutdown);
    install_console_backend(&h.console);
    // Done before the FORWARD file is compared, so that lines still waiting in a buffer are in the
    // file. The console is put back first, because the exception has ended the screen's run but
    // not the installation.
    close_all_text_files();
    EXPECT_EQ(forward_file_of(h), moved_lines(1, 2000));
}

TEST(ReceiveReading, ALongSourceRecordEndsTheReading) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 3, 3);
    Headless::write_file(h.drive('C') / "list.txt",
                         list_source_line(1) + "\r\n" + list_source_line(2) + "," + std::string(1500, 'x') + "\r\n" +
                             list_source_line(3) + "\r\n");
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 3));
    const std::vector<Answer> answers{{"SOURCE line 2 is longer than 1498 characters | Hit any key", KEY_ENTER},
                                      {processed(1), KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, on_a, answers), messages_of(answers));
    EXPECT_EQ(forward_file_of(h), moved_lines(1, 1));
}

// ------------------------------------------------------------- failures

struct Failure {
    const char* name;
    // The failure is planned this late so that the calls are counted from the start of the
    // reading. Planned earlier, the reads and writes of the walk before it could use it up. Read 1
    // is then the NCOA OUTPUT file's and read 2 the SOURCE file's.
    std::function<void()> plan;  // just before the read button's ENTER
    std::vector<Answer> answers;
    // Also tells the test which kind of failure this is: the earlier text here means that the
    // write failed, anything else that the reading ended early.
    std::string forward;  // the FORWARD file afterwards
};

// Looks like no line that a reading could write, so the comparison shows clearly whether the old
// file or the new one is there.
const std::string EARLIER_FORWARD = "\"an earlier FORWARD file\"\r\n";
const std::string KEPT = "FORWARD file \"c:\\list.fwd\" kept as it was | Hit any key";
const std::string NO_MOVES_REPORT = "No moves report \"c:\\list.mov\" made | Hit any key";

// What is in the folder beside the files of the job: a temporary file left
// behind would be there.
std::vector<std::string> names_in(const fs::path& folder) { return Headless::names_in(folder); }

class ReadingFailure : public ::testing::TestWithParam<Failure> {};

// A write that fails keeps the earlier FORWARD file as it was; any other
// ending puts this reading's in its place.
TEST_P(ReadingFailure, IsReportedAndLeavesTheRightForwardFile) {
    const Failure& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 5, 5);
    Headless::write_file(h.drive('C') / "list.fwd", EARLIER_FORWARD);
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 5));
    const auto to_reading = [&c](Walk& walk) { walk_to_reading_on_a(walk, false, false, c.plan); };
    EXPECT_EQ(run_reading(h, reading, to_reading, c.answers), messages_of(c.answers));
    // The failures are planned in the process as a whole, not in the Headless, so they are taken
    // back before the test reads files and before the next case starts.
    clear_host_call_failures();
    EXPECT_EQ(forward_file_of(h), c.forward);
    // A failed write keeps no moves report either; a reading that ended
    // early has one of what it read.
    const bool write_failed = c.forward == EARLIER_FORWARD;
    // In sorted order and complete. As the whole list is compared, a temporary file that stayed
    // behind fails the test just as a missing file does.
    std::vector<std::string> names{"list.fwd", "list.jlt", "list.mov", "list.sum", "list.txt"};
    // Index 2 is list.mov; the moves report is given up together with the FORWARD file, while the
    // summary is still written.
    if (write_failed) names.erase(names.begin() + 2);
    EXPECT_EQ(names_in(h.drive('C')), names);
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveReading, ReadingFailure,
    ::testing::Values(
        // Every line waits in the file layer until the close, which fails.
        Failure{"write_at_close", [] { fail_host_call(HostCall::write, 1, ENOSPC); },
                {{WRITE_ERROR, KEY_ENTER}, {KEPT, KEY_ENTER}, {NO_MOVES_REPORT, KEY_ENTER}, {processed(5), KEY_ENTER}},
                EARLIER_FORWARD},
        // The lines reached the temporary file; only its sync failed.
        Failure{"sync", [] { fail_host_call(HostCall::fsync, 1, EIO); },
                {{WRITE_ERROR, KEY_ENTER}, {KEPT, KEY_ENTER}, {NO_MOVES_REPORT, KEY_ENTER}, {processed(5), KEY_ENTER}},
                EARLIER_FORWARD},
        // Its rename over the FORWARD file failed.
        Failure{"rename", [] { fail_host_call(HostCall::renameat, 1, EIO); },
                {{WRITE_ERROR, KEY_ENTER}, {KEPT, KEY_ENTER}, {NO_MOVES_REPORT, KEY_ENTER}, {processed(5), KEY_ENTER}},
                EARLIER_FORWARD},
        Failure{"ncoa_output_read", [] { fail_host_call(HostCall::read, 1, EIO); },
                {{"Error in reading NCOA OUTPUT file | Hit any key", KEY_ENTER}, {processed(0), KEY_ENTER}}, ""},
        Failure{"source_read", [] { fail_host_call(HostCall::read, 2, EIO); },
                {{"Error in reading SOURCE file | Hit any key", KEY_ENTER}, {processed(0), KEY_ENTER}}, ""}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST(ReceiveReading, ALaterVolumeThatIsTheForwardFileIsRefused) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 5, 5);
    // The first volume is on drive C, beside the FORWARD file, so that the second can be a link to
    // that file.
    Headless::write_file(h.drive('C') / "acme.001", moved_records(1, 3));
    // c:\acme.002 leads to the FORWARD file being written.
    fs::create_symlink(h.drive('C') / "list.fwd", h.drive('C') / "acme.002");
    // Like the usual walk to the first volume, with the extra keys that change the drive to c.
    const auto to_reading = [](Walk& walk) {
        walk.type("list.txt");
        walk.keys({KEY_ENTER, KEY_UP, KEY_ENTER, 'c', KEY_ENTER});
        walk.type("acme");
        walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    };
    // The link is refused with the same message as a file that is missing, and the reading ends
    // with the three records it has. Reading it would take the program's own output, still being
    // written, as NCOA records.
    const std::vector<Answer> answers{{cannot_open("c:\\acme.002"), KEY_ENTER}, {processed(3), KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, to_reading, answers), messages_of(answers));
    EXPECT_EQ(forward_file_of(h), moved_lines(1, 3));
}

// ------------------------------------------------ NCOA OUTPUT file shapes

struct Shape {
    const char* name;
    std::string ncoa;
    // The record count given in the layout file; the SOURCE file has three lines in every case. A
    // shape that holds as many records as this ends without a look for acme.002, and one that
    // holds fewer goes on to it or reports the cut.
    int32_t records;
    std::vector<Answer> answers;
    std::string forward;
};

class NcoaOutputShape : public ::testing::TestWithParam<Shape> {};

// The file is on drive D so that a volume that gives too few records leads to a message and not to
// a prompt for a diskette. Each shape ends with a count, and what is expected in the FORWARD file
// is just the whole records before the trouble.
TEST_P(NcoaOutputShape, IsReadWithoutHarm) {
    const Shape& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 3, c.records);
    const fs::path d = h.root() / "d";
    fs::create_directory(d);
    h.map_drive('D', d);
    Headless::write_file(d / "acme.001", c.ncoa);
    EXPECT_EQ(run_reading(h, reading, walk_to_reading_on_d, c.answers), messages_of(c.answers));
    EXPECT_EQ(forward_file_of(h), c.forward);
}

std::string trimmed(std::string line) {
    // A line of blanks alone comes out empty: find_last_not_of() then gives npos, and npos plus 1
    // wraps around to 0, so everything is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Every byte value eight times over, 2048 bytes in all, with NUL, CR and LF among them. The first
// byte is a NUL, and the mismatch message is expected to show an empty name on the NCOA side.
std::string binary_bytes() {
    std::string bytes;
    for (int round = 0; round < 8; ++round) {
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveReading, NcoaOutputShape,
    ::testing::Values(
        // Cut after the code: the new address reads as blanks.
        Shape{"short_line", moved_record(1).substr(0, 356) + "\r\n", 1, {{processed(1), KEY_ENTER}},
              "\"Name1\",\"\",\"\",\"\",\"\",1001,\"\",\"M\",\"\",\"\"\r\n"},
        // One line holding two records: read in pieces of 499 characters.
        Shape{"long_line", moved_record(1) + std::string(29, ' ') + moved_record(2) + "\r\n", 2,
              {{processed(2), KEY_ENTER}}, moved_lines(1, 2)},
        Shape{"empty_file", "", 3, {{cannot_open("d:\\acme.002"), KEY_ENTER}, {processed(0), KEY_ENTER}}, ""},
        // A volume cut inside its second record: the reading stops before it.
        Shape{"cut_inside_a_record", moved_record(1) + "\r\n" + moved_record(2).substr(0, 112), 3,
              {{"NCOA OUTPUT file ends inside record 2 | Hit any key", KEY_ENTER}, {processed(1), KEY_ENTER}},
              moved_lines(1, 1)},
        // A whole last record needs no line end.
        Shape{"whole_last_record_without_line_end", moved_record(1) + "\r\n" + moved_record(2), 2,
              {{processed(2), KEY_ENTER}}, moved_lines(1, 2)},
        // Every line lost its trailing blanks: the last, as long as the
        // others, is whole; shorter than the longest before it, cut.
        Shape{"trailing_blanks_lost_last_as_long", trimmed(moved_record(1)) + "\r\n" + trimmed(moved_record(2)), 2,
              {{processed(2), KEY_ENTER}}, moved_lines(1, 2)},
        Shape{"trailing_blanks_lost_last_shorter",
              trimmed(moved_record(1)) + "\r\n" + trimmed(moved_record(2)).substr(0, trimmed(moved_record(2)).size() - 1), 2,
              {{"NCOA OUTPUT file ends inside record 2 | Hit any key", KEY_ENTER}, {processed(1), KEY_ENTER}},
              moved_lines(1, 1)},
        // Alone in its volume, a line is cut when shorter than a record.
        Shape{"one_line_shorter_than_a_record", trimmed(moved_record(1)), 1,
              {{"NCOA OUTPUT file ends inside record 1 | Hit any key", KEY_ENTER}, {processed(0), KEY_ENTER}}, ""},
        Shape{"binary_file", binary_bytes(), 3,
              {{MISMATCH, KEY_ENTER}, {"Record 0: Name1/ | Hit any key", KEY_ENTER}, {processed(0), KEY_ENTER}}, ""}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

TEST(ReceiveReading, AccentedLettersReachTheForwardFile) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 1, 1);
    // The letters are single bytes above 127, as in the FORWARD file. A \x escape takes in every
    // hex digit after it, so each one here has to be followed by a character that is not one.
    Headless::write_file(h.drive('C') / "list.txt",
                         "Zo\xEB,\"1 Rue B\xE9r\xE9nice\",Dover,NH,03820,1001,,,,,Caf\xE9\r\n");
    // Send Data sent the cleaned line: the letter as a blank.
    Headless::write_file(h.drive('A') / "acme.001",
                         file_of({ncoa_line({at(NCOA_INPUT_ECHO, "Zo"), at(NCOA_DELIVERABILITY_CODE, "K")})}));
    const std::vector<Answer> answers{{processed(1), KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, on_a, answers), messages_of(answers));
    // The name Zo with its accented letter passes the last name check against the plain "Zo". Code
    // K gives no new address, so the SOURCE line's own text is written, and its letters keep their
    // bytes in the name, the address and the carried field alike.
    EXPECT_EQ(forward_file_of(h),
              "\"Zo\xEB\",\"1 Rue B\xE9r\xE9nice\",\"Dover\",\"NH\",03820,1001,\"X\",\"K\",\"\",\"\",\"Caf\xE9\"\r\n");
}

}  // namespace

// ---------------------------------------------------------------- summary

namespace {

std::string summary_of(Headless& h, const std::string& name = "list") {
    return Headless::read_file(h.drive('C') / (name + ".sum"));
}

// A file as the summary names it: its path here, then the DOS path.
std::string named(const char* dos_path) { return host_path_of(dos_path) + " (" + dos_path + ")"; }

bool has_summary_line(const std::string& summary, const std::string& line) {
    // The line ends on both sides make this a test for a whole line, so a count of 1 is not found
    // inside a count of 10. The first line of the summary has no line end before it and cannot be
    // found this way; its test compares the start of the text instead.
    return summary.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(ReceiveSummary, CountsEveryAnswerOverTwoVolumesAsTheForwardFileHasThem) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 10, 10);
    Headless::write_file(h.drive('A') / "acme.001", code_records());
    const auto to_reading = [](Walk& walk) { walk_to_reading_on_a(walk, true, false); };
    // Records 9 and 10 follow the eight on the first diskette, so the counts have to add up over
    // the change of volume.
    const auto insert = [](Headless& hh) {
        Headless::write_file(hh.swap_diskette('A') / "acme.002", moved_records(9, 10));
    };
    const std::vector<Answer> answers{{INSERT_002, KEY_ENTER, insert}, {processed(10), KEY_ENTER}};
    // The summary adds no prompt.
    EXPECT_EQ(run_reading(h, reading, to_reading, answers), messages_of(answers));
    const std::string forward = forward_file_of(h);
    long forward_lines = 0;
    for (const char ch : forward) forward_lines += ch == '\n' ? 1 : 0;
    // An ASSERT, because the counts below are worked out from this number; with a wrong number
    // they would all fail for a reason that is not theirs.
    ASSERT_EQ(forward_lines, 5);  // records 1, 5, 6, 9 and 10 are good
    const std::string summary = summary_of(h);
    // Goes through the summary line by line and measures each without its line end: none may be
    // wider than 80 characters, however long the paths on this machine are.
    for (size_t at = 0, end = 0; (end = summary.find("\r\n", at)) != std::string::npos; at = end + 2) {
        EXPECT_LE(end - at, 80u) << summary.substr(at, end - at);
    }
    EXPECT_EQ(summary.substr(0, 30), "TARVENO 4.03 reading summary\r\n");
    // Each file by its path here, the DOS path the screen took beside it.
    EXPECT_TRUE(has_summary_line(summary, "SOURCE file         " + named("c:\\list.txt"))) << summary;
    EXPECT_TRUE(has_summary_line(summary, "Layout file         " + named("c:\\list.jlt"))) << summary;
    EXPECT_TRUE(has_summary_line(summary, "FORWARD file        " + named("c:\\list.fwd"))) << summary;
    EXPECT_TRUE(has_summary_line(summary, "Moves report        " + named("c:\\list.mov"))) << summary;
    // Only the first 20 characters of the path are compared, because a long path goes on over
    // further lines. The number of files and the DOS paths of the first and last volume are looked
    // for separately for the same reason.
    EXPECT_NE(summary.find("\r\nNCOA OUTPUT files   " + host_path_of("a:\\acme.001").substr(0, 20)), std::string::npos)
        << summary;
    EXPECT_NE(summary.find(" (2 files)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("(a:\\acme.001 to a:\\acme.002)\r\n"), std::string::npos) << summary;
    EXPECT_TRUE(has_summary_line(summary, "Records             Get good addresses only")) << summary;
    EXPECT_TRUE(has_summary_line(summary, "Letter case         Make upper & lower case")) << summary;
    EXPECT_TRUE(has_summary_line(summary, "  All 10 records of the layout file were handled.")) << summary;
    // Two ways of adding up to the 10 handled: 5 written and 5 passed over, and by kind of answer
    // 1, 1, 2, 4, 1 and 1. The four moves are records 5, 6, 9 and 10. Nixie footnotes stand
    // outside the total, since record 1 is already counted as not moved and coded.
    const std::vector<std::pair<std::string, long>> counts{
        {"handled", 10},
        {"written to the FORWARD file", forward_lines},
        {"passed over as bad addresses", 10 - forward_lines},
        {"not moved, address coded", 1},
        {"not moved, address not coded", 1},
        {"not moved, apartment or RR/HC indicator", 2},
        {"moved, new address given (M)", 4},
        {"moved, no new address (K)", 1},
        {"deliverability code G", 1},
        {"total", 10},
        {"besides: with Nixie footnotes", 1},
    };
    for (const auto& [what, count] : counts) EXPECT_TRUE(has_summary_line(summary, count_line(what, count))) << what;
}

struct Ending {
    const char* name;
    // Changes the usual files where a case needs it and may be empty. It runs after they are
    // written, so what it writes takes their place.
    std::function<void(Headless&)> set_up;
    std::function<void(Walk&)> to_reading;
    std::vector<Answer> answers;
    // Compared as whole lines, line ends included, so only sentences without a file path can be
    // given here.
    std::vector<std::string> words;
    // Besides whole lines: pieces of a sentence that names a file, which
    // goes on over lines as long as the file's path here makes it.
    std::vector<std::string> pieces{};
};

class SummaryOfAnEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(SummaryOfAnEnding, SaysWhyTheReadingEnded) {
    const Ending& c = GetParam();
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 5, 5);
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 3));
    // Tested first, because calling an empty std::function throws.
    if (c.set_up) c.set_up(h);
    EXPECT_EQ(run_reading(h, reading, c.to_reading, c.answers), messages_of(c.answers));
    clear_host_call_failures();
    const std::string summary = summary_of(h);
    for (const std::string& line : c.words) EXPECT_TRUE(has_summary_line(summary, line)) << line << "\n" << summary;
    for (const std::string& piece : c.pieces) {
        EXPECT_NE(summary.find(piece), std::string::npos) << piece << "\n" << summary;
    }
}

void on_d(Walk& walk) { walk_to_reading_on_d(walk); }

// Used for the volume that cannot be opened: on drive A the same thing would bring the prompt for
// the disk back, and the reading could only end there with ESC.
void files_on_d(Headless& h) {
    const fs::path d = h.root() / "d";
    fs::create_directory(d);
    h.map_drive('D', d);
    Headless::write_file(d / "acme.001", moved_records(1, 3));
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveSummary, SummaryOfAnEnding,
    ::testing::Values(
        Ending{"all_records", nullptr, on_a, {{INSERT_002, KEY_ENTER, insert_002}, {processed(5), KEY_ENTER}},
               {"  All 5 records of the layout file were handled.", count_line("handled", 5)}},
        Ending{"source_ran_out",
               [](Headless& h) { Headless::write_file(h.drive('C') / "list.txt", list_source(2)); },
               on_a,
               {{processed(2), KEY_ENTER}},
               {"  The SOURCE file had no more lines after record 2."}},
        Ending{"esc_at_the_prompt", nullptr, on_a, {{INSERT_002, KEY_ESC}, {processed(3), KEY_ENTER}},
               {"  ESC was pressed when disk 002 was asked for.", count_line("handled", 3)}},
        Ending{"volume_not_opened", files_on_d, on_d,
               {{cannot_open("d:\\acme.002"), KEY_ENTER}, {processed(3), KEY_ENTER}},
               {},
               {"  The NCOA OUTPUT file ", "(d:\\acme.002)", "could not be opened.\r\n",
                "NCOA OUTPUT file    ", "(d:\\acme.001)\r\n"}},
        Ending{"last_name_mismatch",
               [](Headless& h) {
                   std::string second = moved_record(2);
                   // Same length as the name it replaces, so the other columns stay in place and
                   // only the last name check can fail.
                   second.replace(0, 5, "NAME2");
                   Headless::write_file(h.drive('A') / "acme.001", file_of({moved_record(1), second}));
               },
               on_a,
               {{MISMATCH, KEY_ENTER}, {"Record 1: Name2/NAME2 | Hit any key", KEY_ENTER}, {processed(1), KEY_ENTER}},
               {"  The LAST name check failed at record 2 of the SOURCE file:",
                "  SOURCE \"Name2\", NCOA OUTPUT \"NAME2\".", count_line("handled", 1)}},
        Ending{"volume_cut",
               [](Headless& h) {
                   // The third record stops after 200 characters and has no line end, so it is
                   // taken as cut. The count stays at 2, while the message and the summary name
                   // record 3.
                   Headless::write_file(h.drive('A') / "acme.001",
                                        moved_records(1, 2) + moved_record(3).substr(0, 200));
               },
               on_a,
               {{"NCOA OUTPUT file ends inside record 3 | Hit any key", KEY_ENTER}, {processed(2), KEY_ENTER}},
               {count_line("handled", 2)},
               {"  The NCOA OUTPUT file ", "(a:\\acme.001)", "ends inside record 3.\r\n"}},
        Ending{"source_nul",
               [](Headless& h) {
                   std::string second = list_source_line(2);
                   // The form with a count and a character is needed: as a string literal, "\0"
                   // would be taken as empty and nothing would be inserted. The NUL comes after
                   // the third character, inside the name.
                   second.insert(3, 1, '\0');
                   Headless::write_file(h.drive('C') / "list.txt",
                                        list_source_line(1) + "\r\n" + second + "\r\n" + list_source_line(3) + "\r\n");
               },
               on_a,
               {{"SOURCE line 2 holds a NUL byte: not a text list | Hit any key", KEY_ENTER},
                {processed(1), KEY_ENTER}},
               {"  SOURCE line 2 holds a NUL byte: not a text list.", count_line("handled", 1),
                count_line("written to the FORWARD file", 1)}},
        Ending{"key_pressed", [](Headless& h) { h.console.key_at_poll(2, 'x'); }, on_a, {{processed(2), KEY_ENTER}},
               {"  A key was pressed during the reading.", count_line("handled", 2)}},
        Ending{"write_failed", nullptr,
               [](Walk& walk) {
                   // The records are all read and counted by kind before the write fails, so the
                   // summary is expected to show 5 handled and 5 moved, but 0 written to the
                   // FORWARD file.
                   walk_to_reading_on_a(walk, false, false, [] { fail_host_call(HostCall::write, 1, ENOSPC); });
               },
               {{INSERT_002, KEY_ENTER, insert_002},
                {WRITE_ERROR, KEY_ENTER},
                {"No FORWARD file \"c:\\list.fwd\" made | Hit any key", KEY_ENTER},
                {"No moves report \"c:\\list.mov\" made | Hit any key", KEY_ENTER},
                {processed(5), KEY_ENTER}},
               {"                    not made: this reading's lines could not be written",
                count_line("handled", 5), count_line("written to the FORWARD file", 0), count_line("total", 5),
                count_line("moved, new address given (M)", 5)},
               {"  Writing the FORWARD file ", "(c:\\list.fwd)", "failed.\r\n"}}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST(ReceiveSummary, NeverReplacesTheSourceFileAndSaysSoOnce) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 3, 3, "list");
    // The SOURCE is list.sum: its summary would be the SOURCE file itself.
    Headless::write_file(h.drive('C') / "list.sum", list_source(3));
    // The reading itself goes through: the final count comes first and the message about the
    // summary after it, and the FORWARD file has all three lines. Only the summary is given up,
    // and the SOURCE file keeps its bytes.
    Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 3));
    const auto to_reading = [](Walk& walk) {
        walk.type("list.sum");
        walk.keys({KEY_ENTER, KEY_ENTER});
        walk.type("acme");
        walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    };
    const std::vector<Answer> answers{{processed(3), KEY_ENTER},
                                      {"Couldn't write summary \"c:\\list.sum\" | Hit any key", KEY_ENTER}};
    EXPECT_EQ(run_reading(h, reading, to_reading, answers), messages_of(answers));
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.sum"), list_source(3));
    EXPECT_EQ(forward_file_of(h), moved_lines(1, 3));
}

// The old summary goes before the FORWARD file takes its place: a summary
// that then cannot be written leaves none, never one of another reading.
TEST(ReceiveSummary, AFailedWriteLeavesNoSummaryOfAnotherReading) {
    struct Case {
        // The kind of call that fails; the number below counts calls of this kind alone.
        HostCall call;
        int nth;
        int error;
    };
    // The FORWARD file's lines go out at its close (write 1) and it is
    // renamed into its place (rename 1), the moves report's after them; the
    // summary's are the third of each.
    for (const Case c : {Case{HostCall::renameat, 3, EIO}, Case{HostCall::write, 3, ENOSPC}}) {
        // Built anew for each case, so that the second does not find the files or the call counts
        // of the first.
        Headless h;
        ReadingJob reading;
        start(h);
        make_list(h, 3, 3);
        // A summary of some other reading, which must not be there afterwards. If it stayed, it
        // would stand beside a FORWARD file it does not describe.
        Headless::write_file(h.drive('C') / "list.sum", "older summary\r\n");
        Headless::write_file(h.drive('A') / "acme.001", moved_records(1, 3));
        const auto to_reading = [&c](Walk& walk) {
            walk_to_reading_on_a(walk, false, false, [&c] { fail_host_call(c.call, c.nth, c.error); });
        };
        const std::vector<Answer> answers{{processed(3), KEY_ENTER},
                                          {"Couldn't write summary \"c:\\list.sum\" | Hit any key", KEY_ENTER}};
        EXPECT_EQ(run_reading(h, reading, to_reading, answers), messages_of(answers));
        clear_host_call_failures();
        // Neither the older summary nor a part of the new one is there, while the FORWARD file,
        // which took its place before the failure, is complete.
        EXPECT_FALSE(fs::exists(h.drive('C') / "list.sum"));
        EXPECT_EQ(forward_file_of(h), moved_lines(1, 3));
        // No temporary file left.
        EXPECT_EQ(Headless::names_in(h.drive('C')),
                  (std::vector<std::string>{"list.fwd", "list.jlt", "list.mov", "list.txt"}));
    }
}

TEST(ReceiveReading, AFullDiskKeepsTheEarlierForwardFileWholeAndLeavesNoTemporaryFile) {
    Headless h;
    ReadingJob reading;
    start(h);
    // Enough to fill the disk: the line of record 5, for one, has 65 bytes, so 3000 lines come to
    // more than 195,000 against the 100,000 allowed below.
    constexpr int RECORDS = 3000;
    make_list(h, RECORDS, RECORDS);
    Headless::write_file(h.drive('C') / "list.fwd", EARLIER_FORWARD);
    const fs::path d = h.root() / "d";
    fs::create_directory(d);
    h.map_drive('D', d);
    // The input is on another drive, so that the limit on drive C applies only to what the reading
    // writes.
    Headless::write_file(d / "acme.001", moved_records(1, RECORDS));
    // Room for less than the FORWARD file's lines.
    set_drive_free_space('C', 100000);
    // Done without run_reading(), because the number in the final message is not known beforehand:
    // it depends on how far the reading gets before the disk is full.
    Walk walk{h};
    walk_to_reading_on_d(walk);
    const size_t from = walk.noted;
    // One ENTER for each of the five messages compared below: the write error, the two about the
    // files, the final count and the closing prompt.
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    ReceiveScreen().run(reading);
    // The limit is taken away before the checks and the next test, as it is not part of the
    // Headless.
    clear_drive_overrides();
    EXPECT_EQ(forward_file_of(h), EARLIER_FORWARD);
    EXPECT_EQ(names_in(h.drive('C')), (std::vector<std::string>{"list.fwd", "list.jlt", "list.sum", "list.txt"}));
    // The disk filled while the reading wrote (its outputs go out as their
    // buffers fill); none of this reading's lines stayed, and the summary,
    // which has room once the temporary files are gone, says so.
    EXPECT_GT(reading.records_processed, 0);
    EXPECT_LE(reading.records_processed, RECORDS);
    EXPECT_EQ(tail_from(walk.seen, from),
              (std::vector<std::string>{WRITE_ERROR, KEPT, "No moves report \"c:\\list.mov\" made | Hit any key",
                                        processed(reading.records_processed), END_PROMPT}));
    const std::string summary = summary_of(h);
    EXPECT_NE(summary.find("  Writing the FORWARD file "), std::string::npos) << summary;
    EXPECT_NE(summary.find("(c:\\list.fwd)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("kept as it was: this reading's lines could not be written"), std::string::npos) << summary;
    EXPECT_NE(summary.find(count_line("written to the FORWARD file", 0)), std::string::npos) << summary;
}

TEST(ReceiveReading, AFailedWriteWithoutAnEarlierForwardFileMakesNone) {
    Headless h;
    ReadingJob reading;
    start(h);
    make_list(h, 4, 4);
    // Records 1 and 2 are bad and passed over; 3 and 4 never reach the disk.
    const std::string bad = ncoa_line({at(NCOA_INPUT_ECHO, "x"), at(NCOA_DELIVERABILITY_CODE, "K")});
    // The echo "x" of the two bad records matches no last name, which does no harm as good
    // addresses only are asked for. The two good ones are few enough to wait in the buffer, so the
    // first write is the one that fails.
    Headless::write_file(h.drive('A') / "acme.001", file_of({bad, bad, moved_record(3), moved_record(4)}));
    Walk walk{h};
    walk_to_reading_on_a(walk, true, false);
    // Planned before run(), when the test's own files are already written, so the first write
    // counted from here is one made by the screen.
    fail_host_call(HostCall::write, 1, ENOSPC);
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    ReceiveScreen().run(reading);
    clear_host_call_failures();
    // The last five messages are the ones after the walk, one for each ENTER queued above.
    const std::vector<std::string> tail(walk.seen.end() - 5, walk.seen.end());
    EXPECT_EQ(tail, (std::vector<std::string>{WRITE_ERROR, "No FORWARD file \"c:\\list.fwd\" made | Hit any key",
                                              "No moves report \"c:\\list.mov\" made | Hit any key", processed(4),
                                              END_PROMPT}));
    EXPECT_FALSE(fs::exists(h.drive('C') / "list.fwd"));
    // With no earlier FORWARD file to keep, none is left at all, not even an empty one, and no
    // temporary file either. The summary is still written, as the failure was planned for a single
    // write.
    EXPECT_EQ(names_in(h.drive('C')), (std::vector<std::string>{"list.jlt", "list.sum", "list.txt"}));
    const std::string summary = summary_of(h);
    EXPECT_NE(summary.find("not made: this reading's lines could not be written"), std::string::npos) << summary;
    // The records passed over keep their count although nothing was written, so the summary still
    // tells how the reading went.
    EXPECT_NE(summary.find(count_line("passed over as bad addresses", 2)), std::string::npos) << summary;
}

}  // namespace
