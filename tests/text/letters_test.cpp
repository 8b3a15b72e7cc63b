#include "text/letters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const UNICODE_DATA = "/usr/share/unicode/UnicodeData.txt";

// UTF-8 of a code point (below U+10000), written here rather than taken
// from the program.
std::string utf8(char32_t ch) {
    auto byte = [](uint32_t value) { return static_cast<char>(static_cast<uint8_t>(value)); };
    if (ch < 0x80) return std::string(1, byte(ch));
    if (ch < 0x800) return {byte(0xC0 | (ch >> 6)), byte(0x80 | (ch & 0x3F))};
    return {byte(0xE0 | (ch >> 12)), byte(0x80 | ((ch >> 6) & 0x3F)), byte(0x80 | (ch & 0x3F))};
}

// Each conversion gets its text and its output in heap blocks of exactly
// their size, so that the sanitizer build sees any access outside them.
std::unique_ptr<char[]> block_of(const std::string& bytes) {
    auto block = std::make_unique<char[]>(bytes.size());
    if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

std::string ascii_form(const std::string& bytes, LineEncoding encoding, size_t out_size = 64) {
    auto text = block_of(bytes);
    auto out = std::make_unique<char[]>(out_size);
    const size_t written = to_ascii_form(text.get(), bytes.size(), encoding, out.get(), out_size);
    EXPECT_LE(written, out_size);
    return std::string(out.get(), written);
}

std::string screen_form(const std::string& bytes, LineEncoding encoding, size_t out_size = 64) {
    auto text = block_of(bytes);
    auto out = std::make_unique<char[]>(out_size);
    const size_t written = to_screen_form(text.get(), bytes.size(), encoding, out.get(), out_size);
    EXPECT_LE(written, out_size);
    return std::string(out.get(), written);
}

std::string changed(void (*change)(char*, size_t, LineEncoding), const std::string& bytes, LineEncoding encoding) {
    auto text = block_of(bytes);
    change(text.get(), bytes.size(), encoding);
    return std::string(text.get(), bytes.size());
}

std::string upper_cased(const std::string& bytes, LineEncoding encoding) {
    return changed(upper_case_text, bytes, encoding);
}

std::string lower_cased(const std::string& bytes, LineEncoding encoding) {
    return changed(lower_case_text, bytes, encoding);
}

LineEncoding encoding_of(const std::string& bytes) {
    auto text = block_of(bytes);
    return line_encoding(text.get(), bytes.size());
}

const char* name_of(LineEncoding encoding) {
    const std::array<const char*, 3> names = {"ascii", "utf8", "cp1252"};
    return names[static_cast<size_t>(encoding)];
}

std::string hex(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        out += {"0123456789ABCDEF"[byte >> 4], "0123456789ABCDEF"[byte & 15], ' '};
    }
    return out;
}

// Unicode's own data, read from the file the unicode-data package installs.

struct UnicodeEntry {
    std::string category;
    int combining_class = 0;
    std::vector<char32_t> canonical;  // empty: none, or only a compatibility one
    char32_t upper = 0;
    char32_t lower = 0;
};

std::map<char32_t, UnicodeEntry> read_unicode_data() {
    std::map<char32_t, UnicodeEntry> entries;
    std::ifstream in(UNICODE_DATA);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ';');) f.push_back(field);
        if (f.size() < 14) continue;
        UnicodeEntry entry;
        entry.category = f[2];
        entry.combining_class = std::stoi(f[3]);
        if (!f[5].empty() && f[5][0] != '<') {
            std::istringstream codes(f[5]);
            std::string code;
            while (codes >> code) entry.canonical.push_back(static_cast<char32_t>(std::stoul(code, nullptr, 16)));
        }
        if (!f[12].empty()) entry.upper = static_cast<char32_t>(std::stoul(f[12], nullptr, 16));
        if (!f[13].empty()) entry.lower = static_cast<char32_t>(std::stoul(f[13], nullptr, 16));
        entries[static_cast<char32_t>(std::stoul(f[0], nullptr, 16))] = entry;
    }
    return entries;
}

// The full canonical decomposition without the combining marks.
void decompose(const std::map<char32_t, UnicodeEntry>& data, char32_t ch, std::vector<char32_t>& out) {
    const auto found = data.find(ch);
    if (found != data.end() && !found->second.canonical.empty()) {
        for (const char32_t code : found->second.canonical) decompose(data, code, out);
        return;
    }
    if (found == data.end() || found->second.combining_class == 0) out.push_back(ch);
}

