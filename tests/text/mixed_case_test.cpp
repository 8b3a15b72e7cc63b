#include "text/mixed_case.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct CaseCase {
    std::string input;
    std::string result;
};

// The text in a heap block of exactly its size, so that the sanitizer build
// sees any read or write outside it.
std::string converted(const std::string& input) {
    auto text = std::make_unique<char[]>(input.size() + 1);
    std::memcpy(text.get(), input.c_str(), input.size() + 1);
    to_mixed_case(text.get());
    return std::string(text.get(), input.size());
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// What must hold for any text: the length stays, only the case of ASCII
// letters changes, the terminator stays, and converting again changes nothing
// (the result depends only on the lower-case text).
void expect_case_only(const std::string& input) {
    auto text = std::make_unique<char[]>(input.size() + 1);
    std::memcpy(text.get(), input.c_str(), input.size() + 1);
    to_mixed_case(text.get());
    ASSERT_EQ(text[input.size()], '\0');
    ASSERT_EQ(std::strlen(text.get()), input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(lower(text[i]), lower(input[i])) << "byte " << i;
    }
    const std::string once(text.get(), input.size());
    ASSERT_EQ(converted(once), once);
}

const CaseCase TABLE[] = {
    {"123 MAIN ST", "123 Main St"},
    {"5TH AVE", "5th Ave"},
    {"21ST ST NW", "21st St NW"},
    {"1402 SE 2ND ST", "1402 SE 2nd St"},
    {"12B ELM ST", "12B Elm St"},
    {"#4C", "#4C"},
    {"APT 3", "Apt 3"},
    {"PO BOX 1120", "PO Box 1120"},
    {"RR 2 BOX 10", "RR 2 Box 10"},
    {"HC 61 BOX 7", "HC 61 Box 7"},
    {"HCR 1", "HCR 1"},
    {"US HWY 1", "US Hwy 1"},
    {"C/O SMITH", "C/O Smith"},
    {"APO NEW YORK", "APO New York"},
    {"MCDONALD RD", "McDonald Rd"},
    {"MACARTHUR BLVD", "MacArthur Blvd"},
    {"MACK ST", "MacK St"},
    {"MACK", "Mack"},
    {"O'HARE DR", "O'Hare Dr"},
    {"WINSTON-SALEM", "Winston-Salem"},
    {"SMITH-JONES-BROWN", "Smith-Jones-brown"},
    {"J.R. SMITH", "J.R. Smith"},
    {"ST PAUL", "St Paul"},
    {"N MAIN ST", "N Main St"},
    {"NEW YORK", "New York"},
    {"SMITH AND JONES", "Smith and Jones"},
    {"TOM AND", "Tom And"},
    {"ANDREWS", "Andrews"},
    {"10-12 OAK ST", "10-12 Oak St"},
    // The notes under the table.
    {"", ""},
    {"a", "A"},
    {"Q", "Q"},
    {"1234", "1234"},
    {"MAIN  ST", "Main  st"},
    {" MAIN ST", " main St"},
    // Rules met at the edges of the text and of their length tests.
    {"MC", "Mc"},
    {"MCD", "Mcd"},
    {"MCDO", "McDo"},
    {"MAC", "Mac"},
    {"MACHINE", "MacHine"},
    {"MACK A", "MacK A"},
    {"O'", "O'"},
    {"O' NEIL", "O' Neil"},
    {"NE", "NE"},
    {"SW 5TH", "SW 5th"},
    {"SEW", "Sew"},
    {"PO", "Po"},
    {"HCR", "Hcr"},
    {"C/O", "C/o"},
    {"4TH", "4th"},
    {"4T", "4T"},
    {"1ST AND MAIN", "1st and Main"},
    {"PARK AND ", "Park and "},
    {"A-", "A-"},
    {"-A", "-A"},
    {"A.B.", "A.B."},
    {"A.B", "A.b"},
    {"12 ", "12 "},
    {"ELM ", "Elm "},
    {"\xC9LAN ST", "\xC9lan St"},
    {"\tMAIN ST", "\tmain St"},
};

class MixedCase : public testing::TestWithParam<CaseCase> {};

TEST_P(MixedCase, ConvertsAsAddressesAreWritten) {
    const CaseCase& c = GetParam();
    EXPECT_EQ(converted(c.input), c.result) << c.input;
}

INSTANTIATE_TEST_SUITE_P(ToMixedCase, MixedCase, testing::ValuesIn(TABLE));

TEST(ToMixedCase, EveryPrefixOfTheTableKeepsItsLength) {
    for (const CaseCase& c : TABLE) {
        for (size_t n = 0; n <= c.input.size(); ++n) {
            SCOPED_TRACE(c.input.substr(0, n));
            expect_case_only(c.input.substr(0, n));
        }
    }
}

TEST(ToMixedCase, RandomBytesKeepTheirLength) {
    std::mt19937 random(20240603);
    // Mostly the bytes the rules look at, so that the rules are reached often.
    const std::string interesting = "acdehmnoprstuwACDEHMNOPRSTUW0123456789#-.'/ \t";
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> any_byte(1, 255);
    std::uniform_int_distribution<size_t> pick(0, interesting.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string text(static_cast<size_t>(length(random)), ' ');
        for (char& c : text) {
            c = round % 2 ? static_cast<char>(any_byte(random)) : interesting[pick(random)];
        }
        SCOPED_TRACE(text);
        expect_case_only(text);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(ToMixedCase, NullIsLeftAlone) { to_mixed_case(nullptr); }

}  // namespace

// ---------------------------------------------------------------------------
// In the line's own encoding.

namespace {

const LineEncoding ENCODINGS[] = {LineEncoding::ascii, LineEncoding::utf8, LineEncoding::cp1252};

const char* name_of(LineEncoding encoding) {
    switch (encoding) {
        case LineEncoding::ascii:
            return "ascii";
        case LineEncoding::utf8:
            return "utf8";
        case LineEncoding::cp1252:
            return "cp1252";
    }
    return "?";
}

// Exactly the text's bytes, without a terminator: the sanitizer build sees
// any access past them.
std::string converted_in(const std::string& input, LineEncoding encoding) {
    auto text = std::make_unique<char[]>(input.size());
    if (!input.empty()) std::memcpy(text.get(), input.data(), input.size());
    to_mixed_case(text.get(), input.size(), encoding);
    return std::string(text.get(), input.size());
}

// Today's function on a text of known length.
std::string converted_bytes(const std::string& input) {
    auto text = std::make_unique<char[]>(input.size() + 1);
    std::memcpy(text.get(), input.data(), input.size());
    text[input.size()] = '\0';
    to_mixed_case(text.get(), input.size());
    return std::string(text.get(), input.size());
}

bool is_ascii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

struct EncodedCase {
    std::string input;
    LineEncoding encoding;
    std::string result;
};

const EncodedCase ENCODED_TABLE[] = {
    {"M\xC3\x9C" "NCHEN", LineEncoding::utf8, "M\xC3\xBC" "nchen"},  // MÜNCHEN
    {"M\xDC" "NCHEN", LineEncoding::cp1252, "M\xFC" "nchen"},
    {"\xC3\x85" "LESUND", LineEncoding::utf8, "\xC3\x85" "lesund"},  // ÅLESUND
    {"\xC5" "LESUND", LineEncoding::cp1252, "\xC5" "lesund"},
    {"O'BRIEN-M\xC3\x9C" "LLER", LineEncoding::utf8, "O'Brien-M\xC3\xBC" "ller"},
    {"O'BRIEN-M\xDC" "LLER", LineEncoding::cp1252, "O'Brien-M\xFC" "ller"},
    {"12B \xC3\x89" "LM ST", LineEncoding::utf8, "12B \xC3\x89" "lm St"},  // 12B ÉLM ST
    {"12B \xC9" "LM ST", LineEncoding::cp1252, "12B \xC9" "lm St"},
    // A letter above ASCII begins a word, and follows a hyphen, O', Mc and
    // Mac like any other letter.
    {"\xC3\xA9" "COLE-\xC3\xA9L\xC3\x89MENTAIRE", LineEncoding::utf8, "\xC3\x89" "cole-\xC3\x89l\xC3\xA9mentaire"},
    {"\xE9" "COLE-\xE9L\xC9MENTAIRE", LineEncoding::cp1252, "\xC9" "cole-\xC9l\xE9mentaire"},
    {"O'\xC3\xA9LAN", LineEncoding::utf8, "O'\xC3\x89lan"},
    {"O'\xE9LAN", LineEncoding::cp1252, "O'\xC9lan"},
    {"MC\xC3\xA9LROY", LineEncoding::utf8, "Mc\xC3\x89lroy"},
    {"MAC\xC3\xA9LROY", LineEncoding::utf8, "Mac\xC3\x89lroy"},
    {"\x8A" "KODA", LineEncoding::cp1252, "\x8A" "koda"},  // ŠKODA
    {"\x9A" "KODA", LineEncoding::cp1252, "\x8A" "koda"},
    {"\xFF" "VES \x9F" "VES", LineEncoding::cp1252, "\x9F" "ves \x9F" "ves"},  // ÿves Ÿves
    {"\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91", LineEncoding::utf8, "\xCE\x91\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xB1"},  // ΑΘΗΝΑ
    {"\xE1\xBB\x84" "\xE1\xBB\x84", LineEncoding::utf8, "\xE1\xBB\x84" "\xE1\xBB\x85"},  // ỄỄ
    // Positions and lengths count characters: initials of two-byte letters,
    // and Mc before a word of three characters in four bytes.
    {"\xC3\x89.\xC3\x89. SMITH", LineEncoding::utf8, "\xC3\x89.\xC3\x89. Smith"},
    {"MC\xC3\x89", LineEncoding::utf8, "Mc\xC3\xA9"},
    {"MC\xC3\x89" "D", LineEncoding::utf8, "Mc\xC3\x89" "d"},
    // ß, ẞ and İ cannot change in place: they stay, but are letters, so the
    // letter after a house number is the ß and not the A after it.
    {"STRA\xC3\x9F" "E", LineEncoding::utf8, "Stra\xC3\x9F" "e"},
    {"STRA\xDF" "E", LineEncoding::cp1252, "Stra\xDF" "e"},
    {"GRO\xE1\xBA\x9E", LineEncoding::utf8, "Gro\xE1\xBA\x9E"},
    {"\xC4\xB0STANBUL", LineEncoding::utf8, "\xC4\xB0stanbul"},
    {"12\xC3\x9F" "A", LineEncoding::utf8, "12\xC3\x9F" "a"},
    {"12\xDF" "A", LineEncoding::cp1252, "12\xDF" "a"},
    // Other characters above ASCII are neither letters nor blanks.
    {"MAIN\xE2\x80\x99S", LineEncoding::utf8, "Main\xE2\x80\x99s"},
    {"MAIN\x92S", LineEncoding::cp1252, "Main\x92s"},
    {"ELM\xC2\xA0ST", LineEncoding::utf8, "Elm\xC2\xA0st"},
    {"12\xC2\xBD" "B", LineEncoding::utf8, "12\xC2\xBD" "B"},
    {"MU\xCC\x88NCHEN", LineEncoding::utf8, "Mu\xCC\x88nchen"},  // ü as u and a combining mark
    {"\x81" "ABC \x8D", LineEncoding::cp1252, "\x81" "abc \x8D"},
    // Broken UTF-8 stays as it is.
    {"\xC3" "ABC \xC3\x89" "LM", LineEncoding::utf8, "\xC3" "abc \xC3\x89" "lm"},
};

void PrintTo(const EncodedCase& c, std::ostream* out) { *out << testing::PrintToString(c.input) << " as " << name_of(c.encoding); }

class MixedCaseEncoded : public testing::TestWithParam<EncodedCase> {};

TEST_P(MixedCaseEncoded, ConvertsInTheLinesOwnBytes) {
    const EncodedCase& c = GetParam();
    EXPECT_EQ(converted_in(c.input, c.encoding), c.result) << c.input << " as " << name_of(c.encoding);
}

INSTANTIATE_TEST_SUITE_P(ToMixedCaseEncoded, MixedCaseEncoded, testing::ValuesIn(ENCODED_TABLE));

TEST(ToMixedCaseEncoded, AsciiStaysOnTheBytePathAndItsRules) {
    // Today's function on the same bytes, accented letters and all.
    for (const EncodedCase& c : ENCODED_TABLE) {
        EXPECT_EQ(converted_in(c.input, LineEncoding::ascii), converted_bytes(c.input)) << c.input;
    }
    // Where the byte path leaves a letter above ASCII as it is.
    EXPECT_EQ(converted_in("O'\xC3\xA9LAN", LineEncoding::ascii), "O'\xC3\xA9lan");
    EXPECT_EQ(converted_in("M\xDC" "NCHEN", LineEncoding::ascii), "M\xDC" "nchen");
}

TEST(ToMixedCaseEncoded, EveryAsciiPrefixOfTheTableIsTheSameInEveryEncoding) {
    int checked = 0;
    for (const CaseCase& c : TABLE) {
        if (!is_ascii(c.input)) continue;
        ++checked;
        for (size_t n = 0; n <= c.input.size(); ++n) {
            const std::string prefix = c.input.substr(0, n);
            const std::string expected = converted_bytes(prefix);
            for (const LineEncoding encoding : ENCODINGS) {
                ASSERT_EQ(converted_in(prefix, encoding), expected) << prefix << " as " << name_of(encoding);
            }
        }
        for (const LineEncoding encoding : ENCODINGS) {
            EXPECT_EQ(converted_in(c.input, encoding), c.result) << c.input << " as " << name_of(encoding);
        }
    }
    EXPECT_GT(checked, 50);
}

TEST(ToMixedCaseEncoded, RandomAsciiIsTheSameInEveryEncoding) {
    std::mt19937 random(20240611);
    const std::string interesting = "acdehmnoprstuwACDEHMNOPRSTUW0123456789#-.'/ \t";
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> any_ascii(0, 127);
    std::uniform_int_distribution<size_t> pick(0, interesting.size() - 1);
    for (int round = 0; round < 10000; ++round) {
        std::string text(static_cast<size_t>(length(random)), ' ');
        for (char& c : text) {
            c = round % 2 ? static_cast<char>(any_ascii(random)) : interesting[pick(random)];
        }
        const std::string expected = converted_bytes(text);
        for (const LineEncoding encoding : ENCODINGS) {
            ASSERT_EQ(converted_in(text, encoding), expected) << text << " as " << name_of(encoding);
        }
    }
}

// One character of text in its encoding, from i on; i moves past it.
std::string character_at(const std::string& text, size_t& i, LineEncoding encoding) {
    const size_t at = i;
    next_character(text.data(), text.size(), i, encoding);
    return text.substr(at, i - at);
}

std::string upper_of(std::string bytes, LineEncoding encoding) {
    upper_case_text(bytes.data(), bytes.size(), encoding);
    return bytes;
}

std::string lower_of(std::string bytes, LineEncoding encoding) {
    lower_case_text(bytes.data(), bytes.size(), encoding);
    return bytes;
}

// The text with each character above ASCII as an ASCII stand-in: a letter
// as x (a letter no rule names), anything else as *.
std::string ascii_stand_in(const std::string& text, LineEncoding encoding) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t ch = next_character(text.data(), text.size(), i, encoding);
        if (ch < 0x80 && i - at == 1) {
            out.push_back(text[at]);
        } else {
            out.push_back(is_cased_letter(ch) ? 'x' : '*');
        }
    }
    return out;
}

std::string random_letters(std::mt19937& random, LineEncoding encoding) {
    static const std::vector<std::string> utf8_pieces = {
        "\xC3\x89", "\xC3\xA9", "\xC3\x9F", "\xC4\xB0", "\xE1\xBA\x9E", "\xE1\xBB\x84", "\xE1\xBB\x85", "\xC2\xA0",
        "\xE2\x80\x99", "\xCC\x81", "\xCE\x91", "\xCE\xB1", "\xC3", "\xE2\x80",
    };
    static const std::vector<std::string> cp1252_pieces = {
        "\xC9", "\xE9", "\xDF", "\x8A", "\x9A", "\x9F", "\xFF", "\xA0", "\x92", "\x81", "\xB5", "\xD7",
    };
    const std::string ascii = "acdehmnoprstuwACDEHMNOPRSTUW0123456789#-.'/ \t";
    const std::vector<std::string>& pieces = encoding == LineEncoding::utf8 ? utf8_pieces : cp1252_pieces;
    std::uniform_int_distribution<int> length(0, 30);
    std::uniform_int_distribution<size_t> pick_piece(0, pieces.size() - 1);
    std::uniform_int_distribution<size_t> pick_ascii(0, ascii.size() - 1);
    std::string text;
    for (int n = length(random); n > 0; --n) {
        if (random() % 3 == 0) {
            text += pieces[pick_piece(random)];
        } else {
            text.push_back(ascii[pick_ascii(random)]);
        }
    }
    return text;
}

// For any text: the bytes' length stays, only letters change case (and
// change back), converting again changes nothing, and every character takes
// the case that today's rules give its ASCII stand-in.
TEST(ToMixedCaseEncoded, RandomLettersFollowTheRulesOfTheirStandIns) {
    std::mt19937 random(20240612);
    for (int round = 0; round < 20000; ++round) {
        const LineEncoding encoding = round % 2 ? LineEncoding::utf8 : LineEncoding::cp1252;
        const std::string text = random_letters(random, encoding);
        SCOPED_TRACE(testing::Message() << text << " as " << name_of(encoding));
        const std::string result = converted_in(text, encoding);
        ASSERT_EQ(result.size(), text.size());
        ASSERT_EQ(upper_of(result, encoding), upper_of(text, encoding));
        ASSERT_EQ(converted_in(result, encoding), result);
        const std::string stand_in = converted_bytes(ascii_stand_in(text, encoding));
        size_t i = 0;
        size_t k = 0;
        for (; i < text.size(); ++k) {
            size_t j = i;
            const std::string before = character_at(text, i, encoding);
            const std::string after = character_at(result, j, encoding);
            ASSERT_EQ(i, j) << "character " << k;
            ASSERT_LT(k, stand_in.size());
            if (stand_in[k] == 'X') {
                ASSERT_EQ(after, upper_of(before, encoding)) << "character " << k;
            } else if (stand_in[k] == 'x') {
                ASSERT_EQ(after, lower_of(before, encoding)) << "character " << k;
            } else {
                ASSERT_EQ(after, stand_in[k] == '*' ? before : std::string(1, stand_in[k])) << "character " << k;
            }
        }
        ASSERT_EQ(k, stand_in.size());
    }
}

TEST(ToMixedCaseEncoded, LongTextsTooAndNullIsLeftAlone) {
    // Longer than a SOURCE line, so that the copy the rules run on is not
    // the one kept at hand.
    std::string text;
    std::string expected;
    while (text.size() < 4000) {
        text += "M\xC3\x9C" "NCHEN ";
        expected += "M\xC3\xBC" "nchen ";
    }
    EXPECT_EQ(converted_in(text, LineEncoding::utf8), expected);
    to_mixed_case(nullptr, 5, LineEncoding::utf8);
}

}  // namespace
