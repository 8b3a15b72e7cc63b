/*
 * Follows a SOURCE list from file to record layout: opening it and counting its fields, giving
 * fields roles from column names or a field map, measuring the records, and working out positions,
 * total bytes and diskettes. One SendJob carries the state through these steps, and its record
 * holds the field numbers, widths and positions. The tests keep to that order, because opening
 * sets the field count and may set roles that the analysis then reads. Messages that wait for a
 * key need that key queued before the call. Host call failures are injected to reach the error
 * paths.
 */
#include "send/analysis.h"
#include "send/field_map_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include "job/job_record.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "screen/video.h"
#include "send/send_source.h"
#include "support/headless.h"
#include "support/noted_report.h"
#include "ui/screen_report.h"

namespace {

// A SOURCE file on C: accepted as Send Data accepts it.
void use_source(Headless& h, SendJob& send, const std::string& name, const std::string& bytes) {
    Headless::write_file(h.drive('C') / name, bytes);
    std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\%s", name.c_str());
    // The parts are taken from the path written just above, so the two agree only in this order.
    split_path(send.send_source_path, send.source_parts);
    init_video();
}

// Runs op with a script of one key for the message it shows, and returns
// that message ("" when none waited for a key).
template <typename Op>
std::string waited_message(Headless& h, Op op) {
    std::string seen;
    // Queued ahead of the key, so it reads the message while the call still waits. Once the key is
    // taken the message line is blanked, and reading it after op() would come too late.
    h.console.then([&] { seen = h.message(); });
    h.console.key(KEY_ENTER);
    op();
    return seen;
}

std::string fields(int count, const std::string& text = "f") {
    std::string line;
    // The comma goes before the second and later fields, so fields(3) is "f1,f2,f3" with no empty
    // field at the end and no line break.
    for (int i = 1; i <= count; ++i) line += (i > 1 ? "," : "") + text + std::to_string(i);
    return line;
}

TEST(OpenSourceFile, CountsTheFieldsOfTheFirstRecord) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    // The comma inside the quotes belongs to the name, so this is five fields and not six. Slots
    // count from 1 and hold the text without its quotes.
    use_source(h, send, "list.txt", "\"Smith, Jr.\",12 Oak St,Dover,NH,03820\nx\n");
    EXPECT_TRUE(open_send_source(send, report));
    EXPECT_NE(send.source_file, nullptr);
    EXPECT_EQ(send.record.source_field_count, 5);
    EXPECT_STREQ(send.record.record_fields.slot[1].data(), "Smith, Jr.");
    EXPECT_STREQ(send.record.record_fields.slot[5].data(), "03820");
}

TEST(OpenSourceFile, RefusesWhatIsNotAUsableSourceFile) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
        bool left_open;
    };
    const std::string long_line(1600, 'x');
    // The binary case passes its length of 4 because its first byte is NUL; taken as a plain C
    // string it would be empty and test the wrong message.
    const Case cases[] = {
        {"empty", "", "SOURCE file empty | Hit any key", true},
        {"empty first line", "\nSmith,1 Main\n", "SOURCE file empty | Hit any key", true},
        {"tab first", "\tSmith,1 Main\n", "SOURCE file empty | Hit any key", true},
        {"binary", std::string("\x00\x01\x02\xff", 4), "SOURCE line 1 holds a NUL byte: not a text list | Hit any key",
         true},
        {"300 fields", fields(300) + "\n", "Too many SOURCE fields | Hit any key", true},
        {"long first line", long_line + "\nnext\n", "SOURCE line 1 is longer than 1498 characters | Hit any key",
         true},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", c.bytes);
        // Starts as true so that the check below fails unless open_send_source really ran and
        // returned false.
        bool opened = true;
        EXPECT_EQ(waited_message(h, [&] { opened = open_send_source(send, report); }), c.message) << c.name;
        EXPECT_FALSE(opened) << c.name;
        // A refusal for what the file holds leaves it open, so the test closes it and clears the
        // pointer before the next case.
        EXPECT_EQ(send.source_file != nullptr, c.left_open) << c.name;
        close_text_file(send.source_file);
        send.source_file = nullptr;
    }
}

TEST(OpenSourceFile, WithALineOfNamesAnEmptyLastColumnIsAField) {
    struct Case {
        const char* source;
        int16_t fields;
        const char* last;  // the first record's last field, empty where it has none
    };
    // With a line of names the count is the larger of the names' and the first record's. Four
    // names and a closing comma make 5 even over a shorter record, while three names over a record
    // of five fields also give 5. Without names a comma at the end of the record adds no field, so
    // the first case has 3.
    const Case cases[] = {
        // Without names the first record's count holds, as always.
        {"Ann,12 Oak St,03820,\nEd,9 Elm St,03431,\n", 3, "03820"},
        {"Name,Street,Zip,Code,\nAnn,12 Oak St,03820,\n", 5, ""},
        {"Name,Street,Zip,Code\nAnn,12 Oak St,03820,\n", 4, ""},
        {"Name,Street,Zip\nAnn,12 Oak St,03820,x,y\n", 5, "y"},
        {"Name,Street,Zip,Code,\nAnn,12 Oak St,03820\n", 5, ""},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", c.source);
        // The sources with names start with 'N'. Their first line brings up a message that waits
        // for a key; the source without names shows none, so it gets no key.
        if (c.source[0] == 'N') h.console.key(KEY_ENTER);  // for the line of names
        ASSERT_TRUE(open_send_source(send, report)) << c.source;
        EXPECT_EQ(send.record.source_field_count, c.fields) << c.source;
        EXPECT_STREQ(send.record.record_fields.slot[static_cast<size_t>(c.fields)].data(), c.last) << c.source;
        close_text_file(send.source_file);
        send.source_file = nullptr;
    }
}

