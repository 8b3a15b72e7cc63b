/*
 * Checks the conversion between code page 437 bytes and Unicode characters in both directions, the
 * encoding of a character as UTF-8, and the reading of one screen row as text. Tables of expected
 * pairs pin single values, while loops over the 256 codes check what must hold for the whole set,
 * such as a printable glyph and a way back to the code. The row tests share a fixture that starts
 * as a blank screen buffer in memory, writes codes into it and compares the text read from a row.
 */
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/terminal/console.h"

namespace {

struct GlyphCase {
    uint8_t code;
    char32_t glyph;
};

TEST(Cp437ToUnicode, GivesTheGlyphsThePcShows) {
    const GlyphCase cases[] = {
        // The single-line box the main screen is framed with.
        {0xB3, U'│'}, {0xC4, U'─'}, {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xD9, U'┘'},
        {0xC3, U'├'}, {0xC5, U'┼'}, {0xCD, U'═'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xB0, U'░'},
        // Letters: ASCII as it is, the accented ones of the code page.
        {'A', U'A'}, {'z', U'z'}, {' ', U' '}, {'~', U'~'}, {0x80, U'Ç'}, {0x81, U'ü'},
        {0x82, U'é'}, {0x8E, U'Ä'}, {0x99, U'Ö'}, {0x9A, U'Ü'}, {0xA4, U'ñ'}, {0xA5, U'Ñ'},
        {0xE1, U'ß'}, {0x9C, U'£'}, {0xE6, U'µ'}, {0xEA, U'Ω'}, {0xF8, U'°'}, {0xFD, U'²'},
        // Control codes as their symbols; 0x00 as an empty cell.
        {0x00, U' '}, {0x01, U'☺'}, {0x03, U'♥'}, {0x0D, U'♪'}, {0x1A, U'→'}, {0x1F, U'▼'},
        {0x7F, U'⌂'}, {0xFF, U'\u00A0'},
    };
    for (const GlyphCase& c : cases) {
        // The cast to int makes the message show the code as a number; a uint8_t would be streamed
        // as a character.
        EXPECT_EQ(cp437_to_unicode(c.code), c.glyph) << "code 0x" << std::hex << int(c.code);
    }
}

TEST(Cp437ToUnicode, EveryCodeIsAPrintableCharacter) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = cp437_to_unicode(static_cast<uint8_t>(code));
        // A control character here would make the terminal act instead of draw.
        EXPECT_GE(glyph, U' ') << "code " << code;
        // Excludes DEL and the control range 0x80 to 0x9F. The bound stops before 0xA0 because
        // code 0xFF shows as the no-break space U+00A0.
        EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << "code " << code;
    }
}

TEST(UnicodeToCp437, RoundTripsEveryCodeThatMapsBackUniquely) {
    std::set<char32_t> seen;
    // Starts at 1 because 0x00 and 0x20 both show as a blank, and a blank can come back as only
    // one of them.
    for (int code = 1; code < 256; ++code) {
        const char32_t glyph = cp437_to_unicode(static_cast<uint8_t>(code));
        EXPECT_TRUE(seen.insert(glyph).second) << "two codes show as U+" << std::hex << uint32_t(glyph);
        EXPECT_EQ(unicode_to_cp437(glyph), code) << "code " << code;
    }
    // 0x00 looks like a blank and comes back as one.
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(0x00)), ' ');
}

TEST(UnicodeToCp437, TypedCharactersWithoutACodeGiveZero) {
    // Zero can mean "no code" here because the blank that 0x00 shows as comes back as 0x20, not as
    // 0.
    const char32_t none[] = {U'€', U'中', U'😀', U'ł', U'\u0000', U'\u0085', U'\uFFFD'};
    for (char32_t ch : none) {
        EXPECT_EQ(unicode_to_cp437(ch), 0) << "U+" << std::hex << uint32_t(ch);
    }
}

// A code has one glyph, so the round trip above reaches only one character of each pair. The other
// needs a mapping that exists in this direction alone.
TEST(UnicodeToCp437, LookAlikesThatKeyboardsGiveMapToTheSameCode) {
    EXPECT_EQ(unicode_to_cp437(U'\u00B5'), 0xE6);  // micro sign
    EXPECT_EQ(unicode_to_cp437(U'\u03BC'), 0xE6);  // Greek mu
    EXPECT_EQ(unicode_to_cp437(U'\u00DF'), 0xE1);  // sharp s
    EXPECT_EQ(unicode_to_cp437(U'\u03B2'), 0xE1);  // Greek beta
    EXPECT_EQ(unicode_to_cp437(U'\u03A9'), 0xEA);  // omega
    EXPECT_EQ(unicode_to_cp437(U'\u2126'), 0xEA);  // ohm sign
}

