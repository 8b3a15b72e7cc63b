/*
 * Checks the text helpers that squeeze blanks, copy fixed-width fields, recognise numeric text,
 * format a long and escape a name for printing. The first three are mostly table-driven: a struct
 * pairs an input with its result, an empty fixture carries it, and the instantiation below each
 * test body supplies the rows. The last two loop over tables of their own. Most helpers write into
 * memory the caller owns, so the tests size, fill and terminate the buffers themselves.
 */
#include "text/ascii_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct SqueezeCase {
    std::string text;
    std::string squeezed;
};

class SqueezeBlanks : public testing::TestWithParam<SqueezeCase> {};

TEST_P(SqueezeBlanks, LeavesSingleBlanksBetweenWords) {
    const SqueezeCase& c = GetParam();
    // The squeeze works in place, so it gets a writable copy; the added terminator also gives an
    // empty text one byte to point at.
    std::vector<char> buffer(c.text.begin(), c.text.end());
    buffer.push_back('\0');
    squeeze_blanks(buffer.data());
    EXPECT_EQ(std::string(buffer.data()), c.squeezed) << '\'' << c.text << '\'';
}

// Blanks at either end vanish and an inner run shrinks to one, so "  a   b  " becomes "a b" and a
// text of blanks alone becomes empty.
INSTANTIATE_TEST_SUITE_P(
    TextOps, SqueezeBlanks,
    testing::Values(SqueezeCase{"  a   b  ", "a b"}, SqueezeCase{"   ", ""}, SqueezeCase{" ", ""},
                    SqueezeCase{"", ""}, SqueezeCase{"a", "a"}, SqueezeCase{"ab cd", "ab cd"},
                    SqueezeCase{" a", "a"}, SqueezeCase{"a ", "a"},
                    SqueezeCase{"a  b   c    d", "a b c d"},
                    SqueezeCase{"c:\\lists\\  members.txt  ", "c:\\lists\\ members.txt"},
                    // Only 0x20 is a blank.
                    SqueezeCase{"a\t\tb", "a\t\tb"}, SqueezeCase{"\t a \t", "\t a \t"}));

struct FixedCase {
    std::string source;
    // Counts characters without the terminator; the source may be shorter or longer.
    size_t width;
    std::string field;
};

class CopyFixedField : public testing::TestWithParam<FixedCase> {};

TEST_P(CopyFixedField, TakesTheFieldWithoutTrailingBlanks) {
    const FixedCase& c = GetParam();
    // One byte more than the width, for the terminator; the 'Z' filling exposes any byte the copy
    // leaves unwritten.
    std::vector<char> dest(c.width + 1, 'Z');
    copy_fixed_field(dest.data(), c.source.c_str(), c.width);
    EXPECT_EQ(std::string(dest.data()), c.field) << '\'' << c.source << "' width " << c.width;
    // What follows the text is terminators, as far as the width goes.
    for (size_t i = c.field.size(); i <= c.width; ++i) {
        // For "AB   " at width 5, bytes 2 to 5 must all be zero, the last being the terminator's
        // place.
        EXPECT_EQ(dest[i], '\0') << "byte " << i;
    }
}

// "AB CD  XYZ" at width 7 takes "AB CD  " and drops the two trailing blanks, while leading and
// inner blanks stay.
INSTANTIATE_TEST_SUITE_P(TextOps, CopyFixedField,
                         testing::Values(FixedCase{"AB   ", 5, "AB"}, FixedCase{"     ", 5, ""},
                                         FixedCase{" AB  ", 5, " AB"},
                                         FixedCase{"ABCDEFG", 3, "ABC"},
                                         FixedCase{"AB CD  XYZ", 7, "AB CD"},
                                         FixedCase{"ABC", 0, ""}, FixedCase{"A", 1, "A"},
                                         // A record that ends early ends the field.
                                         FixedCase{"AB", 6, "AB"}, FixedCase{"AB ", 6, "AB"}));