TEST(OpenSourceFile, TheColumnNamesGiveTheRolesAndAFieldMapKeepsItsOwn) {
    const std::string source = "First Name,Last Name,Address 1,City,State,Zip,Customer ID,Move Type\n"
                               "Ann,Lee,12 Oak St,Dover,NH,03820,A1,\n";
    struct Case {
        const char* name;
        const char* field_map;  // none: nullptr
        std::array<int32_t, ROLE_COUNT + 1> roles;
    };
    // Indexed by role number, which starts at 1, so the array has one element more than there are
    // roles. Roles not set below stay 0, meaning no field.
    std::array<int32_t, ROLE_COUNT + 1> named{};
    named[ROLE_FIRST] = 1;
    named[ROLE_LAST] = 2;
    named[ROLE_DELIVERY] = 3;
    named[ROLE_CITY] = 4;
    named[ROLE_STATE] = 5;
    named[ROLE_ZIP] = 6;
    named[ROLE_RECORD_ID] = 7;
    named[ROLE_MOVE_TYPE] = 8;
    // The field map's roles 1 to 11; the names still give 12 to 25.
    std::array<int32_t, ROLE_COUNT + 1> mapped{};
    // First and Last stay 0 although the column names offered fields 1 and 2: for roles 1 to 11
    // the field map alone decides. The "1000" in the map sets nothing, so field 7 for the record
    // id comes from its column name, as does field 8 for the move type.
    mapped[ROLE_COMPANY] = 1;
    mapped[ROLE_DELIVERY] = 3;
    mapped[ROLE_CITY] = 4;
    mapped[ROLE_STATE] = 5;
    mapped[ROLE_ZIP] = 6;
    mapped[ROLE_RECORD_ID] = 7;
    mapped[ROLE_MOVE_TYPE] = 8;
    const Case cases[] = {
        {"no field map", nullptr, named},
        {"a field map", "\"COMPANY\",\"\",\"DELIVERY\",\"CITY\",\"ST\",\"99999\",\"1000\",\"\",", mapped},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", source);
        // Written beside the SOURCE under the same base name, and before the open, which reads it.
        if (c.field_map != nullptr) Headless::write_file(h.drive('C') / "list.fld", c.field_map);
        h.console.key(KEY_ENTER);  // for the line of names
        ASSERT_TRUE(open_send_source(send, report)) << c.name;
        EXPECT_EQ(send.record.source_field_count, 8) << c.name;
        for (size_t role = 1; role <= ROLE_COUNT; ++role) {
            // Compares every role, so one that was set by mistake fails as surely as one that is
            // missing.
            EXPECT_EQ(send.record.field_number[role], c.roles[role]) << c.name << ", role " << role;
        }
        close_text_file(send.source_file);
        send.source_file = nullptr;
    }
}

TEST(OpenSourceFile, AcceptsTwoHundredNinetyNineFieldsAndLeadsOnWithThreeHundred) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    use_source(h, send, "list.txt", fields(299) + "\n");
    EXPECT_TRUE(open_send_source(send, report));
    EXPECT_EQ(send.record.source_field_count, 299);
    EXPECT_STREQ(send.record.record_fields.slot[299].data(), "f299");

    use_source(h, send, "more.txt", fields(301) + "\n");
    // The result is not looked at here; the helper supplies the key for the refusal's message. The
    // count stops at 300 although the line has 301 fields, and the 300th is still stored in its
    // slot.
    waited_message(h, [&] { open_send_source(send, report); });
    EXPECT_EQ(send.record.source_field_count, 300);
    EXPECT_STREQ(send.record.record_fields.slot[300].data(), "f300");
}

TEST(OpenSourceFile, MissingFolderOrUnreadableFileCannotBeOpened) {
    struct Case {
        const char* path;
        bool inject;
    };
    for (const Case c : {Case{"c:\\missing.txt", false}, Case{"c:\\folder.txt", false}, Case{"c:\\locked.txt", true}}) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "locked.txt", "a,b\n");
        std::filesystem::create_directory(h.drive('C') / "folder.txt");
        // Replaces the path that use_source set, so the three cases aim at a name that does not
        // exist, at a folder and at a real file whose open is made to fail.
        std::snprintf(send.send_source_path, sizeof send.send_source_path, "%s", c.path);
        // Root may read anything: refused permission is injected.
        if (c.inject) fail_host_call(HostCall::open, 1, EACCES);
        bool opened = true;
        EXPECT_EQ(waited_message(h, [&] { opened = open_send_source(send, report); }), "Couldn't open SOURCE file | Hit any key")
            << c.path;
        EXPECT_FALSE(opened);
        EXPECT_EQ(send.source_file, nullptr);
        // Clears the injected failure inside the loop, so that it cannot reach the file calls of a
        // later round.
        clear_host_call_failures();
    }
}

struct MapCase {
    const char* name;
    std::string first_record;
    std::string map;
    std::vector<std::pair<int, int>> roles;  // role, field
    int16_t zip5_only;
};

TEST(ReadFieldMap, PresetsRolesOneToElevenAndTheZipChoice) {
    // A text of exactly "99999" means a five-digit ZIP and sets zip5_only; "99999-4444" or
    // anything else after the nines gives the role but leaves the choice at 0. Keywords match in
    // either case, and a later field takes a role from an earlier one. In the short map, three
    // entries serve seven fields, and field 7 becomes City because its own text in the record is
    // "city".
    const MapCase cases[] = {
        {"zip five", "a,b,c", "\"LAST\",\"\",\"99999\",", {{ROLE_LAST, 1}, {ROLE_ZIP, 3}}, 1},
        {"zip plus four", "a,b,c", "\"99999-4444\",\"CITY\",\"ST\",", {{ROLE_ZIP, 1}, {ROLE_CITY, 2}, {ROLE_STATE, 3}}, 0},
        {"zip with anything after", "a,b", "\"99999x\",\"\",", {{ROLE_ZIP, 1}}, 0},
        {"record id is not restored", "a,b", "\"1000\",\"CARR\",", {}, 0},
        {"lower case keywords", "a,b", "\"delivery\",\"company\",", {{ROLE_DELIVERY, 1}, {ROLE_COMPANY, 2}}, 0},
        {"later field overrides", "a,b,c", "\"FIRST\",\"\",\"FIRST\",", {{ROLE_FIRST, 3}}, 0},
        {"short map uses the record's own texts", "a,b,c,d,e,f,city", "\"PFX\",\"M\",\"SFX\",",
         {{ROLE_PREFIX, 1}, {ROLE_MIDDLE, 2}, {ROLE_SUFFIX, 3}, {ROLE_CITY, 7}}, 0},
        {"no map file", "a,b,c", "", {}, 0},
    };
    for (const MapCase& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", c.first_record + "\n");
        if (!c.map.empty()) Headless::write_file(h.drive('C') / "list.fld", c.map);
        ASSERT_TRUE(open_send_source(send, report)) << c.name;
        // Cleared so that a record id found after the next call could come from read_field_map
        // alone.
        send.record.field_number[ROLE_RECORD_ID] = 0;
        read_field_map(send);
        std::array<int32_t, ROLE_COUNT + 1> expected{};
        for (const auto& [role, field] : c.roles) expected[static_cast<size_t>(role)] = field;
        // The whole array is compared, so roles the case does not list must be 0.
        EXPECT_EQ(send.record.field_number, expected) << c.name;
        EXPECT_EQ(send.record.zip5_only, c.zip5_only) << c.name;
    }
}

