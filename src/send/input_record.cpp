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

void build_input_record() {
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
            const char* value = job.record_fields.slot[static_cast<size_t>(field)].data();
            copied = strnlen(value, std::min<size_t>(width, FIELD_TEXT_MAX));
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
}
