/*
 * Checks how one line of NCOA output becomes a fixed record of 470 columns and how fields are
 * taken from it and put into it. record_line builds a line with text at given columns,
 * load_ncoa_output_record turns it into a record, and the helper field reads a field back through
 * take_ncoa_field. The field table itself is checked for overlaps, and the loader is given short,
 * long and binary lines, with and without a line feed.
 */
#include "job/ncoa_output_record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A record line of 470 columns: blanks, with text placed at 1-based columns.
std::string record_line(std::initializer_list<std::pair<int, std::string>> texts) {
    // Later texts overwrite earlier ones where they meet. A text running past column 470 would
    // lengthen the line, since replace puts in the whole text.
    std::string line(NCOA_OUTPUT_RECORD_LENGTH, ' ');
    for (const auto& [column, text] : texts) line.replace(static_cast<size_t>(column - 1), text.size(), text);
    return line;
}

// The buffer has room for the longest field and its NUL. Comparing the returned length with that
// of the C string shows that the two agree and that no NUL lies inside the field.
std::string field(const NcoaOutputRecord& record, NcoaField which) {
    char text[NCOA_FIELD_TEXT_MAX + 1];
    const size_t length = take_ncoa_field(record, which, text);
    EXPECT_EQ(std::string(text).size(), length);
    return text;
}

TEST(NcoaOutputFields, LieInsideTheRecordWithoutOverlapping) {
    // Every column belongs to at most one field, but for the Nixie footnotes,
    // which begin at the Nixie flag.
    std::string owner(NCOA_OUTPUT_RECORD_LENGTH, '.');
    // Marks each column a field covers with an x; a column already marked means two fields claim
    // it. Positions are 1-based, hence the c - 1.
    for (const NcoaFieldEntry& entry : NCOA_OUTPUT_FIELDS) {
        if (entry.field == NCOA_NIXIE_FOOTNOTES) continue;
        for (int c = entry.position; c < entry.position + entry.width; ++c) {
            EXPECT_EQ(owner[static_cast<size_t>(c - 1)], '.') << entry.name << " at " << c;
            owner[static_cast<size_t>(c - 1)] = 'x';
        }
    }
    // Looking entries up by field value relies on the table standing in the order of those values.
    EXPECT_EQ(NCOA_OUTPUT_FIELDS[NCOA_NIXIE_FOOTNOTES].position, NCOA_OUTPUT_FIELDS[NCOA_NIXIE_FLAG].position);
    // The columns that are not read.
    EXPECT_EQ(owner.substr(340, 10), std::string(10, '.'));
    // Offset 435 is column 436, so this gap runs to column 443, just before the Nixie flag.
    EXPECT_EQ(owner.substr(435, 8), std::string(8, '.'));
}

TEST(NcoaOutputRecord, FieldsAreTakenWithoutTheirTrailingBlanks) {
    NcoaOutputRecord record{};
    // The text at 201 is 15 long and reaches column 215, where the city then overwrites its H. The
    // state in columns 213 and 214 is therefore 4N.
    load_ncoa_output_record(record, record_line({{1, "Smith     12 Oak"},
                                                 {201, "0123456780014NH"},
                                                 {215, "STANDARDIZED CITY"},
                                                 {338, "2 1"},
                                                 {351, "FM9101"},
                                                 {420, "987654321005"},
                                                 {444, " B   F       N     T"}}) +
                                        "\n");
    EXPECT_EQ(field(record, NCOA_INPUT_ECHO), "Smith     12 Oak");
    EXPECT_EQ(field(record, NCOA_STD_ZIP), "01234");
    EXPECT_EQ(field(record, NCOA_STD_ZIP4), "5678");
    EXPECT_EQ(field(record, NCOA_STD_DELIVERY_POINT), "00");
    EXPECT_EQ(field(record, NCOA_STD_CHECK_DIGIT), "1");
    EXPECT_EQ(field(record, NCOA_STD_STATE), "4N");
    EXPECT_EQ(field(record, NCOA_STD_CITY), "STANDARDIZED CITY");
    EXPECT_EQ(field(record, NCOA_ZIP_CODE_FLAG), "2");
    // The blank between the 2 and the 1 at column 339: a blank field comes back as an empty
    // string.
    EXPECT_EQ(field(record, NCOA_APARTMENT_INDICATOR), "");
    EXPECT_EQ(field(record, NCOA_RRHC_INDICATOR), "1");
    EXPECT_EQ(field(record, NCOA_MOVE_TYPE), "F");
    EXPECT_EQ(field(record, NCOA_DELIVERABILITY_CODE), "M");
    EXPECT_EQ(field(record, NCOA_MOVE_EFFECTIVE_DATE), "9101");
    EXPECT_EQ(field(record, NCOA_NEW_ZIP), "98765");
    EXPECT_EQ(field(record, NCOA_NEW_ZIP4), "4321");
    EXPECT_EQ(field(record, NCOA_NEW_CHECK_DIGIT), "5");
    // Blanks are dropped at the end only. The leading one at column 444 stays, which keeps B in
    // its own column, 445.
    EXPECT_EQ(field(record, NCOA_NIXIE_FLAG), " B");
    EXPECT_EQ(field(record, NCOA_NIXIE_FOOTNOTES), " B   F       N     T");
    EXPECT_EQ(ncoa_column(record, 445), 'B');
    // Columns just outside 1 to 470 give a blank.
    EXPECT_EQ(ncoa_column(record, 0), ' ');
    EXPECT_EQ(ncoa_column(record, 471), ' ');
}

