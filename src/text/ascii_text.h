// Small text operations shared by several screens. A blank is 0x20 only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// ASCII letters only: every other byte stays as it is.
inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
// In place, on length characters or up to the terminator.
void upper_case_ascii(char* text, size_t length);
void upper_case_ascii(char* text);
void lower_case_ascii(char* text);

// In place: no leading or trailing blanks, no run of two or more blanks.
void squeeze_blanks(char* text);

// Takes the n-byte field at src into dest (at least n + 1 bytes) as a text
// without its trailing blanks; an all-blank field gives the empty text. A
// terminator inside the n bytes ends the field there.
void copy_fixed_field(char* dest, const char* src, size_t n);

// Copies count bytes from from to to (the same place is allowed): printable
// ASCII (0x20 to 0x7E) as it is, every other byte a blank. The rule by which
// NCOA OUTPUT records are cleaned.
void copy_printable(char* to, const char* from, size_t count);

// The same with only the control bytes (below 0x20, and 0x7F) made blanks:
// the bytes above 127 stay, for they are the letters of the line's encoding.
// The rule by which SOURCE lines are cleaned.
void copy_blanking_controls(char* to, const char* from, size_t count);
// The same, and whether it met a control byte.
bool copy_blanking_controls_met(char* to, const char* from, size_t count);

// length less the blanks that end the length characters at text. Fixed
// fields are mostly blank at their end: eight at a time.
inline size_t length_without_trailing_blanks(const char* text, size_t length) {
    constexpr uint64_t BLANKS = 0x2020202020202020ULL;
    while (length >= 8) {
        uint64_t word = 0;
        std::memcpy(&word, text + length - 8, sizeof word);
        if (word != BLANKS) break;
        length -= 8;
    }
    while (length > 0 && text[length - 1] == ' ') --length;
    return length;
}

// True for a text of at least one character, all of them "0" to "9" or ".".
bool is_numeric_text(const char* text);
// Inline: Receive Data asks it of every value it writes.
inline bool is_numeric_text(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if ((c < '0' || c > '9') && c != '.') {
            return false;
        }
    }
    return true;
}

// The first byte ch in [p, end), or end. The texts searched are short: eight
// bytes at a time, with no set-up to pay for a short search.
inline const char* find_byte(const char* p, const char* end, char ch) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ONES = 0x0101010101010101ULL;
        constexpr uint64_t HIGHS = 0x8080808080808080ULL;
        const uint64_t pattern = ONES * static_cast<unsigned char>(ch);
        while (end - p >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, p, sizeof word);
            const uint64_t x = word ^ pattern;
            // The lowest byte that was ch has its high bit set here.
            const uint64_t found = (x - ONES) & ~x & HIGHS;
            if (found != 0) {
                return p + (std::countr_zero(found) >> 3);
            }
            p += 8;
        }
    }
    while (p < end && *p != ch) {
        ++p;
    }
    return p;
}

// The decimal text of value, right-aligned in at least width columns as
// "%*ld" writes it, into out (at least 24 bytes), terminated; returns its
// length. Long passes show a count for every record, and this is far
// cheaper than the formatted-output machinery.
size_t format_long(char* out, long value, int width);

// What the program prints of a name it did not make (a file's name on disk,
// a value of the list): C0 and C1 control characters, DEL and bytes that are
// no valid UTF-8 as C's escapes (\n, \033, \x9b), so that a name can neither
// drive a terminal nor begin a line of its own. Every other byte as it is.
std::string printable_text(std::string_view text);