bool is_ascii_letter(char32_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

class LettersUnicodeData : public testing::Test {
protected:
    void SetUp() override {
        if (!std::ifstream(UNICODE_DATA)) {
            FAIL() << UNICODE_DATA << " is missing: install the unicode-data package "
                   << "(apt-get install -y unicode-data), whose table these tests check against";
        }
        data = read_unicode_data();
        ASSERT_GT(data.size(), 30000u) << UNICODE_DATA << " is not Unicode's character table";
    }
    std::map<char32_t, UnicodeEntry> data;
};

TEST_F(LettersUnicodeData, EveryLatinLetterWithACanonicalBaseLetterBecomesIt) {
    int checked = 0;
    for (char32_t ch = 0x00C0; ch <= 0x017F; ++ch) {
        const auto found = data.find(ch);
        if (found == data.end() || found->second.category[0] != 'L') continue;
        std::vector<char32_t> base;
        decompose(data, ch, base);
        if (base.size() != 1 || base[0] == ch || !is_ascii_letter(base[0])) continue;
        ++checked;
        const std::string expected(1, static_cast<char>(base[0]));
        EXPECT_EQ(ascii_form(utf8(ch), LineEncoding::utf8), expected) << "U+" << std::hex << static_cast<uint32_t>(ch);
    }
    // Latin-1 and Latin Extended-A hold 161 of them in Unicode 15.
    EXPECT_GE(checked, 150);
}

// Upper and lower case against Unicode's simple case mappings: a letter
// changes when its other case is a letter of the other kind, of the same
// size in UTF-8, that maps back to it.
TEST_F(LettersUnicodeData, CaseChangesExactlyWhereThePairKeepsTheLength) {
    auto pair_of = [&](char32_t ch, const char* kind, char32_t UnicodeEntry::*to, char32_t UnicodeEntry::*back,
                       const char* other_kind) -> char32_t {
        const auto found = data.find(ch);
        if (found == data.end() || found->second.category != kind || found->second.*to == 0) return ch;
        const char32_t other = found->second.*to;
        const auto other_entry = data.find(other);
        if (other_entry == data.end() || other_entry->second.category != other_kind) return ch;
        if (other_entry->second.*back != ch || utf8(other).size() != utf8(ch).size()) return ch;
        return other;
    };
    int changed = 0;
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x0080, 0x07FF}, {0x1E00, 0x1EFF}}) {
        for (char32_t ch = first; ch <= last; ++ch) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(ch));
            const char32_t upper = pair_of(ch, "Ll", &UnicodeEntry::upper, &UnicodeEntry::lower, "Lu");
            const char32_t lower = pair_of(ch, "Lu", &UnicodeEntry::lower, &UnicodeEntry::upper, "Ll");
            EXPECT_EQ(upper_cased(utf8(ch), LineEncoding::utf8), utf8(upper));
            EXPECT_EQ(lower_cased(utf8(ch), LineEncoding::utf8), utf8(lower));
            const auto found = data.find(ch);
            const bool cased = found != data.end() && (found->second.category == "Ll" || found->second.category == "Lu");
            EXPECT_EQ(is_cased_letter(ch), cased);
            changed += (upper != ch) + (lower != ch);
        }
    }
    EXPECT_GT(changed, 1000);
}

// Windows-1252.