TEST(NcoaOutputRecord, ShortBinaryAndLongLinesReadSafely) {
    struct Case {
        const char* name;
        std::string line;
        std::string echo;
        std::string code;
    };
    std::string with_nul = record_line({{1, "Smith"}, {352, "M"}});
    // Index 2 is column 3, so the i and the t of Smith are replaced. The M at column 352 must
    // still be found, which fails if the line is treated as ending at the NUL.
    with_nul[2] = '\0';
    with_nul[3] = '\t';
    const Case cases[] = {
        // Past the end of a short line every column is blank.
        {"short", "Smith", "Smith", ""},
        {"empty", "", "", ""},
        {"line feed ends it", std::string("Jones\n"), "Jones", ""},
        {"control bytes read as blanks", with_nul, "Sm  h", "M"},
        {"longer than the record", record_line({{1, "Lee"}, {352, "K"}}) + std::string(100, 'z'), "Lee", "K"},
        {"bytes above 0x7E", std::string("\xC9lise"), " lise", ""},
    };
    for (const Case& c : cases) {
        NcoaOutputRecord record{};
        // A column the loader left unwritten would show as #.
        record.text.fill('#');
        load_ncoa_output_record(record, c.line);
        EXPECT_EQ(record.text[NCOA_OUTPUT_RECORD_LENGTH], '\0') << c.name;
        // A length of 470 means that no NUL stands before the closing one.
        EXPECT_EQ(std::string(record.text.data()).size(), static_cast<size_t>(NCOA_OUTPUT_RECORD_LENGTH)) << c.name;
        EXPECT_EQ(field(record, NCOA_INPUT_ECHO), c.echo) << c.name;
        EXPECT_EQ(field(record, NCOA_DELIVERABILITY_CODE), c.code) << c.name;
    }
}

TEST(NcoaOutputRecord, TheLineFeedAtTheEndOfALineAsReadIsNoColumn) {
    // Lines as the file layer gives them: a line feed, if any, is the last byte.
    const std::string full = record_line({{1, "Smith"}, {352, "M"}});
    // The lengths lie around the record's end: after 469 columns the line feed falls on column 470
    // and must read as a blank, while after 470 or 471 it lies beyond the record.
    const std::string lines[] = {"", "Jones", full, full.substr(0, 469), full + "z", std::string("\xC9lise\t")};
    for (const std::string& line : lines) {
        NcoaOutputRecord without{};
        NcoaOutputRecord with{};
        with.text.fill('#');
        load_ncoa_output_record(without, line);
        load_ncoa_output_record(with, line + "\n");
        EXPECT_EQ(std::string(with.text.data(), with.text.size()), std::string(without.text.data(), without.text.size()))
            << "line of " << line.size();
    }
}

TEST(NcoaOutputRecord, PutWritesInsideTheFieldOnly) {
    std::string record(NCOA_OUTPUT_RECORD_LENGTH, '.');
    put_ncoa_field(record.data(), NCOA_STD_ZIP, "01234");
    put_ncoa_field(record.data(), NCOA_STD_STATE, "NHX");  // cut to its two columns
    put_ncoa_field(record.data(), NCOA_NEW_CITY, "AB");    // not padded
    // Takes in one column on each side of the ZIP at 201 to 205; the dots there show that
    // neighbours were not touched.
    EXPECT_EQ(record.substr(199, 7), ".01234.");
    EXPECT_EQ(record.substr(211, 4), ".NH.");
    EXPECT_EQ(record.substr(403, 5), ".AB..");
}

}  // namespace