// The field map tests' one set-up: a SOURCE file on C: accepted and opened
// as Send Data opens it, its roles given fields, and the field map written
// beside it read back.
class WriteFieldMap : public ::testing::Test {
protected:
    // c:\<name> holding bytes; false when it does not open.
    bool open_source(const std::string& bytes, const std::string& name = "list.txt") {
        use_source(h, send, name, bytes);
        return open_send_source(send, report);
    }
    void give(std::initializer_list<std::pair<int32_t, int32_t>> roles) {
        // Changes the listed roles and leaves the rest, so a second call in a test adds to the
        // first.
        for (const auto& [role, field] : roles) send.record.field_number[static_cast<size_t>(role)] = field;
    }
    // The map takes the base name of list.txt. A SOURCE that is itself called list.fld therefore
    // has the same path as its map.
    std::filesystem::path field_map_path() const { return h.drive('C') / "list.fld"; }
    std::string field_map() const { return Headless::read_file(field_map_path()); }

    // Declared first, so it is constructed before the job and the report and destroyed after them.
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
};

TEST_F(WriteFieldMap, WritesOneQuotedEntryPerSourceField) {
    ASSERT_TRUE(open_source("a,b,c,d,e,f\n"));
    // Field 6 gets no role, yet it has an entry: an empty pair of quotes keeps the count of
    // entries equal to the count of fields. The last entry also ends with a comma.
    give({{ROLE_LAST, 1}, {ROLE_DELIVERY, 2}, {ROLE_CITY, 3}, {ROLE_STATE, 4}, {ROLE_ZIP, 5}});
    send.record.zip5_only = 0;
    write_field_map(send);
    EXPECT_EQ(field_map(), "\"LAST\",\"DELIVERY\",\"CITY\",\"ST\",\"99999-4444\",\"\",");

    // The ZIP test comes first; otherwise the lowest-numbered role names the field.
    give({{ROLE_FIRST, 5}, {ROLE_ZIP4, 6}, {ROLE_NIXIE_FOOTNOTES, 6}});
    write_field_map(send);
    EXPECT_EQ(field_map(), "\"LAST\",\"DELIVERY\",\"CITY\",\"ST\",\"99999-4444\",\"4444\",");
    // With the five-digit choice field 5 is written as FIRST, so the ZIP goes ahead of a
    // lower-numbered role in its nine-digit form and not in this one.
    send.record.zip5_only = 1;
    write_field_map(send);
    EXPECT_EQ(field_map(), "\"LAST\",\"DELIVERY\",\"CITY\",\"ST\",\"FIRST\",\"4444\",");
}

TEST_F(WriteFieldMap, RoundTripsThroughReadFieldMap) {
    ASSERT_TRUE(open_source("a,b,c,d,e\n"));
    give({{ROLE_COMPANY, 1}, {ROLE_DELIVERY, 2}, {ROLE_CITY, 3}, {ROLE_STATE, 4}, {ROLE_ZIP, 5}});
    send.record.zip5_only = 1;
    write_field_map(send);
    const auto saved = send.record.field_number;
    // Roles and ZIP choice are wiped first, so what matches afterwards must have come from the
    // file. The entry "99999" brings zip5_only back to 1.
    send.record.field_number.fill(0);
    send.record.zip5_only = 0;
    read_field_map(send);
    EXPECT_EQ(send.record.field_number, saved);
    EXPECT_EQ(send.record.zip5_only, 1);
}

TEST_F(WriteFieldMap, NeverReplacesTheSourceFile) {
    // The SOURCE is named list.fld, so the map would be written over the list itself; the write
    // has to leave the file as it is.
    ASSERT_TRUE(open_source("Smith,1 Main St,Dover,NH,03820\n", "list.fld"));
    give({{ROLE_LAST, 1}});
    write_field_map(send);
    EXPECT_EQ(field_map(), "Smith,1 Main St,Dover,NH,03820\n");
}

struct FailedWrite {
    const char* name;
    HostCall call;
    int error;
};

