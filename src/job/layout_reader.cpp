#include "job/layout_reader.h"

#include <array>
#include <cstdint>

#include "job/layout_format.h"
#include "text/source_line.h"

namespace {

// The longest NCOA INPUT record a Send job can make: twelve roles, each at
// most a whole SOURCE line's text.
constexpr int32_t INPUT_VALUE_MAX = SOURCE_LINE_MAX - 2;
constexpr int32_t INPUT_RECORD_MAX = INPUT_ROLE_COUNT * INPUT_VALUE_MAX;

bool in_range(long value, long low, long high) { return value >= low && value <= high; }

// Every value as a Send job writes it, so that no later step reads or
// writes past a table or a record.
struct LayoutValues {
    long record_count;
    long source_field_count;
    std::array<long, ROLE_COUNT + 1> fields;
    std::array<long, INPUT_ROLE_COUNT + 1> position;
    std::array<long, INPUT_ROLE_COUNT + 1> length;
    long zip5_only;
};

bool layout_values_valid(const LayoutValues& values) {
    if (!in_range(values.record_count, 0, INT32_MAX)) return false;
    // 300 too: Send Data goes on with 300 after "Too many SOURCE fields".
    if (!in_range(values.source_field_count, 1, MAX_SOURCE_FIELDS)) return false;
    for (size_t role = 1; role <= ROLE_COUNT; ++role) {
        if (!in_range(values.fields[role], 0, values.source_field_count)) return false;
    }
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const long position = values.position[role];
        const long length = values.length[role];
        if (!in_range(position, 0, INPUT_RECORD_MAX) || !in_range(length, 0, INPUT_VALUE_MAX)) return false;
        if (position > 0 && position - 1 + length > INPUT_RECORD_MAX) return false;
    }
    return in_range(values.zip5_only, 0, 1);
}

// Where the numbers of each line go.
long* values_of(LayoutValues& values, LayoutKey key, long& version) {
    switch (key) {
        case LAYOUT_VER:
            return &version;
        case LAYOUT_NRECORDS:
            return &values.record_count;
        case LAYOUT_NSRCFIELDS:
            return &values.source_field_count;
        case LAYOUT_FIELDS:
            return values.fields.data() + 1;
        case LAYOUT_POSITION:
            return values.position.data() + 1;
        case LAYOUT_LENGTH:
            return values.length.data() + 1;
        case LAYOUT_ZIP5DIGIT:
        case LAYOUT_KEY_COUNT:
            break;
    }
    return &values.zip5_only;
}

// The lines in their order, each its key and its numbers, and nothing
// after them.
bool read_lines(TextFile* file, LayoutValues& values) {
    long version = 0;
    char word[LAYOUT_LINE_SIZE];
    for (const LayoutLine& line : LAYOUT_LINES) {
        if (!read_text_word(file, word, sizeof word) || layout_key_of(word) != line.key) return false;
        long* to = values_of(values, line.key, version);
        for (int i = 0; i < line.values; ++i) {
            if (!read_text_number(file, to[i])) return false;
        }
    }
    return !read_text_word(file, word, sizeof word) && !text_file_error(file);
}

}  // namespace

LayoutRead read_layout_file(TextFile* file, ReceiveJob& receive, JobRecord& record) {
    LayoutValues values{};
    if (!read_lines(file, values) || !layout_values_valid(values)) return LayoutRead::not_valid;
    receive.record_count = static_cast<int32_t>(values.record_count);
    record.source_field_count = static_cast<int16_t>(values.source_field_count);
    for (size_t role = 1; role <= ROLE_COUNT; ++role) {
        receive.field_map[role] = static_cast<int16_t>(values.fields[role]);
    }
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        record.position[role] = static_cast<int32_t>(values.position[role]);
        record.length[role] = static_cast<int32_t>(values.length[role]);
    }
    receive.zip5_only = static_cast<int16_t>(values.zip5_only);
    return LayoutRead::read;
}
