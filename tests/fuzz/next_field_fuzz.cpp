// Any bytes (up to the first NUL) as a SOURCE line, raw and cleaned: the
// field walk must end, advance on every field, stay inside the line and keep
// every field within a line buffer; splitting must keep its slot limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "text/source_line.h"

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void walk(const char* line, size_t length) {
    auto dest = std::make_unique<char[]>(SOURCE_LINE_MAX);
    const char* rest = line;
    for (;;) {
        const char* after = next_field(dest.get(), rest);
        if (after == nullptr) {
            break;
        }
        check(after > rest && after <= line + length);
        const size_t field = std::strlen(dest.get());
        check(field < SOURCE_LINE_MAX);
        check(field == 0 || dest[field - 1] != ' ');
        rest = after;
    }
}

void split(const char* line) {
    auto fields = std::make_unique<RecordFields>();
    const int16_t count = split_source_record(line, *fields);
    check(count >= 0 && count <= MAX_SOURCE_FIELDS);
    for (int i = 1; i <= MAX_SOURCE_FIELDS; ++i) {
        const FieldText& slot = fields->slot[static_cast<size_t>(i)];
        const void* end = std::memchr(slot.data(), '\0', slot.size());
        check(end != nullptr);
        check(i <= count || slot[0] == '\0');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const void* nul = std::memchr(data, '\0', size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;

    // Raw, in a block of exactly its size: next_field takes any text.
    auto raw = std::make_unique<char[]>(length + 1);
    std::memcpy(raw.get(), data, length);
    raw[length] = '\0';
    walk(raw.get(), length);

    // As the readers have it: at most 1499 bytes in a line buffer, cleaned.
    auto line = std::make_unique<char[]>(SOURCE_LINE_MAX);
    const size_t kept = length < SOURCE_LINE_MAX - 1 ? length : SOURCE_LINE_MAX - 1;
    std::memcpy(line.get(), data, kept);
    line[kept] = '\0';
    clean_source_line(line.get());
    walk(line.get(), std::strlen(line.get()));
    split(line.get());
    return 0;
}