// Gives GoogleTest the case's name to print in place of the raw bytes.
void PrintTo(const FailedWrite& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class WriteFieldMapFailing : public WriteFieldMap, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(WriteFieldMapFailing, LeavesTheOlderFieldMapWhole) {
    const FailedWrite& c = GetParam();
    const std::string older = "\"LAST\",\"DELIVERY\",\"CITY\",\"ST\",\"99999\",";
    Headless::write_file(field_map_path(), older);
    ASSERT_TRUE(open_source("a,b,c,d,e\n"));
    give({{ROLE_COMPANY, 1}});
    // Injected after the SOURCE is open, so the first failing call is one that write_field_map
    // makes and not one from opening the list.
    fail_host_call(c.call, 1, c.error);
    write_field_map(send);
    // The failure is lifted before the map is read back, so that the read is not hit by it.
    clear_host_call_failures();
    EXPECT_EQ(field_map(), older);
}

// The cases fail three separate steps: writing the new map, renaming it into place and closing it.
// In each the older map must still be there in full, so an error at any of these points may not
// leave a partial file under its name.
INSTANTIATE_TEST_SUITE_P(WriteFieldMap, WriteFieldMapFailing,
                         ::testing::Values(FailedWrite{"write_enospc", HostCall::write, ENOSPC},
                                           FailedWrite{"rename_eio", HostCall::renameat, EIO},
                                           FailedWrite{"close_eio", HostCall::close, EIO}),
                         [](const ::testing::TestParamInfo<FailedWrite>& info) { return std::string(info.param.name); });

// Analysis of a SOURCE file with the roles given; the record count shown.
struct Analysed {
    AnalysisOutcome outcome;
    std::string waited;
};

Analysed analyse(Headless& h, SendJob& send, int expected_waits = 0) {
    // The records box where Send Data shows it.
    NumberBox records_box{11, 44, 7, 0, "%7ld", "# Records:        "};
    ScreenReport report{&records_box, nullptr};
    Analysed result{};
    // Queues one look and one key for each message expected, before the analysis starts. With
    // several messages waited holds the last one; with none it stays empty.
    for (int i = 0; i < expected_waits; ++i) {
        h.console.then([&] { result.waited = h.message(); });
        h.console.key(KEY_ENTER);
    }
    result.outcome = analyze_source(send, report);
    return result;
}

TEST(AnalyzeSource, MeasuresEveryFieldAndLaysOutTheRecord) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    const std::string sixty(60, 'w');
    // Record 3 has fewer fields than the first and record 4 has more, and neither stops the
    // analysis: missing fields add no width, and fields past the fifth are not measured.
    use_source(h, send, "list.txt",
               "Mr,Ann,Smith,,03820\n"
               "Dr,Bob & Sue,Jones-Whitfield,x,03820-1234\n"
               "Mrs,Ed and Jo,Lee\n"
               "Ms,Ed AND Jo,Poe,a,b,c,d\n" +
                   std::string(" Sr,Al,") + sixty + ",,1\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_PREFIX] = 1;
    send.record.field_number[ROLE_FIRST] = 2;
    send.record.field_number[ROLE_LAST] = 3;
    send.record.field_number[ROLE_SUFFIX] = 4;
    send.record.field_number[ROLE_ZIP] = 5;
    const Analysed result = analyse(h, send);
    EXPECT_EQ(result.outcome, AnalysisOutcome::completed);
    EXPECT_TRUE(send.analysis_done);
    EXPECT_EQ(send.record.record_count, 5);
    EXPECT_EQ(send.record.field_width[1], 3);   // " Sr" keeps its leading blank
    EXPECT_EQ(send.record.field_width[2], 9);   // "Ed AND Jo"; "Bob & Sue" and "Ed and Jo" are cut
    EXPECT_EQ(send.record.field_width[3], 60);  // the whole field counts
    EXPECT_EQ(send.record.field_width[4], 1);
    EXPECT_EQ(send.record.field_width[5], 10);
    EXPECT_EQ(send.record.field_width[6], 0);   // extra fields of record 4 are ignored
    // A role's position is the one before it plus that one's width, starting at 1: 1 + 3 = 4, 4 +
    // 9 = 13, 13 + 60 = 73 and 73 + 1 = 74. The ZIP's 10 characters end the record at 83.
    EXPECT_EQ(send.record.position[ROLE_PREFIX], 1);
    EXPECT_EQ(send.record.position[ROLE_FIRST], 4);
    EXPECT_EQ(send.record.position[ROLE_LAST], 13);
    EXPECT_EQ(send.record.position[ROLE_SUFFIX], 73);
    EXPECT_EQ(send.record.position[ROLE_ZIP], 74);
    EXPECT_EQ(send.record.length[ROLE_ZIP], 10);
    // City has no field, so it gets position 0, which tells it apart from a role whose field is
    // merely empty.
    EXPECT_EQ(send.record.position[ROLE_CITY], 0);
    EXPECT_EQ(send.record.length[ROLE_CITY], 0);
    EXPECT_EQ(send.record.record_length, 83);
    // A record counts two bytes beyond its length of 83, so five records take 85 * 5 = 425.
    EXPECT_EQ(send.total_bytes, 85 * 5);
    // The box starts at column 62 with a border blank, so the seven digits stand from column 63.
    EXPECT_EQ(h.text_at(11, 63, 7), "      5");
}

TEST(AnalyzeSource, FirstNameCutsAsTheNcoaInputRecordWillHaveThem) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    use_source(h, send, "list.txt", "Ann,x\nBob & Sue,x\nEd and Jo,x\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_FIRST] = 1;
    send.record.field_number[ROLE_LAST] = 2;
    EXPECT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    // "Bob & Sue" is cut at the ampersand and leaves "Bob " with its blank, four wide, which beats
    // "Ann". Last then starts at 1 + 4 = 5, and its single character makes the record 5 long.
    EXPECT_EQ(send.record.length[ROLE_FIRST], 4);
    EXPECT_EQ(send.record.position[ROLE_LAST], 5);
    EXPECT_EQ(send.record.record_length, 5);
}

TEST(AnalyzeSource, PrefixLastZipWorkedExample) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    use_source(h, send, "list.txt",
               "Mr.,Abcdefghijklmnopqrst,03820-1234\n"
               "Dr,Lee,03820\n"
               "Ms,Poe,1\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_PREFIX] = 1;
    send.record.field_number[ROLE_LAST] = 2;
    send.record.field_number[ROLE_ZIP] = 3;
    // Plays no part in the analysis; compute_diskettes_needed below counts for drives A and B and
    // would leave the counts alone for another drive.
    send.target_drive = 'A';
    EXPECT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    // The widths are 3 for "Mr.", 20 for the long name and 10 for the ZIP, giving positions 1, 4
    // and 24 and a length of 33. Three records of 33 + 2 bytes make the total of 105.
    EXPECT_EQ(send.record.position[ROLE_PREFIX], 1);
    EXPECT_EQ(send.record.position[ROLE_LAST], 4);
    EXPECT_EQ(send.record.position[ROLE_ZIP], 24);
    EXPECT_EQ(send.record.record_length, 33);
    EXPECT_EQ(send.total_bytes, 105);
    for (int16_t size = 0; size < 4; ++size) {
        send.diskette_size = size;
        compute_diskettes_needed(send);
        EXPECT_EQ(send.input_diskettes, 1);
        EXPECT_EQ(send.output_diskettes, 1);
    }
}

TEST(AnalyzeSource, AnEmptyOrControlLineEndsTheDataAndIsNamedWhenLinesFollow) {
    struct Case {
        const char* stop;
        const char* after;
        std::string message;  // none: nothing follows but empty lines
    };
    const std::string control = "SOURCE line 4 is no record: 2 lines after it left out | Hit any key";
    // The lines left out are counted without empty ones, so "\n4,d\n" after the stop is one line.
    // A line that starts with a control byte is not counted itself, but text after a Ctrl-Z on the
    // same line is: "4,d" and "5,e" make two. The literal after \x7f is split because the hex
    // escape would otherwise take in the 3.
    const Case cases[] = {
        {"\n", "4,d\n5,e\n", "SOURCE line 4 is empty: 2 lines after it left out | Hit any key"},
        {"\r\n", "\n4,d\n", "SOURCE line 4 is empty: 1 line after it left out | Hit any key"},
        {"\t3,x\n", "4,d\n5,e\n", control},
        {"\x7f" "3,x\n", "4,d\n5,e", control},
        {"\n", "\n\r\n", ""},
        {"\n", "", ""},
        // Ctrl-Z still ends the text, and is named as an empty line is.
        {"\x1a", "4,d\n\n5,e\n", "SOURCE line 4 is Ctrl-Z: 2 lines after it left out | Hit any key"},
        {"\x1a", "\r\n\n", ""},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", std::string("1,a\n \"2\",b\n\xe9lise,c\n") + c.stop + c.after);
        ASSERT_TRUE(open_send_source(send, report));
        send.record.field_number[ROLE_LAST] = 1;
        // A stop with nothing but empty lines after it is the ordinary end of the list and shows
        // no message, so no key is queued for it.
        const Analysed result = analyse(h, send, c.message.empty() ? 0 : 1);
        EXPECT_EQ(result.outcome, AnalysisOutcome::completed);
        EXPECT_EQ(result.waited, c.message);
        // A blank or an accented letter first is an ordinary record.
        EXPECT_EQ(send.record.record_count, 3);
        EXPECT_EQ(send.record.length[ROLE_LAST], 5);  // " \"2\"" and "\xe9lise" as the service gets them
    }
}