TEST(TextOps, CopyFixedFieldFromTheMiddleOfARecord) {
    const char record[] = "JOHN      SMITH     12 OAK ST";
    char first[11];
    char last[11];
    copy_fixed_field(first, record, 10);
    // Neither field has a terminator of its own in the record, so the width alone must end the
    // first one before SMITH.
    copy_fixed_field(last, record + 10, 10);
    EXPECT_STREQ(first, "JOHN");
    EXPECT_STREQ(last, "SMITH");
}

struct NumericCase {
    std::string text;
    bool numeric;
};

class IsNumericText : public testing::TestWithParam<NumericCase> {};

TEST_P(IsNumericText, DigitsAndPointsOnly) {
    const NumericCase& c = GetParam();
    EXPECT_EQ(is_numeric_text(c.text.c_str()), c.numeric) << '\'' << c.text << '\'';
}

// This is a test of characters, not of a valid number: points may stand alone or repeat. '/' and
// ':' are the ASCII neighbours of '0' and '9', which catch a range that is one too wide.
INSTANTIATE_TEST_SUITE_P(TextOps, IsNumericText,
                         testing::Values(NumericCase{"12.50", true}, NumericCase{".", true},
                                         NumericCase{"..", true}, NumericCase{"0", true},
                                         NumericCase{"0123456789", true}, NumericCase{"", false},
                                         NumericCase{"-5", false}, NumericCase{"5 ", false},
                                         NumericCase{" 5", false}, NumericCase{"1,000", false},
                                         NumericCase{"12a", false}, NumericCase{"+1", false},
                                         NumericCase{"/", false}, NumericCase{":", false}));

}  // namespace

TEST(FormatLong, WritesWhatPrintfWrites) {
    // LONG_MIN matters because its negation does not fit in a long; 9 and 10 straddle a change in
    // digit count.
    const long values[] = {0, 5, -5, 9, 10, 57, 1234567, 12345678, -1234567, 2147483647L, LONG_MAX, LONG_MIN};
    for (const long value : values) {
        // The width is a minimum: at 3, 5 gets two leading blanks, but 1234567 keeps all seven
        // digits.
        for (const int width : {0, 1, 3, 7, 20}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%*ld", width, value);
            char got[64];
            const size_t length = format_long(got, value, width);
            EXPECT_STREQ(got, expected) << value << " in " << width;
            EXPECT_EQ(length, std::strlen(expected));
        }
    }
}

// What the program prints of a name: nothing of it drives a terminal or
// begins a line; letters of UTF-8 stay.
TEST(PrintableText, ControlsDelAndBytesThatAreNoUtf8AreEscaped) {
    struct Case {
        std::string name;
        std::string printed;
    };
    // Control bytes become C letter escapes or three octal digits (ESC is \033), invalid UTF-8
    // becomes \x and two hex digits. Some literals are split because a hex escape would otherwise
    // swallow the "2" that follows.
    const Case cases[] = {
        {"plain.txt", "plain.txt"},
        {"x\x1b]0;title\ay.txt", "x\\033]0;title\\ay.txt"},
        {"z\nNCOA INPUT file f: 9\nq.txt", "z\\nNCOA INPUT file f: 9\\nq.txt"},
        {"a\tb\rc\bd\fe\vf", "a\\tb\\rc\\bd\\fe\\vf"},
        {"del\x7f", "del\\177"},
        {"csi\x9b" "2J", "csi\\x9b2J"},                    // a byte alone: no UTF-8
        {"c1 \xc2\x9b" "2J", "c1 \\xc2\\x9b2J"},          // CSI as a UTF-8 character
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa8"},
        {"cp1252 caf\xe9", "cp1252 caf\\xe9"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {std::string("nul\0", 4), "nul\\000"},
    };
    for (const Case& c : cases) {
        const std::string printed = printable_text(c.name);
        EXPECT_EQ(printed, c.printed) << c.printed;
        for (const char ch : printed) {
            // Where char is signed, the bytes of é would be negative and fail the comparison with
            // 0x20.
            const auto byte = static_cast<unsigned char>(ch);
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << c.printed;
        }
    }
}
