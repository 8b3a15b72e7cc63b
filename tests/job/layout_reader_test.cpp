/*
 * Puts layout text on a simulated C drive, has read_layout_file parse it into a ReceiveJob and a
 * JobRecord, and checks the result code together with the values stored. Good files are tried with
 * values at the ends of their ranges and with loose spacing, while refused ones must leave both
 * objects as they were. For that, preset fills the objects before the read and expect_preset
 * compares them after it. Many of the refused texts come from with_lines, which alters a good
 * layout at chosen keys, so that a refusal can be laid to the altered value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <initializer_list>
#include <string>
#include <utility>

#include "job/job_record.h"
#include "platform/files/files.h"
#include "receive/reading_job.h"
#include "receive/receive_fixtures.h"
#include "support/headless.h"
#include "ui/receive_screen.h"

namespace {

using receive_fixtures::Layout;

struct Reader {
    Headless h;
    ReceiveJob receive{};
    std::unique_ptr<JobRecord> record = std::make_unique<JobRecord>();

    // Written through the host path and opened by its DOS name, so the reader gets a TextFile from
    // open_text_file and not a bare string.
    LayoutRead read(const std::string& bytes) {
        Headless::write_file(h.drive('C') / "list.jlt", bytes);
        TextFile* file = open_text_file("c:\\list.jlt", FileMode::read);
        EXPECT_NE(file, nullptr);
        const LayoutRead result = read_layout_file(file, receive, *record);
        close_text_file(file);
        return result;
    }
    // Values an earlier use left, which a missing key keeps.
    void preset() {
        // The 5 records differ from the 9 of with_lines and the 10 of the sample, so a count
        // stored from a refused file shows. Roles count from 1, and slot 0 of the arrays is left
        // alone.
        receive.record_count = 5;
        for (size_t role = 1; role <= ROLE_COUNT; ++role) receive.field_map[role] = static_cast<int16_t>(role);
        receive.zip5_only = 1;
        record->source_field_count = 26;
        for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
            record->position[role] = static_cast<int32_t>(10 * role);
            record->length[role] = 3;
        }
    }
    void expect_preset() const {
        EXPECT_EQ(receive.record_count, 5);
        for (size_t role = 1; role <= ROLE_COUNT; ++role) {
            EXPECT_EQ(receive.field_map[role], static_cast<int16_t>(role));
        }
        EXPECT_EQ(receive.zip5_only, 1);
        EXPECT_EQ(record->source_field_count, 26);
        for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
            EXPECT_EQ(record->position[role], static_cast<int32_t>(10 * role));
            EXPECT_EQ(record->length[role], 3);
        }
    }
};

TEST(ReadLayoutFile, TakesTheFileSendDataWrote) {
    Reader r;
    r.preset();
    // The layout file of the Send trip of the end-to-end test.
    const std::string written =
        Headless::read_file(std::filesystem::path(TARVENO_SOURCE_DIR) / "tests/e2e/expected/sample.jlt");
    // ASSERT ends the test here on a refusal, since the comparisons below would then only repeat
    // that the preset values are still there.
    ASSERT_EQ(r.read(written), LayoutRead::read);
    EXPECT_EQ(r.receive.record_count, 10);
    EXPECT_EQ(r.record->source_field_count, 10);
    // Index 0 is a filler, as roles count from 1. A role without a source field must come back as
    // 0: role 3 was preset to 3, so a reader that skipped noughts would be caught.
    const int16_t fields[26] = {0, 1, 2, 0, 3, 0, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t role = 1; role <= ROLE_COUNT; ++role) EXPECT_EQ(r.receive.field_map[role], fields[role]) << role;
    // The roles in use lie end to end: role 2 begins at 4 and is 11 long, so role 4 begins at 15,
    // and its 13 columns bring role 6 to 28.
    const int32_t positions[13] = {0, 1, 4, 0, 15, 0, 28, 52, 71, 80, 90, 92, 102};
    const int32_t lengths[13] = {0, 3, 11, 0, 13, 0, 24, 19, 9, 10, 2, 10, 4};
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        EXPECT_EQ(r.record->position[role], positions[role]) << role;
        EXPECT_EQ(r.record->length[role], lengths[role]) << role;
    }
    EXPECT_EQ(r.receive.zip5_only, 0);
}

TEST(ReadLayoutFile, TakesEveryValueOfItsOwnForm) {
    Reader r;
    Layout layout;
    layout.records = 123456;
    layout.source_fields = 299;
    // Role 1 gets field 299, the highest that 299 source fields allow, and role 25 gets 275, so a
    // shift by one role would show.
    for (int32_t role = 1; role <= ROLE_COUNT; ++role) layout.role(role, 300 - role);
    // Twelve roles of 1498 columns fill a record exactly: role 12 begins at 16479 and ends at
    // 17976.
    for (int32_t role = 1; role <= INPUT_ROLE_COUNT; ++role) layout.place(role, 1 + 1498 * (role - 1), 1498);
    layout.zip5 = 1;
    ASSERT_EQ(r.read(layout.text()), LayoutRead::read);
    EXPECT_EQ(r.receive.record_count, 123456);
    EXPECT_EQ(r.record->source_field_count, 299);
    EXPECT_EQ(r.receive.field_map[1], 299);
    EXPECT_EQ(r.receive.field_map[25], 275);
    EXPECT_EQ(r.record->position[12], 1 + 1498 * 11);
    EXPECT_EQ(r.record->length[12], 1498);
    EXPECT_EQ(r.receive.zip5_only, 1);
}

TEST(ReadLayoutFile, PassesOverTheVersionAndTakesAnyBlanksAndLineEnds) {
    Reader r;
    // Mixes a bare line feed, a carriage return with line feed, a tab, two keys on one line and a
    // last line without an end. Field 3 is followed by 24 noughts to make up the 25 roles.
    ASSERT_EQ(r.read("VER 1\nNRECORDS 7\r\nNSRCFIELDS\t3 FIELDS 3" + std::string(24 * 2, ' ').replace(0, 48, "") +
                     " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nPOSITION 0 0 0 0 0 0 0 0 0 0 0 0\n"
                     "LENGTH 0 0 0 0 0 0 0 0 0 0 0 0\nZIP5DIGIT 1"),
              LayoutRead::read);
    EXPECT_EQ(r.receive.record_count, 7);
    EXPECT_EQ(r.record->source_field_count, 3);
    EXPECT_EQ(r.receive.field_map[1], 3);
    EXPECT_EQ(r.receive.field_map[2], 0);
    EXPECT_EQ(r.receive.zip5_only, 1);
}

TEST(ReadLayoutFile, ALastRoleAtTheRecordsEndIsTaken) {
    Reader r;
    Layout layout;
    layout.source_fields = 1;
    for (int32_t role = 1; role < INPUT_ROLE_COUNT; ++role) layout.place(role, 1, 1);
    // Column 17976 is 12 times 1498, the last of a record, so a length of 1 just fits. The other
    // eleven roles share column 1, which shows that overlapping roles are accepted.
    layout.place(INPUT_ROLE_COUNT, 17976, 1);
    ASSERT_EQ(r.read(layout.text()), LayoutRead::read);
    EXPECT_EQ(r.record->position[12], 17976);
    EXPECT_EQ(r.record->length[12], 1);
}

// A good layout file with the lines of some keys given other values; a
// key given no value at all loses its line.
std::string with_lines(std::initializer_list<std::pair<std::string, const char*>> changes) {
    Layout layout;
    layout.records = 9;
    layout.source_fields = 4;
    layout.role(1, 1).role(2, 2).place(1, 1, 3).place(2, 4, 11);
    std::string text = layout.text();
    for (const auto& [key, values] : changes) {
        // The line feed in front keeps FIELDS from being found inside NSRCFIELDS, and the 1 added
        // steps over it to the key. The key must therefore stand below the first line: if find
        // gave npos, the sum would wrap to 0 and the change would hit the start of the text.
        const size_t at = text.find("\n" + key + " ") + 1;
        // Counts on lines ending in carriage return and line feed: end is the carriage return, so
        // a replaced line keeps its ending, and erasing end + 2 - at takes both bytes along.
        const size_t end = text.find('\n', at) - 1;
        if (values == nullptr) {
            text.erase(at, end + 2 - at);
        } else {
            text.replace(at, end - at, key + " " + values);
        }
    }
    return text;
}
// The pointer from c_str stays good because values outlives the call to with_lines, which returns
// a text of its own.
std::string with_line(const std::string& key, const std::string& values) {
    return with_lines({{key, values.c_str()}});
}

// Guards the cases below: with harmless values, a text from with_lines must be accepted, and
// untouched lines must keep their values, or a refusal would prove nothing.
TEST(ReadLayoutFile, TakesTheChangedLinesAsGiven) {
    Reader r;
    ASSERT_EQ(r.read(with_lines({{"NRECORDS", "8"}, {"ZIP5DIGIT", "1"}})), LayoutRead::read);
    EXPECT_EQ(r.receive.record_count, 8);
    EXPECT_EQ(r.receive.zip5_only, 1);
    EXPECT_EQ(r.record->length[2], 11);
}

// A first value and these eleven make the 12 numbers of a POSITION or LENGTH line; the 24 noughts
// do the same for the 25 of FIELDS.
const std::string ELEVEN_ONES = " 1 1 1 1 1 1 1 1 1 1 1";
const std::string TWENTY_FOUR_NOUGHTS = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";

struct Refused {
    const char* name;
    std::string text;
};

class NotValid : public ::testing::TestWithParam<Refused> {};

// Storing values while still reading would fail here: with ZIP5DIGIT 2 the lines before it are
// good, yet record_count must stay 5 and not become 9.
TEST_P(NotValid, IsRefusedWhole) {
    Reader r;
    r.preset();
    EXPECT_EQ(r.read(GetParam().text), LayoutRead::not_valid);
    r.expect_preset();
}

std::string random_bytes() {
    std::string bytes;
    // A fixed start and unsigned arithmetic, which wraps at 32 bits, give the same bytes on each
    // run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int i = 0; i < 300; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 16);
    }
    return bytes;
}

std::string swapped_lines() {
    std::string text = with_line("NRECORDS", "9");
    const size_t records = text.find("NRECORDS");
    const size_t fields = text.find("NSRCFIELDS");
    const size_t after = text.find('\n', fields) + 1;
    const std::string records_line = text.substr(records, fields - records);
    // Inserting behind the NSRCFIELDS line first leaves the offset of the NRECORDS line valid for
    // the erase that follows.
    text.insert(after, records_line);
    return text.erase(records, records_line.size());
}

// Several cases stand one step past a limit: 301 source fields, field 5 where there are 4, length
// 1499, position 17977. Running past a record needs both keys, as 17976 and 2 are each allowed
// alone but end at column 17977. The 65536 would turn into 0 if cut to 16 bits before the check.
// Names go into the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    ReadLayoutFile, NotValid,
    ::testing::Values(Refused{"empty", ""}, Refused{"only_its_version", "VER 403\r\n"},
                      Refused{"random_bytes", random_bytes()},
                      Refused{"a_forward_line", "\"Name1\",\"1 New Rd\",\"Newton\",\"MA\",\"02458-1234\",1001\r\n"},
                      Refused{"lines_out_of_order", swapped_lines()},
                      Refused{"zip5digit_missing", with_lines({{"ZIP5DIGIT", nullptr}})},
                      Refused{"words_after_the_last_line", with_line("ZIP5DIGIT", "0 VER 403")},
                      Refused{"zip5digit_2", with_line("ZIP5DIGIT", "2")},
                      Refused{"zip5digit_65536", with_line("ZIP5DIGIT", "65536")},
                      Refused{"negative_record_count", with_line("NRECORDS", "-1")},
                      Refused{"record_count_past_32_bits", with_line("NRECORDS", "2147483648")},
                      Refused{"source_fields_0", with_line("NSRCFIELDS", "0")},
                      Refused{"source_fields_301", with_line("NSRCFIELDS", "301")},
                      Refused{"source_fields_negative", with_line("NSRCFIELDS", "-2")},
                      Refused{"field_past_the_source_fields", with_line("FIELDS", "5" + TWENTY_FOUR_NOUGHTS)},
                      Refused{"field_negative", with_line("FIELDS", "-1" + TWENTY_FOUR_NOUGHTS)},
                      Refused{"fields_too_few", with_line("FIELDS", "1 2")},
                      Refused{"position_negative", with_line("POSITION", "-5" + ELEVEN_ONES)},
                      Refused{"length_negative", with_line("LENGTH", "-3" + ELEVEN_ONES)},
                      Refused{"length_past_a_line", with_line("LENGTH", "1499" + ELEVEN_ONES)},
                      Refused{"position_past_a_record", with_line("POSITION", "17977" + ELEVEN_ONES)},
                      Refused{"running_past_a_record", with_lines({{"POSITION", "1 1 1 1 1 1 1 1 1 1 1 17976"},
                                                                    {"LENGTH", "1 1 1 1 1 1 1 1 1 1 1 2"}})},
                      Refused{"key_with_a_word", with_line("NSRCFIELDS", "many")},
                      Refused{"huge_number", with_line("NRECORDS", "99999999999999999999999")}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