// Messages name the line where a record starts: the line of names and the
// lines inside records count.
TEST(AnalyzeSource, MessagesNameTheLineWhereARecordStarts) {
    struct Case {
        const char* what;
        std::string bytes;
        AnalysisOutcome outcome;
        std::string message;
        int32_t records;
    };
    const Case cases[] = {
        {"an empty line after the names", "Name,Zip\nAnn,03820\n\nEd,03431\n", AnalysisOutcome::completed,
         "SOURCE line 3 is empty: 1 line after it left out | Hit any key", 1},
        {"an empty line after a record of three lines", "Name,Zip\n\"Ann\nLee\r\nJr\",03820\n\nEd,03431\n",
         AnalysisOutcome::completed, "SOURCE line 5 is empty: 1 line after it left out | Hit any key", 1},
        {"Ctrl-Z at a line's start", "Name,Zip\n\"Ann\nLee\",03820\n\x1a" "Ed,03431\n", AnalysisOutcome::completed,
         "SOURCE line 4 is Ctrl-Z: 1 line after it left out | Hit any key", 1},
        {"a NUL byte", "Name,Zip\n\"Ann\nLee\",03820\n" + std::string("Ed,034\0" "31\n", 10), AnalysisOutcome::interrupted,
         "SOURCE line 4 holds a NUL byte: not a text list | Hit any key", 1},
        {"a line too long", "Name,Zip\n\"Ann\nLee\",03820\n" + std::string(1600, 'x') + "\n", AnalysisOutcome::interrupted,
         "SOURCE line 4 is longer than 1498 characters | Hit any key", 1},
        {"a quote never closed", "Name,Zip\nAnn,03820\n\"Ed,03431\nBo,1\n", AnalysisOutcome::interrupted,
         "SOURCE line 3 opens a quote that no later line closes | Hit any key", 1},
        {"a record of several lines with three fields", "Name,Zip\nAnn,03820\n\"Ed\nX\",03431,9\n",
         AnalysisOutcome::interrupted, "SOURCE line 3 starts 3 fields over several lines, not 2 | Hit any key",
         1},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", c.bytes);
        // Opening takes this key for the message about the names; analyse() queues the one for the
        // message under test.
        h.console.key(KEY_ENTER);  // for the line of names
        ASSERT_TRUE(open_send_source(send, report)) << c.what;
        send.record.field_number[ROLE_LAST] = 1;
        const Analysed result = analyse(h, send, 1);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.waited, c.message) << c.what;
        EXPECT_EQ(send.record.record_count, c.records) << c.what;
    }
}

// What the service gets of a State and a ZIP is mended, and measured so;
// what it cannot use is counted, with the line of the first of each kind.
TEST(AnalyzeSource, MendsTheStateAndZipAndChecksWhatTheServiceCannotUse) {
    Headless h;
    SendJob send;
    // Notes the messages in a list, so no keys are scripted and their order can be compared.
    NotedReport report;
    use_source(h, send, "list.txt",
               "Name,Street,City,State,Zip\n"
               "Ann,1 Elm St,Salem,Massachusetts,1970\n"   // mended: MA, 01970
               "Bo,,Dover,NH,03820\n"                      // no delivery address
               "Cy,3 Ash St,,NH,\n"                        // no ZIP and no city
               "Di,\"4 Oak\nApt 2\",Keene,N.H.,034311234\n"  // mended: NH, 03431-1234
               "Ed,5 Elm St,Lynn,Ontario,K1A 0B1\n"        // no state, no ZIP
               "Fy,,,,\n"                                  // no delivery address, ZIP or city
               "Gus,7 Elm St,Lynn,XX,01901\n");            // no state
    ASSERT_TRUE(open_send_source(send, report));
    EXPECT_EQ(analyze_source(send, report), AnalysisOutcome::completed);
    EXPECT_EQ(send.record.record_count, 7);
    // A record may count under several checks: Fy lacks both a delivery address and a place, and
    // Ed has neither a usable ZIP nor a usable state. Cy's state alone does not make a place,
    // since both ZIP and city are missing. Mended values such as "Massachusetts" and "1970" appear
    // in no count.
    EXPECT_EQ(report.told, (std::vector<std::string>{
                               "SOURCE line 1 holds field names, not a record | Hit any key",
                               "STATE field exceeded 2 characters in one or more records | Hit any key",
                               "Check: 2 records have no delivery address, first on line 3 | Hit any key",
                               "Check: 2 records have no ZIP and no city/state, first on line 4 | Hit any key",
                               "Check: 1 record has a ZIP that is no ZIP, first on line 7 | Hit any key",
                               "Check: 2 records have a state that is no state, first on line 7 | Hit any key",
                           }));
    // State: "Ontario" is the widest, as it goes; ZIP: "03431-1234".
    EXPECT_EQ(send.record.length[ROLE_STATE], 7);
    // The mended ZIP is what gets measured: the nine digits "034311234" gain a hyphen and become
    // ten characters.
    EXPECT_EQ(send.record.length[ROLE_ZIP], 10);
    EXPECT_EQ(send.source_checks[static_cast<size_t>(SourceCheck::no_place)].records, 2);
}

// Where the whole message does not fit the message line, the count alone.
TEST(CheckNotices, AreCountsWithTheirFirstLineInOneOrManyRecords) {
    // The notice holds its kind, the first line and the count of records, in that order. A count
    // of one also changes the wording to "1 record has".
    Notice one{NoticeKind::check_bad_zip, 14, 1};
    EXPECT_EQ(notice_text(one), "Check: 1 record has a ZIP that is no ZIP, first on line 14 | Hit any key");
    EXPECT_EQ(notice_line(one), "Check: 1 record has a ZIP that is no ZIP, first on line 14");
    Notice many{NoticeKind::check_no_place, 1000001, 1000000};
    // With its first line and the key prompt this text would be 89 characters, too many for a row
    // of 80, so notice_text leaves the line number out. notice_line has no prompt and keeps it at
    // 75.
    EXPECT_EQ(notice_text(many), "Check: 1000000 records have no ZIP and no city/state | Hit any key");
    EXPECT_EQ(notice_line(many), "Check: 1000000 records have no ZIP and no city/state, first on line 1000001");
}

