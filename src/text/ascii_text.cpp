#include "text/ascii_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char BLANK = ' ';

}  // namespace

void squeeze_blanks(char* text) {
    size_t from = 0;
    size_t to = 0;
    while (text[from] == BLANK) {
        ++from;
    }
    for (; text[from] != '\0'; ++from) {
        // A blank is kept only as the first of a run; trailing ones go below.
        if (text[from] == BLANK && to > 0 && text[to - 1] == BLANK) {
            continue;
        }
        text[to++] = text[from];
    }
    if (to > 0 && text[to - 1] == BLANK) {
        --to;
    }
    text[to] = '\0';
}

void copy_fixed_field(char* dest, const char* src, size_t n) {
    const void* terminator = std::memchr(src, '\0', n);
    size_t length = terminator != nullptr ? static_cast<size_t>(static_cast<const char*>(terminator) - src) : n;
    std::memcpy(dest, src, length);
    // Everything after the text is terminators, as a cleared fixed field.
    std::memset(dest + length, '\0', n + 1 - length);
    // The trailing blanks become terminators too.
    const size_t text = length_without_trailing_blanks(dest, length);
    std::memset(dest + text, '\0', length - text);
}

void copy_printable(char* to, const char* from, size_t count) {
    // A plain select a byte, which the compiler does many bytes at a time.
    for (size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(from[i]);
        to[i] = static_cast<unsigned char>(byte - 0x20U) < 0x5FU ? static_cast<char>(byte) : ' ';
    }
}

void copy_blanking_controls(char* to, const char* from, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(from[i]);
        to[i] = byte < 0x20U || byte == 0x7FU ? ' ' : static_cast<char>(byte);
    }
}

bool copy_blanking_controls_met(char* to, const char* from, size_t count) {
    // Bitwise, without a branch: the compiler does many bytes at a time.
    unsigned char met = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(from[i]);
        const auto control = static_cast<unsigned char>((byte < 0x20U) | (byte == 0x7FU));
        met |= control;
        to[i] = control != 0 ? ' ' : static_cast<char>(byte);
    }
    return met != 0;
}

bool is_numeric_text(const char* text) { return text != nullptr && is_numeric_text(std::string_view(text)); }

size_t format_long(char* out, long value, int width) {
    char digits[24];
    size_t count = 0;
    // Worked on the negative side, where every long value fits.
    long rest = value < 0 ? value : -value;
    do {
        digits[count++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) digits[count++] = '-';
    size_t length = 0;
    for (size_t pad = count; pad < static_cast<size_t>(std::max(width, 0)) && pad < 22; ++pad) out[length++] = ' ';
    while (count > 0) out[length++] = digits[--count];
    out[length] = '\0';
    return length;
}

void upper_case_ascii(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) text[i] = ascii_upper(text[i]);
}

void upper_case_ascii(char* text) {
    for (; *text != '\0'; ++text) *text = ascii_upper(*text);
}

void lower_case_ascii(char* text) {
    for (; *text != '\0'; ++text) *text = ascii_lower(*text);
}

namespace {

// The length of the valid UTF-8 character at text[0, size), 0 for none (a
// stray byte, a cut or overlong sequence, a surrogate, past U+10FFFF); its
// code point into code.
size_t utf8_character(const unsigned char* text, size_t size, uint32_t& code) {
    const unsigned char lead = text[0];
    size_t length = 0;
    uint32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
        least = 0x10000;
    } else {
        return 0;
    }
    if (size < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0U) != 0x80U) return 0;
        code = code << 6 | (text[i] & 0x3FU);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void append_escape(std::string& out, unsigned char byte) {
    static constexpr char NAMED[] = "abtnvfr";
    char escape[8];
    if (byte >= '\a' && byte <= '\r') {
        std::snprintf(escape, sizeof escape, "\\%c", NAMED[byte - '\a']);
    } else if (byte < 0x20 || byte == 0x7F) {
        std::snprintf(escape, sizeof escape, "\\%03o", byte);
    } else {
        std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    }
    out += escape;
}

}  // namespace

std::string printable_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const unsigned char byte = bytes[i];
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        uint32_t code = 0;
        const size_t length = byte >= 0x80 ? utf8_character(bytes + i, text.size() - i, code) : 0;
        // A letter of UTF-8 stays; a C1 control in it is escaped byte by byte.
        if (length > 0 && code > 0x9F) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        const size_t count = length > 0 ? length : 1;
        for (size_t k = 0; k < count; ++k) append_escape(out, bytes[i + k]);
        i += count;
    }
    return out;
}
