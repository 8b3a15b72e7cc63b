#include "text/text_ops.h"

#include <cstring>

#include <algorithm>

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