// Every byte 0x80-0xFF of a Windows-1252 line and its ASCII form, by hand.
// The soft hyphen (0xAD) shows nothing and has no form at all.
const std::array<const char*, 128> CP1252_FORMS = {
    " ",   " ",  "'", "f",  "\"", "...", " ",  " ",   // 80 € (81) ‚ ƒ „ … † ‡
    " ",   " ",  "S", " ",  "OE", " ",   "Z",  " ",   // 88 ˆ ‰ Š ‹ Œ (8D) Ž (8F)
    " ",   "'",  "'", "\"", "\"", " ",   "-",  "-",   // 90 (90) ‘ ’ “ ” • – —
    " ",   "TM", "s", " ",  "oe", " ",   "z",  "Y",   // 98 ˜ ™ š › œ (9D) ž Ÿ
    " ",   " ",  " ", " ",  " ",  " ",   " ",  " ",   // A0 nbsp ¡ ¢ £ ¤ ¥ ¦ §
    " ",   " ",  "a", " ",  " ",  "",    " ",  " ",   // A8 ¨ © ª « ¬ shy ® ¯
    " ",   " ",  "2", "3",  "'",  " ",   " ",  " ",   // B0 ° ± ² ³ ´ µ ¶ ·
    " ",   "1",  "o", " ",  "1/4", "1/2", "3/4", " ", // B8 ¸ ¹ º » ¼ ½ ¾ ¿
    "A",   "A",  "A", "A",  "A",  "A",   "AE", "C",   // C0 À Á Â Ã Ä Å Æ Ç
    "E",   "E",  "E", "E",  "I",  "I",   "I",  "I",   // C8 È É Ê Ë Ì Í Î Ï
    "D",   "N",  "O", "O",  "O",  "O",   "O",  " ",   // D0 Ð Ñ Ò Ó Ô Õ Ö ×
    "O",   "U",  "U", "U",  "U",  "Y",   "TH", "ss",  // D8 Ø Ù Ú Û Ü Ý Þ ß
    "a",   "a",  "a", "a",  "a",  "a",   "ae", "c",   // E0 à á â ã ä å æ ç
    "e",   "e",  "e", "e",  "i",  "i",   "i",  "i",   // E8 è é ê ë ì í î ï
    "d",   "n",  "o", "o",  "o",  "o",   "o",  " ",   // F0 ð ñ ò ó ô õ ö ÷
    "o",   "u",  "u", "u",  "u",  "y",   "th", "y",   // F8 ø ù ú û ü ý þ ÿ
};

TEST(Letters, EveryWindows1252ByteHasItsAsciiForm) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(ascii_form(text, LineEncoding::cp1252), CP1252_FORMS[byte - 0x80]) << "byte " << std::hex << byte;
    }
}

TEST(Letters, TheFiveUnassignedWindows1252BytesAreReplacementCharacters) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char text[1] = {static_cast<char>(byte)};
        size_t i = 0;
        const char32_t ch = next_character(text, 1, i, LineEncoding::cp1252);
        EXPECT_EQ(i, 1u);
        const bool unassigned = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        EXPECT_EQ(ch == 0xFFFD, unassigned) << "byte " << std::hex << byte;
        // Latin-1's half of the code page is Latin-1 itself.
        EXPECT_TRUE(byte < 0xA0 || ch == static_cast<char32_t>(byte)) << "byte " << std::hex << byte;
    }
}

// Which encoding a line is in.

struct EncodingCase {
    std::string bytes;
    LineEncoding expected;
};

const EncodingCase ENCODINGS[] = {
    {"", LineEncoding::ascii},
    {"123 MAIN ST,\"SMITH, JOHN\"\t~\x7F", LineEncoding::ascii},
    {"Jos\xC3\xA9 Pe\xC3\xB1" "a", LineEncoding::utf8},
    {"O\xE2\x80\x99" "Brien", LineEncoding::utf8},
    {"\xF0\x9F\x98\x80", LineEncoding::utf8},      // U+1F600, four bytes
    {"\xF4\x8F\xBF\xBF", LineEncoding::utf8},      // U+10FFFF, the last
    {"\xEF\xBF\xBD", LineEncoding::utf8},          // U+FFFD itself
    {"\xED\x9F\xBF", LineEncoding::utf8},          // U+D7FF, just below the surrogates
    {"a long line of ASCII before \xC3\xA9", LineEncoding::utf8},
    {"Jos\xE9 Pe\xF1" "a", LineEncoding::cp1252},
    {"\xC0\x80", LineEncoding::cp1252},            // overlong NUL
    {"\xC1\xBF", LineEncoding::cp1252},            // overlong DEL
    {"\xE0\x80\xAF", LineEncoding::cp1252},        // overlong slash, three bytes
    {"\xF0\x80\x80\xAF", LineEncoding::cp1252},    // overlong slash, four bytes
    {"\x80", LineEncoding::cp1252},                // lone continuation byte
    {"abc\xBF" "def", LineEncoding::cp1252},
    {"\xED\xA0\x80", LineEncoding::cp1252},        // surrogate U+D800
    {"\xED\xBF\xBF", LineEncoding::cp1252},        // surrogate U+DFFF
    {"\xF4\x90\x80\x80", LineEncoding::cp1252},    // U+110000
    {"\xF5\x80\x80\x80", LineEncoding::cp1252},
    {"\xF8\x88\x80\x80\x80", LineEncoding::cp1252},
    {"\xFF", LineEncoding::cp1252},
    {"Stra\xC3", LineEncoding::cp1252},            // cut at the end
    {"O\xE2\x80", LineEncoding::cp1252},           // cut at the end
    {"\xF0\x9F\x98", LineEncoding::cp1252},        // cut at the end
    {"\xC3\xA9\xC3", LineEncoding::cp1252},        // valid, then cut
    {"\xC3 A", LineEncoding::cp1252},              // lead byte without its follower
};

