// Any bytes (up to the first NUL) as a text to convert: the length stays,
// only the case of ASCII letters changes, and a second conversion changes
// nothing, since the result depends on the lower-case text alone. In the
// text's own encoding too: the length stays, a UTF-8 text stays UTF-8, and a
// second conversion changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "text/letters.h"
#include "text/mixed_case.h"

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const void* nul = std::memchr(data, '\0', size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;

    // A block of exactly the text and its terminator.
    auto text = std::make_unique<char[]>(length + 1);
    std::memcpy(text.get(), data, length);
    text[length] = '\0';
    to_mixed_case(text.get());

    check(text[length] == '\0');
    check(std::strlen(text.get()) == length);
    for (size_t i = 0; i < length; ++i) {
        check(lower(text[i]) == lower(static_cast<char>(data[i])));
    }

    auto again = std::make_unique<char[]>(length + 1);
    std::memcpy(again.get(), text.get(), length + 1);
    to_mixed_case(again.get());
    check(std::memcmp(again.get(), text.get(), length + 1) == 0);

    const auto* bytes = reinterpret_cast<const char*>(data);
    const LineEncoding encoding = line_encoding(bytes, length);
    auto coded = std::make_unique<char[]>(length + 1);
    std::memcpy(coded.get(), bytes, length);
    coded[length] = '\0';
    to_mixed_case(coded.get(), length, encoding);
    check(coded[length] == '\0');
    if (encoding != LineEncoding::cp1252) check(line_encoding(coded.get(), length) == encoding);
    auto twice = std::make_unique<char[]>(length + 1);
    std::memcpy(twice.get(), coded.get(), length + 1);
    to_mixed_case(twice.get(), length, encoding);
    check(std::memcmp(twice.get(), coded.get(), length + 1) == 0);
    return 0;
}
