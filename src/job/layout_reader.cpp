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

// The numbers after a list key: the first is given, up to count - 1 more
// follow, stopping early at a word that is not a number.
void read_list(TextFile* file, long first, long* values, int count) {
    values[0] = first;
    for (int i = 1; i < count; ++i) {
        long number = 0;
        if (!read_text_number(file, number)) return;
        values[i] = number;
    }
}

bool in_range(long value, long low, long high) { return value >= low && value <= high; }

// Every value as a Send job can write it, so that no later step reads or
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
    if (!in_range(values.source_field_count, 0, MAX_SOURCE_FIELDS)) return false;
    for (size_t role = 1; role <= ROLE_COUNT; ++role) {
        if (!in_range(values.fields[role], 0, MAX_SOURCE_FIELDS)) return false;
    }
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const long position = values.position[role];
        const long length = values.length[role];
        if (!in_range(position, 0, INPUT_RECORD_MAX) || !in_range(length, 0, INPUT_VALUE_MAX)) return false;
        if (position > 0 && position - 1 + length > INPUT_RECORD_MAX) return false;
    }
    return true;
}

}  // namespace

LayoutRead read_layout_file(TextFile* file, ReceiveJob& receive, JobRecord& record) {
    LayoutValues values{};
    values.record_count = receive.record_count;
    values.source_field_count = record.source_field_count;
    for (size_t role = 1; role <= ROLE_COUNT; ++role) values.fields[role] = receive.field_map[role];
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        values.position[role] = record.position[role];
        values.length[role] = record.length[role];
    }
    values.zip5_only = receive.zip5_only;

    char word[LAYOUT_LINE_SIZE];
    while (read_text_word(file, word, sizeof word)) {
        const LayoutKey key = layout_key_of(word);
        long number = 0;
        const bool numbered = read_text_number(file, number);
        // Any other word, VER among them, is passed over with its number.
        if (key == LAYOUT_KEY_COUNT || key == LAYOUT_VER) continue;
        if (!numbered) return LayoutRead::not_valid;
        const int count = LAYOUT_LINES[key].values;
        switch (key) {
            case LAYOUT_NRECORDS:
                values.record_count = number;
                break;
            case LAYOUT_NSRCFIELDS:
                values.source_field_count = number;
                break;
            case LAYOUT_FIELDS:
                read_list(file, number, values.fields.data() + 1, count);
                break;
            case LAYOUT_POSITION:
                read_list(file, number, values.position.data() + 1, count);
                break;
            case LAYOUT_LENGTH:
                read_list(file, number, values.length.data() + 1, count);
                break;
            case LAYOUT_ZIP5DIGIT:
                values.zip5_only = number;
                break;
            case LAYOUT_VER:
            case LAYOUT_KEY_COUNT:
                break;
        }
    }
    if (text_file_error(file) || !layout_values_valid(values)) return LayoutRead::not_valid;

    receive.record_count = static_cast<int32_t>(values.record_count);
    record.source_field_count = static_cast<int16_t>(values.source_field_count);
    for (size_t role = 1; role <= ROLE_COUNT; ++role) {
        receive.field_map[role] = static_cast<int16_t>(values.fields[role]);
    }
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        record.position[role] = static_cast<int32_t>(values.position[role]);
        record.length[role] = static_cast<int32_t>(values.length[role]);
    }
    receive.zip5_only = values.zip5_only != 0 ? 1 : 0;
    return LayoutRead::read;
}

