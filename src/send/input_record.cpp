#include "send/writer_internal.h"

#include <algorithm>
#include <cstring>

#include "job/job.h"
#include "text/text_ops.h"

std::array<char, RECORD_BUFFER_SIZE> record_buffer;

size_t record_text_length() {
    const void* end = std::memchr(record_buffer.data(), '\0', record_buffer.size());
    return end == nullptr ? record_buffer.size()
                          : static_cast<size_t>(static_cast<const char*>(end) - record_buffer.data());
}

void build_input_record() {
    // The blanks after the record are what the simulated record builds on.
    std::fill_n(record_buffer.begin(), NCOA_OUTPUT_RECORD_LENGTH, ' ');
    record_buffer[0] = '\0';
    size_t used = 0;
    for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = job.field_number[static_cast<size_t>(role)];
        if (field <= 0) continue;
        const size_t room = record_buffer.size() - 1 - used;
        const int32_t measured = std::max<int32_t>(job.length[static_cast<size_t>(role)], 0);
        const size_t width = std::min(static_cast<size_t>(measured), room);
        static const FieldText no_field{};
        const char* value =
            field <= MAX_SOURCE_FIELDS ? job.record_fields.slot[static_cast<size_t>(field)].data() : no_field.data();
        // A field wider than a slot keeps its 48 characters and is padded to its measured width.
        char* at = record_buffer.data() + used;
        size_t copied = 0;
        for (; copied < width && value[copied] != '\0'; ++copied) at[copied] = value[copied];
        at[copied] = '\0';
        pad_field(at, width);
        used += width;
    }
}
