// Any bytes in a SOURCE line buffer, terminated or not: cleaning stays in the
// buffer and leaves a terminated line without control bytes, the letters
// above ASCII as they were.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly one line buffer, so that a step past it is caught. Input of a
    // buffer's size or more fills it without a terminator.
    auto line = std::make_unique<char[]>(SOURCE_LINE_MAX);
    const size_t kept = size < SOURCE_LINE_MAX ? size : SOURCE_LINE_MAX;
    std::memcpy(line.get(), data, kept);
    if (kept < SOURCE_LINE_MAX) {
        line[kept] = '\0';
    }
    // Where the line ends as read: its first line feed or terminator.
    size_t end = 0;
    while (end < kept && data[end] != '\n' && data[end] != '\0') {
        ++end;
    }

    clean_source_line(line.get());

    const void* terminator = std::memchr(line.get(), '\0', SOURCE_LINE_MAX);
    check(terminator != nullptr);
    const size_t length = static_cast<size_t>(static_cast<const char*>(terminator) - line.get());
    check(length == (end < SOURCE_LINE_MAX ? end : SOURCE_LINE_MAX - 1));
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        check(byte >= 0x20 && byte != 0x7F);
        // Control bytes and DEL become blanks, every other byte stays.
        const auto was = static_cast<unsigned char>(data[i]);
        check(byte == ((was < 0x20 || was == 0x7F) ? ' ' : was));
    }
    return 0;
}