TEST(Letters, ALineIsUtf8OnlyWhenEverySequenceIsValid) {
    for (const EncodingCase& c : ENCODINGS) {
        EXPECT_EQ(name_of(encoding_of(c.bytes)), std::string(name_of(c.expected))) << hex(c.bytes);
    }
}

TEST(Letters, AnInvalidUtf8LineReadsAsWindows1252) {
    // The bytes of the overlong NUL are Windows-1252's À and €, those of
    // the cut ’ are â and €, those of the surrogate í, no-break space and €.
    EXPECT_EQ(ascii_form("\xC0\x80", encoding_of("\xC0\x80")), "A ");
    EXPECT_EQ(ascii_form("O\xE2\x80", encoding_of("O\xE2\x80")), "Oa ");
    EXPECT_EQ(ascii_form("\xED\xA0\x80", encoding_of("\xED\xA0\x80")), "i  ");
}

TEST(Letters, AsciiLengthStopsAtTheFirstByteAboveAscii) {
    // Around the eight-byte steps: the byte above ASCII at every place.
    for (size_t length = 0; length <= 20; ++length) {
        const std::string ascii(length, 'a');
        EXPECT_EQ(ascii_length(block_of(ascii).get(), length), length);
        for (size_t at = 0; at < length; ++at) {
            std::string text = ascii;
            text[at] = '\x80';
            EXPECT_EQ(ascii_length(block_of(text).get(), length), at) << "length " << length;
        }
    }
    EXPECT_EQ(ascii_length(nullptr, 0), 0u);
}

// One character at a time.

struct CharacterCase {
    std::string bytes;
    LineEncoding encoding;
    char32_t expected;
    size_t moved;
};

const CharacterCase CHARACTERS[] = {
    {"A", LineEncoding::ascii, U'A', 1},
    {"\t", LineEncoding::utf8, U'\t', 1},
    {"\xC3\xA9!", LineEncoding::utf8, 0x00E9, 2},
    {"\xE1\xBB\x85", LineEncoding::utf8, 0x1EC5, 3},  // ễ
    {"\xF0\x9F\x98\x80", LineEncoding::utf8, 0x1F600, 4},
    {"\xC3", LineEncoding::utf8, 0xFFFD, 1},
    {"\xE2\x80", LineEncoding::utf8, 0xFFFD, 2},          // as far as it looked valid
    {"\xE2\x80" "A", LineEncoding::utf8, 0xFFFD, 2},
    {"\xED\xA0\x80", LineEncoding::utf8, 0xFFFD, 1},      // a surrogate fails at its second byte
    {"\xC0\x80", LineEncoding::utf8, 0xFFFD, 1},
    {"\x80\x80", LineEncoding::utf8, 0xFFFD, 1},
    {"\xC3\xA9", LineEncoding::cp1252, 0x00C3, 1},
    {"\x80", LineEncoding::cp1252, 0x20AC, 1},
    {"\x9F", LineEncoding::cp1252, 0x0178, 1},
    {"\x8D", LineEncoding::cp1252, 0xFFFD, 1},
    {"\xE9", LineEncoding::ascii, 0xFFFD, 1},
};

TEST(Letters, NextCharacterReadsOneCharacterOfItsEncoding) {
    for (const CharacterCase& c : CHARACTERS) {
        auto text = block_of(c.bytes);
        size_t i = 0;
        EXPECT_EQ(static_cast<uint32_t>(next_character(text.get(), c.bytes.size(), i, c.encoding)),
                  static_cast<uint32_t>(c.expected))
            << hex(c.bytes);
        EXPECT_EQ(i, c.moved) << hex(c.bytes);
    }
}

// ASCII forms.

struct FormCase {
    std::string bytes;
    LineEncoding encoding;
    size_t out_size;
    std::string expected;
};

