/*
 * Checks layout lines in both directions: a key with its numbers becomes a line of text, and a
 * keyword is looked up to give its key back. The line_of helper turns the buffer into a string, so
 * the tests compare whole lines with their line feed. A line too long for its buffer and an
 * unknown word are ordinary results here, not errors.
 */
#include "job/layout_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string line_of(LayoutKey key, const int32_t* values) {
    char out[LAYOUT_LINE_SIZE];
    // No count is passed, so values must hold as many numbers as the key's line shows: 25 for
    // FIELDS, 12 for POSITION.
    const size_t length = format_layout_line(out, sizeof out, key, values);
    return std::string(out, length);
}

TEST(LayoutFormat, EveryLineIsTheKeywordInTenColumnsAndItsNumbers) {
    const int32_t ver[] = {403};
    const int32_t five[] = {5};
    const int32_t many[] = {12345};
    const int32_t fields[25] = {0, 0, 0, 1, 0, 0, 2, 0, 3, 4, 5};
    const int32_t positions[12] = {0, 0, 0, 1, 0, 0, 21, 0, 51, 66, 68, 0};
    const int32_t one[] = {1};
    // A 16-bit reader takes every value but NRECORDS's as a 16-bit number.
    const int32_t wide[] = {70000};
    EXPECT_EQ(line_of(LAYOUT_VER, ver), "VER        403\n");
    EXPECT_EQ(line_of(LAYOUT_NRECORDS, five), "NRECORDS     5\n");
    EXPECT_EQ(line_of(LAYOUT_NRECORDS, many), "NRECORDS   12345\n");
    EXPECT_EQ(line_of(LAYOUT_NRECORDS, wide), "NRECORDS   70000\n");
    EXPECT_EQ(line_of(LAYOUT_NSRCFIELDS, five), "NSRCFIELDS   5\n");
    // 70000 - 65536 = 4464: the value wraps to 16 bits here, while the NRECORDS line keeps 70000.
    EXPECT_EQ(line_of(LAYOUT_NSRCFIELDS, wide), "NSRCFIELDS 4464\n");
    EXPECT_EQ(line_of(LAYOUT_FIELDS, fields),
              "FIELDS       0   0   0   1   0   0   2   0   3   4   5   0   0   0   0   0   0   0   0   0   0   0   0"
              "   0   0\n");
    EXPECT_EQ(line_of(LAYOUT_POSITION, positions), "POSITION     0   0   0   1   0   0  21   0  51  66  68   0\n");
    EXPECT_EQ(line_of(LAYOUT_LENGTH, positions), "LENGTH       0   0   0   1   0   0  21   0  51  66  68   0\n");
    EXPECT_EQ(line_of(LAYOUT_ZIP5DIGIT, one), "ZIP5DIGIT    1\n");
}

TEST(LayoutFormat, ALineThatDoesNotFitGivesNothing) {
    const int32_t fields[25] = {};
    char out[40];
    // The line needs 10 + 25 * 4 + 1 = 111 bytes, so 40 cannot hold it.
    EXPECT_EQ(format_layout_line(out, sizeof out, LAYOUT_FIELDS, fields), 0u);
}

TEST(LayoutFormat, KeywordsAreFoundCaseSensitively) {
    for (const LayoutLine& line : LAYOUT_LINES) EXPECT_EQ(layout_key_of(line.keyword), line.key) << line.keyword;
    // A part of a keyword or a longer word is no match either; LAYOUT_KEY_COUNT stands for "none".
    for (const char* word : {"fields", "FIELD", "", "NRECORDSX", "403"}) {
        EXPECT_EQ(layout_key_of(word), LAYOUT_KEY_COUNT) << word;
    }
}

}  // namespace