// A field-map file another run is replacing (its Choose Fields) is not
// read half made: the SOURCE is refused until that run is done.
TEST(OpenSourceFile, AFieldMapBeingReplacedIsNotRead) {
    Headless h;
    SendJob send;
    NotedReport report;
    use_source(h, send, "list.txt", "Lee,1 Elm St,Dover,NH,03820\n");
    Headless::write_file(h.drive('C') / "list.fld", "\"LAST\",\"DELIVERY\",\"CITY\",\"ST\",\"99999\",");
    // Opening in replace mode stands in for the other run and holds the map until it is closed or
    // discarded.
    TextFile* other = open_text_file("c:\\list.fld", FileMode::replace);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(open_send_source(send, report));
    EXPECT_EQ(report.told, std::vector<std::string>{"c:\\list.fld is being written by another TARVENO | Hit any key"});
    // Discarding gives up the replacement and leaves the older map in place, so the second open
    // succeeds and finds the ZIP in field 5.
    discard_text_file(other);
    EXPECT_TRUE(open_send_source(send, report));
    EXPECT_EQ(send.record.field_number[ROLE_ZIP], 5);
}

// Inside a line a Ctrl-Z is a control byte like any other: a blank.
TEST(AnalyzeSource, ACtrlZInsideALineIsABlank) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    use_source(h, send, "list.txt", "Lee,1 Elm\x1aX,Dover\nPoe,2 Oak,Keene\n\x1a\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_LAST] = 1;
    send.record.field_number[ROLE_DELIVERY] = 2;
    EXPECT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    EXPECT_EQ(send.record.record_count, 2);
    EXPECT_EQ(send.record.length[ROLE_DELIVERY], 7);  // "1 Elm X"
}

TEST(AnalyzeSource, RoleOfAnAlwaysEmptyFieldHasLengthZeroAndAPosition) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    use_source(h, send, "list.txt", "Ann,,Smith\nBo,,Lee\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_FIRST] = 1;
    send.record.field_number[ROLE_MIDDLE] = 2;
    send.record.field_number[ROLE_LAST] = 3;
    EXPECT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    // Middle is placed after First's three characters but takes no room, so Last starts at the
    // same position 4.
    EXPECT_EQ(send.record.position[ROLE_MIDDLE], 4);
    EXPECT_EQ(send.record.length[ROLE_MIDDLE], 0);
    EXPECT_EQ(send.record.position[ROLE_LAST], 4);
}

TEST(AnalyzeSource, StateWiderThanTwoWarnsAndCompletes) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    use_source(h, send, "list.txt", "Smith,NH\nJones,NHX\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_LAST] = 1;
    send.record.field_number[ROLE_STATE] = 2;
    // One wait is expected, for the warning. It stops nothing: the layout is made with the State's
    // full width of 3.
    const Analysed result = analyse(h, send, 1);
    EXPECT_EQ(result.waited, "STATE field exceeded 2 characters in one or more records | Hit any key");
    EXPECT_EQ(result.outcome, AnalysisOutcome::completed);
    EXPECT_TRUE(send.analysis_done);
    EXPECT_EQ(send.record.length[ROLE_STATE], 3);
}

TEST(AnalyzeSource, AKeyInterruptsAndTheNextAnalysisStartsAgain) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    std::string source;
    // The names run from "n1" to "n20", two wide up to record 9 and three wide from there on,
    // which lets the width tell a full pass from an early stop.
    for (int i = 1; i <= 20; ++i) source += "n" + std::to_string(i) + ",x\n";
    use_source(h, send, "list.txt", source);
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_LAST] = 1;
    // A first complete pass sets the layout an interrupted one must keep.
    ASSERT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    ASSERT_EQ(send.record.record_length, 3);

    // The keyboard is polled once before each record, so a key at the seventh poll stops the
    // analysis with six records counted.
    h.console.key_at_poll(7, KEY_DOWN);  // both codes of an extended key are taken
    const Analysed stopped = analyse(h, send, 1);
    EXPECT_EQ(stopped.outcome, AnalysisOutcome::interrupted);
    EXPECT_EQ(stopped.waited, "SOURCE file analysis interrupted | Hit Any Key");
    EXPECT_FALSE(send.analysis_done);
    EXPECT_EQ(send.record.record_count, 6);
    // The six records read were at most two wide, so a length of 3 shows that the layout of the
    // complete pass was kept. The record count, in contrast, is that of the interrupted pass.
    EXPECT_EQ(send.record.record_length, 3);

    EXPECT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    // The count starts again from zero; carried on from the interrupted pass it would be 26.
    EXPECT_EQ(send.record.record_count, 20);
}

TEST(AnalyzeSource, TheMessageLineCountsTheRecordsAsTheyGo) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    use_source(h, send, "list.txt", "n1,x\nn2,x\nn3,x\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_LAST] = 1;
    WatchingConsole watching(h);
    // The watching console notes the message line at each poll. The headless console is put back
    // as soon as the analysis returns, because the watching one lives only until the end of this
    // test.
    install_console_backend(&watching);
    const AnalysisOutcome outcome = analyze_source(send, report);
    install_console_backend(&h.console);
    EXPECT_EQ(outcome, AnalysisOutcome::completed);
    // The poll comes before the record is counted, so three records are seen as 0, 1 and 2. The
    // final 3 is on the line once the analysis has ended.
    EXPECT_EQ(watching.at_polls,
              (std::vector<std::string>{"Analyzing SOURCE file... 0", "Analyzing SOURCE file... 1",
                                        "Analyzing SOURCE file... 2"}));
    EXPECT_EQ(h.message(), "Analyzing SOURCE file... 3");
}

TEST(AnalyzeSource, SecondFileGivesItsOwnWidths) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    use_source(h, send, "wide.txt", "Abcdefghij,x\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_LAST] = 1;
    ASSERT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    ASSERT_EQ(send.record.length[ROLE_LAST], 10);
    // Analysing the same file twice gives the same width, so nothing adds up between passes.
    ASSERT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    EXPECT_EQ(send.record.length[ROLE_LAST], 10);

    use_source(h, send, "narrow.txt", "Ab,x\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_LAST] = 1;
    ASSERT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    // Widths start from zero for each analysis. If the largest so far were kept, the earlier
    // file's 10 would remain here instead of 2.
    EXPECT_EQ(send.record.length[ROLE_LAST], 2);
}

std::string many_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "cc,dd\n";
    return text;
}