const FormCase FORMS[] = {
    {"Stra\xC3\x9F" "e", LineEncoding::utf8, 64, "Strasse"},
    {"Stra\xDF" "e", LineEncoding::cp1252, 64, "Strasse"},
    {"O\xE2\x80\x99" "Brien", LineEncoding::utf8, 64, "O'Brien"},
    {"O\x92" "Brien", LineEncoding::cp1252, 64, "O'Brien"},
    {"Jos\xC3\xA9 Pe\xC3\xB1" "a", LineEncoding::utf8, 64, "Jose Pena"},
    {"Jos\xE9 Pe\xF1" "a", LineEncoding::cp1252, 64, "Jose Pena"},
    // Cut inside a run of accented letters and inside ss.
    {"\xC3\x89\xC3\xA9\xC3\xA8\xC3\xAA", LineEncoding::utf8, 2, "Ee"},
    {"\xC9\xE9\xE8\xEA", LineEncoding::cp1252, 3, "Eee"},
    {"Stra\xC3\x9F" "e", LineEncoding::utf8, 5, "Stras"},
    {"Stra\xC3\x9F" "e", LineEncoding::utf8, 6, "Strass"},
    {"Stra\xC3\x9F" "e", LineEncoding::utf8, 7, "Strasse"},
    {"Stra\xDF" "e", LineEncoding::cp1252, 5, "Stras"},
    {"abc", LineEncoding::utf8, 0, ""},
    // The usual spellings.
    {"\xC5\x81\xC3\xB3" "d\xC5\xBA", LineEncoding::utf8, 64, "Lodz"},                   // Łódź
    {"\xC3\x86\xC3\xA6\xC5\x92\xC5\x93\xC3\x98\xC3\xB8", LineEncoding::utf8, 64, "AEaeOEoeOo"},
    {"\xC4\x90\xC4\x91\xC3\x9E\xC3\xBE\xC3\x90\xC3\xB0", LineEncoding::utf8, 64, "DdTHthDd"},
    {"\xC4\xA6\xC4\xA7\xC4\xB1\xC5\xA6\xC5\xA7\xC5\x8A\xC5\x8B\xC4\xB8", LineEncoding::utf8, 64, "HhiTtNnq"},
    {"\xC5\x91\xC3\x85\xC3\xA7\xE1\xBB\x85", LineEncoding::utf8, 64, "oAce"},            // őÅçễ
    {"\xC4\xB3\xC5\x80\xC2\xAA\xC2\xB2\xE2\x80\xA6", LineEncoding::utf8, 64, "ijla2..."},  // ĳŀª²…
    {"\xC5\x89\xE1\xBA\x9E", LineEncoding::utf8, 64, "'nSS"},                           // ŉẞ
    {"\xC7\xBE\xC7\xBC", LineEncoding::utf8, 64, "OAE"},  // Ǿ Ǽ: the override under the accent
    {"\xC6\x92\xC9\x93", LineEncoding::utf8, 64, "fb"},   // ƒ ɓ: letters with a hook
    // The typographic marks.
    {"\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9A\xE2\x80\x9B", LineEncoding::utf8, 64, "''''"},
    {"\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x9E\xE2\x80\x9F", LineEncoding::utf8, 64, "\"\"\"\""},
    {"\xE2\x80\x90\xE2\x80\x91\xE2\x80\x92\xE2\x80\x93\xE2\x80\x94\xE2\x80\x95\xE2\x88\x92", LineEncoding::utf8, 64,
     "-------"},
    {"a\xC2\xA0" "b\xE2\x80\x80" "c\xE2\x80\x8A" "d\xE2\x80\xAF" "e\xE2\x81\x9F" "f", LineEncoding::utf8, 64,
     "a b c d e f"},
    {"123 \xC2\xBD", LineEncoding::utf8, 64, "123 1/2"},
    // A fraction right after a digit is apart from it, as the service writes it.
    {"12\xC2\xBD Elm St", LineEncoding::utf8, 64, "12 1/2 Elm St"},
    {"12\xBD Elm St", LineEncoding::cp1252, 64, "12 1/2 Elm St"},
    {"7\xE2\x85\x93 and 3\xE2\x85\x9E", LineEncoding::utf8, 64, "7 1/3 and 3 7/8"},
    {"x\xC2\xBC \xC2\xBE", LineEncoding::utf8, 64, "x1/4 3/4"},
    {"12\xC2\xBD", LineEncoding::utf8, 3, "12 "},
    {"\xE2\x84\x85 Smith", LineEncoding::utf8, 64, "c/o Smith"},  // ℅
    // Marks that combine or show nothing have no form; anything else is a blank.
    {"Jose\xCC\x81 Pen\xCC\x83" "a", LineEncoding::utf8, 64, "Jose Pena"},
    {"ab\xC2\xAD" "c\xE2\x80\x8B" "d", LineEncoding::utf8, 64, "abcd"},
    {"\xCE\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD", LineEncoding::utf8, 64, "     "},
    {"a\tb\x01" "c\x7F", LineEncoding::utf8, 64, "a b c "},
    {"a\tb\x01" "c\x7F\xE9", LineEncoding::ascii, 64, "a b c  "},
};

