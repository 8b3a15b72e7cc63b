/*
 * Writes and recognises the layout file's keyword lines, both driven by LAYOUT_LINES, so a keyword
 * changed there changes for writer and reader alike.
 */
#include "job/layout_format.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr bool table_in_key_order() {
    for (size_t i = 0; i < LAYOUT_LINES.size(); ++i) {
        if (LAYOUT_LINES[i].key != i) return false;
    }
    return true;
}
static_assert(table_in_key_order(), "LAYOUT_LINES is indexed by key");

}  // namespace

size_t format_layout_line(char* out, size_t out_size, LayoutKey key, const int32_t* values) {
    const LayoutLine& line = LAYOUT_LINES[key];
    int used = std::snprintf(out, out_size, "%-*s", LAYOUT_KEYWORD_COLUMNS, line.keyword);
    for (int i = 0; i < line.values && used > 0 && static_cast<size_t>(used) < out_size; ++i) {
        // The 16-bit cast wraps larger values, 40000 to -25536, while the record count keeps its
        // 32 bits.
        const long value = key == LAYOUT_NRECORDS ? static_cast<long>(values[i]) : static_cast<int16_t>(values[i]);
        used += std::snprintf(out + used, out_size - static_cast<size_t>(used), " %3ld", value);
    }
    // Line feed and terminator need two more bytes: VER with 403 uses 14, so out_size must be at
    // least 16.
    if (used <= 0 || static_cast<size_t>(used) + 1 >= out_size) return 0;
    out[used] = '\n';
    out[used + 1] = '\0';
    return static_cast<size_t>(used) + 1;
}

LayoutKey layout_key_of(const char* word) {
    for (const LayoutLine& line : LAYOUT_LINES) {
        if (std::strcmp(word, line.keyword) == 0) return line.key;
    }
    return LAYOUT_KEY_COUNT;
}
