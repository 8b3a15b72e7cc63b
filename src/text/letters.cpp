#include "text/letters.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/terminal/cp437.h"
#include "text/letters_table.h"

namespace {

using letters_table::AsciiForm;
using letters_table::LetterCase;

constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr AsciiForm BLANK_FORM{{' ', '\0', '\0', '\0'}};

uint8_t byte_at(const char* text, size_t i) { return static_cast<uint8_t>(text[i]); }

// The first byte at or after i that is 0x80 or above; end when there is
// none. Most texts are all ASCII: eight bytes at a time.
constexpr uint64_t HIGHS = 0x8080808080808080ULL;  // the top bit of eight bytes

size_t ascii_end(const char* text, size_t i, size_t end) {
    while (end - i >= 8) {
        uint64_t word = 0;
        std::memcpy(&word, text + i, sizeof word);
        if ((word & HIGHS) != 0) break;
        i += 8;
    }
    while (i < end && byte_at(text, i) < 0x80) ++i;
    return i;
}

// One UTF-8 sequence: its character and bytes when valid; when not,
// U+FFFD and the bytes that looked valid (at least one).
struct Sequence {
    char32_t ch;
    size_t length;
    bool valid;
};

// The ranges of Unicode's table of well-formed byte sequences: the second
// byte's range depends on the lead, which rules out overlong forms,
// surrogates and code points above U+10FFFF.
Sequence utf8_sequence(const char* text, size_t length, size_t i) {
    const uint8_t lead = byte_at(text, i);
    if (lead < 0x80) return {lead, 1, true};
    size_t follow = 0;
    char32_t ch = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        follow = 1;
        ch = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        follow = 2;
        ch = lead & 0x0FU;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        follow = 3;
        ch = lead & 0x07U;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {REPLACEMENT, 1, false};
    }
    for (size_t k = 1; k <= follow; ++k) {
        if (i + k >= length) return {REPLACEMENT, k, false};
        const uint8_t byte = byte_at(text, i + k);
        if (byte < low || byte > high) return {REPLACEMENT, k, false};
        low = 0x80;
        high = 0xBF;
        ch = (ch << 6) | (byte & 0x3FU);
    }
    return {ch, follow + 1, true};
}

// The ASCII form of a character above ASCII. The blocks are few and sorted,
// and most letters are in the first.
const AsciiForm& ascii_form_of(char32_t ch) {
    for (const letters_table::FormBlock& block : letters_table::FORM_BLOCKS) {
        if (ch < block.first) break;
        if (ch <= block.last) return letters_table::FORMS[block.offset + (ch - block.first)];
    }
    return BLANK_FORM;
}

// ¼ ½ ¾ and the fractions of Unicode's Number Forms (⅐ to ⅞, ↉).
bool is_vulgar_fraction(char32_t ch) {
    return (ch >= 0x00BC && ch <= 0x00BE) || (ch >= 0x2150 && ch <= 0x215E) || ch == 0x2189;
}

// Writes form at out[o] as far as out_size allows; the new o.
size_t put_form(const AsciiForm& form, char* out, size_t o, size_t out_size) {
    for (size_t k = 0; k < sizeof form.text && form.text[k] != '\0' && o < out_size; ++k) {
        out[o++] = form.text[k];
    }
    return o;
}

// Printable ASCII as it is, a control byte as a blank: one compare.
char printable_or_blank(uint8_t byte) {
    return static_cast<uint8_t>(byte - 0x20U) < 0x5FU ? static_cast<char>(byte) : ' ';
}

// ASCII bytes go to out as they are (control bytes as blanks); each
// character above ASCII goes through above_ascii(ch, o), which writes it at
// out[o] and returns the new o.
template <typename AboveAscii>
size_t convert(const char* text, size_t length, LineEncoding encoding, char* out, size_t out_size,
               AboveAscii above_ascii) {
    if (text == nullptr || out == nullptr) return 0;
    size_t i = 0;
    size_t o = 0;
    while (i < length && o < out_size) {
        // One walk over the bytes of an ASCII run, the scan for its end and
        // the copy together: eight bytes at a time while they are all ASCII.
        const size_t end = i + std::min(length - i, out_size - o);
        while (end - i >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, text + i, sizeof word);
            if ((word & HIGHS) != 0) break;
            for (size_t k = 0; k < 8; ++k) {
                out[o + k] = printable_or_blank(byte_at(text, i + k));
            }
            i += 8;
            o += 8;
        }
        while (i < end) {
            const uint8_t byte = byte_at(text, i);
            if (byte >= 0x80) break;
            out[o++] = printable_or_blank(byte);
            ++i;
        }
        if (i < length && o < out_size) {
            o = above_ascii(next_character(text, length, i, encoding), o);
        }
    }
    return o;
}

// Code page 437's byte for each Latin-1 character (0 for none), made once
// from the one code page table: the screen asks for these most.
const std::array<uint8_t, 0x80>& latin1_screen_bytes() {
    static const std::array<uint8_t, 0x80> bytes = [] {
        std::array<uint8_t, 0x80> made{};
        for (size_t k = 0; k < made.size(); ++k) made[k] = unicode_to_cp437(static_cast<char32_t>(0x80 + k));
        return made;
    }();
    return bytes;
}