TEST(Letters, AsciiFormsOfNamesAndAddresses) {
    for (const FormCase& c : FORMS) {
        EXPECT_EQ(ascii_form(c.bytes, c.encoding, c.out_size), c.expected)
            << hex(c.bytes) << "as " << name_of(c.encoding) << ", room " << c.out_size;
    }
}

TEST(Letters, ThePrintableAsciiBytesAreTheirOwnFormInEveryEncoding) {
    std::string all;
    std::string expected;
    for (int byte = 0; byte < 0x80; ++byte) {
        all.push_back(static_cast<char>(byte));
        expected.push_back(byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : ' ');
    }
    for (const LineEncoding encoding : {LineEncoding::ascii, LineEncoding::utf8, LineEncoding::cp1252}) {
        EXPECT_EQ(ascii_form(all, encoding, all.size()), expected) << name_of(encoding);
        EXPECT_EQ(screen_form(all, encoding, all.size()), expected) << name_of(encoding);
    }
}

// The screen's forms.

const FormCase SCREEN_FORMS[] = {
    // é ñ ü Ä ß are in code page 437 at 0x82 0xA4 0x81 0x8E 0xE1.
    {"\xC3\xA9\xC3\xB1\xC3\xBC\xC3\x84\xC3\x9F", LineEncoding::utf8, 64, "\x82\xA4\x81\x8E\xE1"},
    {"\xE9\xF1\xFC\xC4\xDF", LineEncoding::cp1252, 64, "\x82\xA4\x81\x8E\xE1"},
    {"\xC3\x86\xC3\xA6", LineEncoding::utf8, 64, "\x92\x91"},  // Æ æ
    // Ł and Œ are not: their ASCII forms.
    {"\xC5\x81\xC3\xB3" "d\xC5\xBA", LineEncoding::utf8, 64, "L\xA2" "dz"},  // Łódź: ó is there
    {"\xC5\x81", LineEncoding::utf8, 64, "L"},
    {"\xC5\x92", LineEncoding::utf8, 64, "OE"},
    {"\x8C", LineEncoding::cp1252, 64, "OE"},
    {"O\xE2\x80\x99" "Brien", LineEncoding::utf8, 64, "O'Brien"},
    {"\xC5\x92\xC5\x92", LineEncoding::utf8, 3, "OEO"},
    {"\xC3\xA9\xC3\xA9", LineEncoding::utf8, 1, "\x82"},
    {"a\tb", LineEncoding::utf8, 64, "a b"},
};

TEST(Letters, TheScreenShowsTheCodePagesLettersElseTheAsciiForm) {
    for (const FormCase& c : SCREEN_FORMS) {
        EXPECT_EQ(hex(screen_form(c.bytes, c.encoding, c.out_size)), hex(c.expected))
            << hex(c.bytes) << "as " << name_of(c.encoding) << ", room " << c.out_size;
    }
}

// Upper and lower case in the text's own bytes.

struct CaseChange {
    std::string lower;
    std::string upper;
    LineEncoding encoding;
};

