#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "job/job.h"
#include "platform/files/files.h"
#include "receive/receive_fixtures.h"
#include "receive/receive_screen.h"
#include "receive/reading_job.h"
#include "support/headless.h"

namespace {

using receive_fixtures::Layout;

struct Reader {
    Headless h;
    ReceiveJob receive{};
    std::unique_ptr<JobRecord> record = std::make_unique<JobRecord>();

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
    ASSERT_EQ(r.read(written), LayoutRead::read);
    EXPECT_EQ(r.receive.record_count, 10);
    EXPECT_EQ(r.record->source_field_count, 10);
    const int16_t fields[26] = {0, 1, 2, 0, 3, 0, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t role = 1; role <= ROLE_COUNT; ++role) EXPECT_EQ(r.receive.field_map[role], fields[role]) << role;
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
    for (int32_t role = 1; role <= ROLE_COUNT; ++role) layout.role(role, 300 - role);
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

TEST(ReadLayoutFile, PassesOverOtherWordsAndKeepsWhatMissingKeysLeave) {
    Reader r;
    r.preset();
    ASSERT_EQ(r.read("VER 403\nHELLO 5 world\nnrecords 8\nNRECORDS 7 ZIP5DIGIT 0\r\nFIELDS 4 5 6 LENGTH 9\n"),
              LayoutRead::read);
    EXPECT_EQ(r.receive.record_count, 7);
    EXPECT_EQ(r.receive.zip5_only, 0);
    // A list stops at the first word that is not a number.
    EXPECT_EQ(r.receive.field_map[1], 4);
    EXPECT_EQ(r.receive.field_map[3], 6);
    EXPECT_EQ(r.receive.field_map[4], 4);
    EXPECT_EQ(r.record->length[1], 9);
    EXPECT_EQ(r.record->length[2], 3);
    EXPECT_EQ(r.record->source_field_count, 26);
    EXPECT_EQ(r.record->position[5], 50);
}

TEST(ReadLayoutFile, AnEmptyFileChangesNothing) {
    Reader r;
    r.preset();
    EXPECT_EQ(r.read(""), LayoutRead::read);
    r.expect_preset();
}

TEST(ReadLayoutFile, AnyZip5DigitButZeroIsFiveDigits) {
    Reader r;
    ASSERT_EQ(r.read("ZIP5DIGIT 65536\n"), LayoutRead::read);
    EXPECT_EQ(r.receive.zip5_only, 1);
}

struct Refused {
    const char* name;
    std::string text;
};

class NotValid : public ::testing::TestWithParam<Refused> {};

TEST_P(NotValid, IsRefusedWhole) {
    Reader r;
    r.preset();
    // A good value before the bad one is not taken either.
    EXPECT_EQ(r.read("NRECORDS 9 NSRCFIELDS 4 FIELDS 1 2\n" + GetParam().text), LayoutRead::not_valid);
    r.expect_preset();
}

const std::string ELEVEN_ONES = " 1 1 1 1 1 1 1 1 1 1 1";

INSTANTIATE_TEST_SUITE_P(
    ReadLayoutFile, NotValid,
    ::testing::Values(Refused{"negative_record_count", "NRECORDS -1"},
                      Refused{"record_count_past_32_bits", "NRECORDS 2147483648"},
                      Refused{"source_fields_301", "NSRCFIELDS 301"},
                      Refused{"source_fields_negative", "NSRCFIELDS -2"},
                      Refused{"field_301", "FIELDS 1 2 3 301"},
                      Refused{"field_negative", "FIELDS -1"},
                      Refused{"position_negative", "POSITION -5"},
                      Refused{"length_negative", "LENGTH 4 -3"},
                      Refused{"length_past_a_line", "LENGTH 1499"},
                      Refused{"position_past_a_record", "POSITION 17977"},
                      Refused{"running_past_a_record", "POSITION" + ELEVEN_ONES + " 17976 LENGTH" + ELEVEN_ONES + " 2"},
                      Refused{"key_without_a_number", "NRECORDS"},
                      Refused{"key_with_a_word", "NSRCFIELDS many"},
                      Refused{"huge_number", "FIELDS 99999999999999999999999"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(ReadLayoutFile, ALastRoleAtTheRecordsEndIsTaken) {
    Reader r;
    ASSERT_EQ(r.read("POSITION" + ELEVEN_ONES + " 17976 LENGTH" + ELEVEN_ONES + " 1\n"), LayoutRead::read);
    EXPECT_EQ(r.record->position[12], 17976);
    EXPECT_EQ(r.record->length[12], 1);
}

}  // namespace