uint8_t screen_byte(char32_t ch) {
    if (ch < 0x80) return 0;  // not reached: ASCII goes its own way
    if (ch < 0x100) return latin1_screen_bytes()[ch - 0x80];
    return unicode_to_cp437(ch);
}

LetterCase case_of(char32_t ch) {
    if (ch >= 0x80 && ch < letters_table::TWO_BYTE_END) return letters_table::TWO_BYTE_CASE[ch - 0x80];
    if (ch >= letters_table::THREE_BYTE_FIRST && ch < letters_table::THREE_BYTE_END) {
        return letters_table::THREE_BYTE_CASE[ch - letters_table::THREE_BYTE_FIRST];
    }
    return {0, letters_table::KIND_NONE};
}

// ASCII letters of one case to the other: a plain select a byte, which the
// compiler does many bytes at a time. Bytes above ASCII are below first.
void change_ascii_case(char* text, size_t count, char first, int shift) {
    for (size_t i = 0; i < count; ++i) {
        text[i] = text[i] >= first && text[i] <= first + 25 ? static_cast<char>(text[i] + shift) : text[i];
    }
}

// Letters of kind `from` become their other case.
void change_case(char* text, size_t length, LineEncoding encoding, uint8_t from) {
    if (text == nullptr) return;
    const char first = from == letters_table::KIND_LOWER ? 'a' : 'A';
    const int shift = from == letters_table::KIND_LOWER ? -('a' - 'A') : 'a' - 'A';
    if (encoding == LineEncoding::ascii) {
        change_ascii_case(text, length, first, shift);
        return;
    }
    size_t i = 0;
    while (i < length) {
        const size_t end = ascii_end(text, i, length);
        change_ascii_case(text + i, end - i, first, shift);
        i = end;
        if (i >= length) break;
        if (encoding == LineEncoding::cp1252) {
            const letters_table::ByteCase c = letters_table::CP1252_CASE[byte_at(text, i) - 0x80];
            if (c.kind == from && c.other != 0) text[i] = static_cast<char>(c.other);
            ++i;
            continue;
        }
        const Sequence s = utf8_sequence(text, length, i);
        const LetterCase c = s.valid ? case_of(s.ch) : LetterCase{0, letters_table::KIND_NONE};
        if (c.kind == from && c.other != 0) {
            std::array<char, 4> bytes{};
            // The table holds only pairs of the same size; the check keeps
            // the length whatever it holds.
            if (static_cast<size_t>(utf8_encode(c.other, bytes)) == s.length) {
                std::memcpy(text + i, bytes.data(), s.length);
            }
        }
        i += s.length;
    }
}

}  // namespace

LineEncoding line_encoding(const char* bytes, size_t length) {
    if (bytes == nullptr) return LineEncoding::ascii;
    size_t i = ascii_end(bytes, 0, length);
    if (i == length) return LineEncoding::ascii;
    while (i < length) {
        const Sequence s = utf8_sequence(bytes, length, i);
        if (!s.valid) return LineEncoding::cp1252;
        i = ascii_end(bytes, i + s.length, length);
    }
    return LineEncoding::utf8;
}

size_t ascii_length(const char* text, size_t length) { return text == nullptr ? 0 : ascii_end(text, 0, length); }

char32_t next_character(const char* text, size_t length, size_t& i, LineEncoding encoding) {
    if (text == nullptr || i >= length) return REPLACEMENT;
    const uint8_t byte = byte_at(text, i);
    if (byte < 0x80) {
        ++i;
        return byte;
    }
    switch (encoding) {
        case LineEncoding::utf8: {
            const Sequence s = utf8_sequence(text, length, i);
            i += s.length;
            return s.ch;
        }
        case LineEncoding::cp1252:
            ++i;
            return letters_table::CP1252_CHARACTERS[byte - 0x80];
        case LineEncoding::ascii:
            break;
    }
    ++i;
    return REPLACEMENT;
}

size_t to_ascii_form(const char* text, size_t length, LineEncoding encoding, char* out, size_t out_size) {
    return convert(text, length, encoding, out, out_size, [out, out_size](char32_t ch, size_t o) {
        // 12½ is 12 1/2 to the service, not the house number 121/2.
        if (is_vulgar_fraction(ch) && o > 0 && out[o - 1] >= '0' && out[o - 1] <= '9' && o < out_size) out[o++] = ' ';
        return put_form(ch < 0x80 ? BLANK_FORM : ascii_form_of(ch), out, o, out_size);
    });
}

size_t to_screen_form(const char* text, size_t length, LineEncoding encoding, char* out, size_t out_size) {
    return convert(text, length, encoding, out, out_size, [out, out_size](char32_t ch, size_t o) {
        const uint8_t code = screen_byte(ch);
        if (code != 0) {
            out[o] = static_cast<char>(code);
            return o + 1;
        }
        return put_form(ch < 0x80 ? BLANK_FORM : ascii_form_of(ch), out, o, out_size);
    });
}

void upper_case_text(char* text, size_t length, LineEncoding encoding) {
    change_case(text, length, encoding, letters_table::KIND_LOWER);
}

void lower_case_text(char* text, size_t length, LineEncoding encoding) {
    change_case(text, length, encoding, letters_table::KIND_UPPER);
}

bool is_cased_letter(char32_t ch) {
    if (ch < 0x80) return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    return case_of(ch).kind != letters_table::KIND_NONE;
}