// Pairs that go both ways.
const CaseChange PAIRS[] = {
    {"jos\xC3\xA9 pe\xC3\xB1" "a", "JOS\xC3\x89 PE\xC3\x91" "A", LineEncoding::utf8},
    {"jos\xE9 pe\xF1" "a", "JOS\xC9 PE\xD1" "A", LineEncoding::cp1252},
    {"\xC3\xBF", "\xC5\xB8", LineEncoding::utf8},  // ÿ Ÿ
    {"\xFF", "\x9F", LineEncoding::cp1252},
    {"\x9A\x9C\x9E", "\x8A\x8C\x8E", LineEncoding::cp1252},  // š œ ž
    {"\xC5\xA1\xC5\x93\xC5\xBE", "\xC5\xA0\xC5\x92\xC5\xBD", LineEncoding::utf8},
    {"\xC3\xA6\xC3\xB8\xC3\xA5\xC3\xBE\xC3\xB0", "\xC3\x86\xC3\x98\xC3\x85\xC3\x9E\xC3\x90", LineEncoding::utf8},
    {"\xC5\x82\xC5\x91\xC5\x8B", "\xC5\x81\xC5\x90\xC5\x8A", LineEncoding::utf8},                // ł ő ŋ
    {"\xE1\xBB\x85\xE1\xB8\x81", "\xE1\xBB\x84\xE1\xB8\x80", LineEncoding::utf8},                // ễ ḁ
    {"\xCE\xB1\xCE\xB2\xD0\xB6", "\xCE\x91\xCE\x92\xD0\x96", LineEncoding::utf8},                // α β ж
    // Bytes that would be UTF-8 are Windows-1252's letters there: ã © ã.
    {"\xE3\xA9\xE3", "\xC3\xA9\xC3", LineEncoding::cp1252},
    // A broken sequence stays; the valid one after it changes.
    {"\xC3\xC3\xA9", "\xC3\xC3\x89", LineEncoding::utf8},
};

TEST(Letters, UpperAndLowerCaseInTheTextsOwnEncoding) {
    for (const CaseChange& c : PAIRS) {
        EXPECT_EQ(hex(upper_cased(c.lower, c.encoding)), hex(c.upper)) << name_of(c.encoding);
        EXPECT_EQ(hex(lower_cased(c.upper, c.encoding)), hex(c.lower)) << name_of(c.encoding);
    }
}

struct Unchanged {
    std::string bytes;
    LineEncoding encoding;
};

// Letters whose other case is longer, or is not one character, or does not
// lead back; and bytes that are no letter of their encoding.
const Unchanged UNCHANGED[] = {
    {"\xC3\x9F", LineEncoding::utf8},      // ß (SS)
    {"\xDF", LineEncoding::cp1252},
    {"\xC5\x89", LineEncoding::utf8},      // ŉ (ʼN)
    {"\xC5\xBF", LineEncoding::utf8},      // ſ (S, one byte)
    {"\xC4\xB1", LineEncoding::utf8},      // ı (I, one byte)
    {"\xC2\xB5", LineEncoding::utf8},      // µ (Greek capital mu leads back to mu)
    {"\xB5", LineEncoding::cp1252},
    {"\xC4\xB0", LineEncoding::utf8},      // İ (lower case i is one byte)
    {"\xE1\xBA\x9E", LineEncoding::utf8},  // ẞ (ß is two bytes)
    {"\xC7\x85", LineEncoding::utf8},      // ǅ, a title-case letter
    {"\xC9\x90", LineEncoding::utf8},      // ɐ (Ɐ is three bytes)
    {"\xE9\xC3\xA9", LineEncoding::ascii},  // ascii touches nothing above it
    {"\xC3", LineEncoding::utf8},          // invalid UTF-8 stays as it is
    {"\xE2\x80\xC3", LineEncoding::utf8},
    {"\x81\x8D\xA9", LineEncoding::cp1252},  // unassigned, and no letter
};

TEST(Letters, LettersThatCannotChangeInPlaceStayAsTheyAre) {
    for (const Unchanged& c : UNCHANGED) {
        EXPECT_EQ(hex(upper_cased(c.bytes, c.encoding)), hex(c.bytes)) << name_of(c.encoding);
        EXPECT_EQ(hex(lower_cased(c.bytes, c.encoding)), hex(c.bytes)) << name_of(c.encoding);
    }
}

TEST(Letters, UpperCaseOfANameInBothEncodings) {
    EXPECT_EQ(upper_cased("Jos\xC3\xA9 Pe\xC3\xB1" "a", LineEncoding::utf8), "JOS\xC3\x89 PE\xC3\x91" "A");
    EXPECT_EQ(upper_cased("Jos\xE9 Pe\xF1" "a", LineEncoding::cp1252), "JOS\xC9 PE\xD1" "A");
    EXPECT_EQ(upper_cased("Stra\xC3\x9F" "e", LineEncoding::utf8), "STRA\xC3\x9F" "E");
    EXPECT_EQ(upper_cased("Stra\xDF" "e", LineEncoding::cp1252), "STRA\xDF" "E");
}

