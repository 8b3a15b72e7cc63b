// The layout file's form: keyword lines, each a keyword in ten columns and
// then " %3d" for each of its values, and an empty line at the end. Send Data
// writes it through this table and Receive Data reads it through the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int LAYOUT_VERSION = 403;

enum LayoutKey : uint8_t {
    LAYOUT_VER,
    LAYOUT_NRECORDS,
    LAYOUT_NSRCFIELDS,
    LAYOUT_FIELDS,
    LAYOUT_POSITION,
    LAYOUT_LENGTH,
    LAYOUT_ZIP5DIGIT,
    LAYOUT_KEY_COUNT,
};

struct LayoutLine {
    LayoutKey key;
    const char* keyword;
    int16_t values;  // numbers on the line: role 1 onwards for the lists
};

// In the order of the file's lines.
inline constexpr std::array<LayoutLine, LAYOUT_KEY_COUNT> LAYOUT_LINES{{
    {LAYOUT_VER, "VER", 1},
    {LAYOUT_NRECORDS, "NRECORDS", 1},      // records written by the pass (32-bit)
    {LAYOUT_NSRCFIELDS, "NSRCFIELDS", 1},  // fields of the first SOURCE record
    {LAYOUT_FIELDS, "FIELDS", 25},         // SOURCE field of roles 1 to 25
    {LAYOUT_POSITION, "POSITION", 12},     // NCOA INPUT column of roles 1 to 12
    {LAYOUT_LENGTH, "LENGTH", 12},         // NCOA INPUT width of roles 1 to 12
    {LAYOUT_ZIP5DIGIT, "ZIP5DIGIT", 1},    // 1: five-digit ZIP codes only
}};

// Columns the keyword takes before its first " %3d".
constexpr int LAYOUT_KEYWORD_COLUMNS = 10;
// The longest line: ten columns and 25 numbers of a blank and up to 11 characters.
constexpr size_t LAYOUT_LINE_SIZE = 320;

// One line of the file, its line feed included, from values[0 .. count):
// every value but NRECORDS's as the 16-bit number a reader takes. Returns
// the length, 0 when it does not fit in out_size.
size_t format_layout_line(char* out, size_t out_size, LayoutKey key, const int32_t* values);

// The key of a keyword (compared case-sensitively); LAYOUT_KEY_COUNT for any
// other word.
LayoutKey layout_key_of(const char* word);