struct Utf8Case {
    char32_t ch;
    std::string bytes;
};

// The table sits on the length borders: U+007F, U+07FF, U+FFFF and U+10FFFF are the last
// characters of one, two, three and four bytes. The surrogates and 0x110000 must give a count of
// 0.
TEST(Utf8Encode, EncodesEachLengthAndRefusesNonCharacters) {
    const Utf8Case cases[] = {
        {U'A', "A"},
        {U'\u007F', "\x7F"},
        {U'é', "\xC3\xA9"},
        {U'\u07FF', "\xDF\xBF"},
        {U'─', "\xE2\x94\x80"},
        {U'\uFFFF', "\xEF\xBF\xBF"},
        {U'😀', "\xF0\x9F\x98\x80"},
        {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
        {0xD800, ""},
        {0xDFFF, ""},
        {0x110000, ""},
    };
    for (const Utf8Case& c : cases) {
        std::array<char, 4> out{};
        const int count = utf8_encode(c.ch, out);
        // The string is built from the count because the encoder's four bytes may all be used,
        // which leaves no room for a terminator.
        EXPECT_EQ(std::string(out.data(), static_cast<size_t>(count)), c.bytes) << "U+" << std::hex << uint32_t(c.ch);
    }
}

class VideoRowUtf8 : public ::testing::Test {
protected:
    void SetUp() override {
        // A cell is two bytes, the character at the even offset and its attribute after it, hence
        // the step of 2.
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
    }
    // Row and column count from 1. With 80 columns, put(2, 6, ...) starts at (1 * 80 + 5) * 2 =
    // 170. Attributes stay as they were, and codes past column 80 would run on into the next row.
    void put(int row, int col, std::initializer_list<uint8_t> codes) {
        size_t at = (static_cast<size_t>(row - 1) * SCREEN_COLS + static_cast<size_t>(col - 1)) * 2;
        for (uint8_t code : codes) {
            cells[at] = code;
            at += 2;
        }
    }
    std::array<uint8_t, VIDEO_BUFFER_SIZE> cells{};
};

TEST_F(VideoRowUtf8, GivesTheRowInUtf8WithoutTrailingBlanks) {
    put(2, 6, {'F', 'o', 'r', ' ', 0x82, ' ', 0xDA, 0xC4, 0xBF});
    // Only the right end is trimmed: the five blanks before column 6 and those between the words
    // stay.
    EXPECT_EQ(video_row_utf8(cells.data(), 2), "     For é ┌─┐");
    // Empty cells (0x00) and no-break blanks at the end are blanks too.
    put(3, 1, {'x', 0x00, 0xFF, 0x00});
    EXPECT_EQ(video_row_utf8(cells.data(), 3), "x");
    EXPECT_EQ(video_row_utf8(cells.data(), 1), "");
}

// Row 25, column 80 is the cell at offset (24 * 80 + 79) * 2 = 3998, so an error of one in row or
// column would lose a mark or show a wrong one.
TEST_F(VideoRowUtf8, ReadsTheWholeWidthOfFirstAndLastRow) {
    put(1, 80, {'!'});
    put(25, 1, {'<'});
    put(25, 80, {'>'});
    EXPECT_EQ(video_row_utf8(cells.data(), 1), std::string(79, ' ') + "!");
    EXPECT_EQ(video_row_utf8(cells.data(), 25), "<" + std::string(78, ' ') + ">");
}

TEST_F(VideoRowUtf8, RowsOutsideTheScreenAreEmpty) {
    // The first and last rows get a letter so that a row number clamped to the nearest valid one
    // would return text and fail.
    put(1, 1, {'a'});
    put(25, 1, {'z'});
    EXPECT_EQ(video_row_utf8(cells.data(), 0), "");
    EXPECT_EQ(video_row_utf8(cells.data(), 26), "");
    EXPECT_EQ(video_row_utf8(cells.data(), -1), "");
}

}  // namespace