TEST(Letters, AsciiCaseIsAsItAlwaysWasInEveryEncoding) {
    std::string all;
    std::string upper;
    std::string lower;
    for (int byte = 0; byte < 0x80; ++byte) {
        all.push_back(static_cast<char>(byte));
        upper.push_back(static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte));
        lower.push_back(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte));
    }
    for (const LineEncoding encoding : {LineEncoding::ascii, LineEncoding::utf8, LineEncoding::cp1252}) {
        EXPECT_EQ(upper_cased(all, encoding), upper) << name_of(encoding);
        EXPECT_EQ(lower_cased(all, encoding), lower) << name_of(encoding);
    }
}

// Any bytes at all.

// Mostly pieces that the rules look at: ASCII, letters of both encodings,
// marks, and broken sequences.
std::string random_text(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "a", "Z", " ", "\t", "-", "'", "\xC3\xA9", "\xC3\x89", "\xC3\x9F", "\xC5\x81", "\xE2\x80\x99",
        "\xE1\xBB\x85", "\xCC\x81", "\xF0\x9F\x98\x80", "\xC2\xBD", "\xC3", "\x80", "\xE2\x80", "\xED\xA0\x80",
        "\xE9", "\x9A", "\xFF", "\x8D",
    };
    std::uniform_int_distribution<size_t> count(0, 24);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::string text;
    const size_t n = count(random);
    for (size_t k = 0; k < n; ++k) {
        if (k % 5 == 4) {
            text.push_back(static_cast<char>(any_byte(random)));
        } else {
            text += pieces[pick(random)];
        }
    }
    return text;
}

TEST(Letters, AShorterRoomGivesThePrefixOfTheWholeForm) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 1000; ++round) {
        const std::string text = random_text(random);
        const LineEncoding encoding = encoding_of(text);
        const std::string whole = ascii_form(text, encoding, 4 * text.size() + 1);
        const std::string screen = screen_form(text, encoding, 4 * text.size() + 1);
        for (size_t room = 0; room <= whole.size() + 1; ++room) {
            ASSERT_EQ(ascii_form(text, encoding, room), whole.substr(0, room)) << hex(text) << "room " << room;
        }
        for (size_t room = 0; room <= screen.size() + 1; ++room) {
            ASSERT_EQ(screen_form(text, encoding, room), screen.substr(0, room)) << hex(text) << "room " << room;
        }
        for (const char c : whole) ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << hex(text);
    }
}

TEST(Letters, CaseChangesKeepTheEncodingAndRepeatNothing) {
    std::mt19937 random(20240612);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = random_text(random);
        for (const LineEncoding encoding : {LineEncoding::ascii, LineEncoding::utf8, LineEncoding::cp1252}) {
            const std::string upper = upper_cased(text, encoding);
            const std::string lower = lower_cased(text, encoding);
            ASSERT_EQ(upper.size(), text.size());
            ASSERT_EQ(upper_cased(upper, encoding), upper) << hex(text);
            ASSERT_EQ(lower_cased(lower, encoding), lower) << hex(text);
            // Every change has its way back.
            ASSERT_EQ(upper_cased(lower, encoding), upper) << hex(text);
            ASSERT_EQ(lower_cased(upper, encoding), lower) << hex(text);
            // A UTF-8 line stays UTF-8. (A Windows-1252 line need not stay
            // invalid UTF-8: Â and € are C2 80 in its bytes.)
            if (encoding != LineEncoding::cp1252 && encoding == encoding_of(text)) {
                ASSERT_EQ(encoding_of(upper), encoding) << hex(text);
                ASSERT_EQ(encoding_of(lower), encoding) << hex(text);
            }
        }
    }
}

TEST(Letters, NothingPastTheEndOrInANullTextIsRead) {
    char out[4] = {'x', 'x', 'x', 'x'};
    size_t i = 2;
    EXPECT_EQ(static_cast<uint32_t>(next_character(out, 2, i, LineEncoding::utf8)), 0xFFFDu);
    EXPECT_EQ(i, 2u);
    EXPECT_EQ(line_encoding(nullptr, 0), LineEncoding::ascii);
    EXPECT_EQ(to_ascii_form(nullptr, 0, LineEncoding::utf8, out, sizeof out), 0u);
    EXPECT_EQ(to_screen_form(nullptr, 0, LineEncoding::utf8, out, sizeof out), 0u);
    upper_case_text(nullptr, 0, LineEncoding::utf8);
    lower_case_text(nullptr, 0, LineEncoding::cp1252);
    EXPECT_EQ(std::string(out, sizeof out), "xxxx");
}

}  // namespace