std::string with_nul_at(std::string text, int line) {
    size_t at = 0;
    // Each step moves to just past the next line break, so after line - 1 steps at is the start of
    // the wanted line. It relies on the text having that many lines.
    for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
    // Goes in after the line's first character, so the NUL stands inside an ordinary record and
    // not at its start.
    return text.insert(at + 1, 1, '\0');
}

TEST(AnalyzeSource, ALongRecordANulByteOrAReadErrorNeverPassesForTheEnd) {
    struct Case {
        const char* name;
        std::string source;
        bool read_error;
        const char* message;
        int32_t counted;
    };
    // The long record has 1499 characters, one more than is accepted. The short NUL case adds its
    // NUL as a string of its own, since a NUL inside the literal would end the text there. A count
    // of -1 marks the read error case, whose record count is not compared.
    const Case cases[] = {
        {"long record", "a,b\nc,d\n" + std::string(1499, 'x') + "\ne,f\n", false,
         "SOURCE line 3 is longer than 1498 characters | Hit any key", 2},
        {"read error", many_lines(100000), true, "Error in reading SOURCE file | Hit any key", -1},
        {"NUL byte", "a,b\nc,d\nEl" + std::string(1, '\0') + "len,x\ne,f\n", false,
         "SOURCE line 3 holds a NUL byte: not a text list | Hit any key", 2},
        // Far into the list, where many batches are measured at once.
        {"NUL byte in a later batch", with_nul_at(many_lines(100000), 70001), false,
         "SOURCE line 70001 holds a NUL byte: not a text list | Hit any key", 70000},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", c.source);
        ASSERT_TRUE(open_send_source(send, report)) << c.name;
        send.record.field_number[ROLE_LAST] = 1;
        // The first read after the rewind succeeds; every later one fails.
        if (c.read_error) fail_host_call(HostCall::read, 2, EIO, -1);
        const Analysed result = analyse(h, send, 1);
        clear_host_call_failures();
        EXPECT_EQ(result.outcome, AnalysisOutcome::interrupted) << c.name;
        EXPECT_EQ(result.waited, c.message) << c.name;
        EXPECT_FALSE(send.analysis_done) << c.name;
        if (c.counted >= 0) {
            EXPECT_EQ(send.record.record_count, c.counted) << c.name;
        }
    }
}

// Thousands of records, measured by the team in parts and batches: the
// widths are those of every record counted, wherever a part or a batch ends.
TEST(AnalyzeSource, ThousandsOfRecordsGiveTheWidthsOfTheRecordsCounted) {
    // Field 1 is widest at record 2500, field 2 at record 1999; a line of
    // 300 characters in field 3 makes the file outgrow the file buffer.
    std::string source;
    // With 5000 records of more than 300 bytes the text comes to over a million and a half bytes.
    // The two widest values are in different records, so a width tells whether its record was
    // counted.
    for (int i = 1; i <= 5000; ++i) {
        source += std::string(i == 2500 ? 9 : 3, 'a') + "," + std::string(i == 1999 ? 7 : 2, 'b') + "," +
                  std::string(300, 'c') + "\n";
    }
    struct Case {
        const char* name;
        long key_at_poll;
        AnalysisOutcome outcome;
        int32_t counted;
        int16_t first_width;
        int16_t second_width;
    };
    // A key at poll n leaves n - 1 records counted. At 2000 record 1999 is still in, so field 2 is
    // 7 wide, but record 2500 is not and field 1 stays at 3. At 1998 both are missed, and at 3001
    // both are in. Records that were read ahead but not counted may not add to a width.
    const Case cases[] = {
        {"all", 0, AnalysisOutcome::completed, 5000, 9, 7},
        {"key inside a part", 2000, AnalysisOutcome::interrupted, 1999, 3, 7},
        {"key just before the widest", 1998, AnalysisOutcome::interrupted, 1997, 3, 2},
        {"key after the widest", 3001, AnalysisOutcome::interrupted, 3000, 9, 7},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", source);
        ASSERT_TRUE(open_send_source(send, report)) << c.name;
        send.record.field_number[ROLE_LAST] = 1;
        if (c.key_at_poll > 0) h.console.key_at_poll(c.key_at_poll, 'x');
        // An interrupted pass shows one message that waits; the complete one shows none.
        const Analysed result = analyse(h, send, c.key_at_poll > 0 ? 1 : 0);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(send.record.record_count, c.counted) << c.name;
        EXPECT_EQ(send.record.field_width[1], c.first_width) << c.name;
        EXPECT_EQ(send.record.field_width[2], c.second_width) << c.name;
        EXPECT_EQ(send.record.field_width[3], 300) << c.name;
    }
}

// What ends the data in a batch taken while the one before was measured
// ends the analysis at its own record.
TEST(AnalyzeSource, AnEndInALaterBatchEndsTheAnalysisAtItsRecord) {
    // Lines of 300 characters, so that the file outgrows the file buffer;
    // field 1 is widest at record 2500.
    const auto source = [](int spoilt_at, const std::string& spoilt) {
        std::string text;
        for (int i = 1; i <= 5000; ++i) {
            // The whole sum after the colon belongs to the ordinary lines, so a spoilt line is the
            // given text alone, without the comma or the 300 characters.
            text += i == spoilt_at ? spoilt : std::string(i == 2500 ? 9 : 3, 'a') + "," + std::string(300, 'c');
            text += "\n";
        }
        return text;
    };
    struct Case {
        const char* name;
        int spoilt_at;
        std::string spoilt;
        AnalysisOutcome outcome;
        int32_t counted;
        std::string message;
    };
    const Case cases[] = {
        {"an empty line", 4601, "", AnalysisOutcome::completed, 4600,
         "SOURCE line 4601 is empty: 399 lines after it left out | Hit any key"},
        {"a line too long", 4700, std::string(1600, 'k'), AnalysisOutcome::interrupted, 4699,
         "SOURCE line 4700 is longer than 1498 characters | Hit any key"},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", source(c.spoilt_at, c.spoilt));
        ASSERT_TRUE(open_send_source(send, report)) << c.name;
        send.record.field_number[ROLE_LAST] = 1;
        const Analysed result = analyse(h, send, c.message.empty() ? 0 : 1);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.waited, c.message) << c.name;
        EXPECT_EQ(send.record.record_count, c.counted) << c.name;
        // The line of 1600 characters must not be measured: field 1 keeps the 9 of record 2500.
        EXPECT_EQ(send.record.field_width[1], 9) << c.name;
        EXPECT_EQ(send.record.field_width[2], 300) << c.name;
    }
}

