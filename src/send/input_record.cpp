#include "send/writer_internal.h"

#include <algorithm>
#include <cstring>

#include "job/job.h"

std::array<char, RECORD_BUFFER_SIZE> record_buffer;

size_t record_text_length() {
    const void* end = std::memchr(record_buffer.data(), '\0', record_buffer.size());
    return end == nullptr ? record_buffer.size()
                          : static_cast<size_t>(static_cast<const char*>(end) - record_buffer.data());
}

namespace {

// The record from the value of each SOURCE field, value_of(field, length)
// giving its text (of which at most a slot's 48 characters count); the
// record's length.
template <class ValueOf>
size_t build_record(ValueOf&& value_of) {
    char* record = record_buffer.data();
    size_t used = 0;
    for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = job.field_number[static_cast<size_t>(role)];
        if (field <= 0) continue;
        const size_t room = record_buffer.size() - 1 - used;
        const int32_t measured = std::max<int32_t>(job.length[static_cast<size_t>(role)], 0);
        const size_t width = std::min(static_cast<size_t>(measured), room);
        // A field wider than a slot keeps its 48 characters and is padded to its measured width.
        size_t copied = 0;
        if (field <= MAX_SOURCE_FIELDS) {
            const char* value = value_of(field, copied);
            copied = std::min(copied, width);
            std::memcpy(record + used, value, copied);
        }
        std::memset(record + used + copied, ' ', width - copied);
        used += width;
    }
    record[used] = '\0';
    // The blanks after the record are what the simulated record builds on.
    if (used + 1 < static_cast<size_t>(NCOA_OUTPUT_RECORD_LENGTH)) {
        std::memset(record + used + 1, ' ', NCOA_OUTPUT_RECORD_LENGTH - used - 1);
    }
    return used;
}

}  // namespace

void build_input_record() {
    build_record([](int32_t field, size_t& length) {
        const char* value = job.record_fields.slot[static_cast<size_t>(field)].data();
        length = strnlen(value, FIELD_TEXT_MAX);
        return value;
    });
}

size_t build_input_record(const FieldValues& values) {
    return build_record([&values](int32_t field, size_t& length) {
        const FieldValue& value = values[static_cast<size_t>(field)];
        length = std::min<size_t>(value.length, FIELD_TEXT_MAX);
        return value.text;
    });
}