TEST(AnalyzeSource, ARecordOfExactly1498CharactersIsFine) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    // This is the longest record accepted; one character more is refused. It stands second so that
    // the analysis meets it and not the opening, which reads the first record.
    use_source(h, send, "list.txt", "a\n" + std::string(1498, 'y') + "\nb\n");
    ASSERT_TRUE(open_send_source(send, report));
    send.record.field_number[ROLE_LAST] = 1;
    EXPECT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
    EXPECT_EQ(send.record.record_count, 3);
    EXPECT_EQ(send.record.length[ROLE_LAST], 1498);
}

TEST(FitLayoutToRoles, RemakesTheLayoutOrDropsTheAnalysis) {
    // Fields: 1 First (cut "Ann & Bob" is 4 wide, whole 9), 2 Last (5),
    // 3 State of 2, 4 a 5-wide text, 5 ZIP.
    const std::string source = "Ann & Bob,Smith,NH,Dover,03820\nJo,Lee,VT,Barre,05641\n";
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> roles;  // role, field after the change
        bool fits;
        int32_t record_length;
    };
    // Widths can be reused where the role takes the field's text as it was measured. Last alone on
    // field 1 would need the whole "Ann & Bob", nine wide, but only the cut width of 4 is known,
    // so the analysis is dropped. First on field 4 has the opposite trouble, having a whole width
    // where a cut one is needed. Last sharing field 1 with First fits at 4 + 4 + 2 + 5 = 15.
    const Case cases[] = {
        // The State and the ZIP go mended: their widths are measured again.
        {"State moved to another field", {{ROLE_STATE, 4}}, false, 0},
        {"ZIP moved to another field", {{ROLE_ZIP, 4}}, false, 0},
        {"a role given up", {{ROLE_FIRST, 0}}, true, 5 + 2 + 5},
        // Both still take First's cut value, as a new analysis gives them.
        {"Last joining First on its field", {{ROLE_LAST, 1}}, true, 4 + 4 + 2 + 5},
        {"Last on the field measured with the First cut", {{ROLE_FIRST, 0}, {ROLE_LAST, 1}}, false, 0},
        {"First moved to a field measured whole", {{ROLE_FIRST, 4}}, false, 0},
        {"Secondary added on a measured field", {{ROLE_SECONDARY, 4}}, true, 4 + 5 + 5 + 2 + 5},
        {"nothing changed", {}, true, 4 + 5 + 2 + 5},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        ScreenReport report{nullptr, nullptr};
        use_source(h, send, "list.txt", source);
        ASSERT_TRUE(open_send_source(send, report));
        send.record.field_number[ROLE_FIRST] = 1;
        send.record.field_number[ROLE_LAST] = 2;
        send.record.field_number[ROLE_STATE] = 3;
        send.record.field_number[ROLE_ZIP] = 5;
        ASSERT_EQ(analyse(h, send).outcome, AnalysisOutcome::completed);
        // The starting layout: "Ann " cut to 4, "Smith" 5, State 2 and ZIP 5, which makes 16.
        ASSERT_EQ(send.record.record_length, 4 + 5 + 2 + 5);
        for (const auto& [role, field] : c.roles) send.record.field_number[static_cast<size_t>(role)] = field;
        EXPECT_EQ(fit_layout_to_roles(send), c.fits) << c.name;
        EXPECT_EQ(send.analysis_done, c.fits) << c.name;
        // Where the layout does not fit, the analysis is marked as not done, and there is no
        // layout to compare.
        if (!c.fits) continue;
        EXPECT_EQ(send.record.record_length, c.record_length) << c.name;
        // Two records, each counted with two bytes beyond its length: for the unchanged roles (16
        // + 2) * 2 = 36.
        EXPECT_EQ(send.total_bytes, (c.record_length + 2) * 2) << c.name;
        // The layout is the one a new analysis of the same roles makes.
        const JobRecord fitted = send.record;
        const int state_warnings = send.record.field_number[ROLE_STATE] == 4 ? 1 : 0;
        ASSERT_EQ(analyse(h, send, state_warnings).outcome, AnalysisOutcome::completed);
        // The new analysis has overwritten the record by now, so the fitted layout is compared
        // from the copy taken before it.
        EXPECT_EQ(send.record.position, fitted.position) << c.name;
        EXPECT_EQ(send.record.length, fitted.length) << c.name;
    }
}

TEST(ComputeDiskettesNeeded, WorkedExampleForEverySize) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    init_video();
    send.record.record_length = 100;
    send.record.record_count = 10000;
    // Matches the two fields above: (100 + 2) * 10000.
    send.total_bytes = 1020000;
    send.target_drive = 'B';
    const int32_t input[] = {1, 1, 3, 2};
    // The output takes more diskettes than the input because its size follows the number of
    // records at 470 bytes each, not the input's record length. For size 1, which holds 1449984
    // bytes, 4700000 bytes fill three diskettes and part of a fourth, while the input's 1020000
    // fit on one.
    const int32_t output[] = {4, 4, 13, 7};
    for (int16_t size = 0; size < 4; ++size) {
        send.diskette_size = size;
        compute_diskettes_needed(send);
        EXPECT_EQ(send.input_diskettes, input[size]);
        EXPECT_EQ(send.output_diskettes, output[size]);
    }
}

TEST(ComputeDiskettesNeeded, CountsBeyondTwoGigabytes) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    init_video();
    send.record.record_length = 998;
    send.record.record_count = 3000000;
    // The cast makes the product 64 bits wide: 1000 * 3000000 is three thousand million, more than
    // a 32-bit signed integer can hold.
    send.total_bytes = (static_cast<int64_t>(send.record.record_length) + 2) * send.record.record_count;
    send.target_drive = 'A';
    send.diskette_size = 1;
    compute_diskettes_needed(send);
    // The division rounds down and one is added for the rest: 2068 full diskettes and a part make
    // 2069. The output's 3000000 records of 470 bytes come to 973 in the same way.
    EXPECT_EQ(send.input_diskettes, 3000000000LL / 1449984 + 1);
    EXPECT_EQ(send.output_diskettes, 1410000000LL / 1449984 + 1);
}

TEST(ComputeDiskettesNeeded, OtherDriveChangesNothing) {
    Headless h;
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    init_video();
    send.record.record_count = 10000;
    send.total_bytes = 1020000;
    // Set to values the calculation would not give for this job, so that finding them unchanged
    // shows that nothing was computed for drive C.
    send.input_diskettes = 7;
    send.output_diskettes = 8;
    send.target_drive = 'C';
    compute_diskettes_needed(send);
    EXPECT_EQ(send.input_diskettes, 7);
    EXPECT_EQ(send.output_diskettes, 8);
}

}  // namespace
