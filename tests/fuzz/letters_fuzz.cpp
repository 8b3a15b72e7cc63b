// Any bytes as a SOURCE line's text: its ASCII form is printable ASCII and
// never runs past the room it is given, a cut form is the start of the whole
// one, and upper or lower case keeps the length and a UTF-8 text UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "text/letters.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    const LineEncoding encoding = line_encoding(text, size);
    // Three ASCII characters at most for each byte.
    const size_t room = 3 * size + 1;
    auto whole = std::make_unique<char[]>(room);
    const size_t length = to_ascii_form(text, size, encoding, whole.get(), room);
    check(length <= 3 * size);
    for (size_t i = 0; i < length; ++i) check(whole[i] >= 0x20 && whole[i] <= 0x7E);
    // Cut to fewer bytes: exactly that many of the whole form, in a block of
    // exactly that size.
    const size_t cut = size % 17;
    auto shorter = std::make_unique<char[]>(cut + 1);
    const size_t kept = to_ascii_form(text, size, encoding, shorter.get(), cut);
    check(kept == (length < cut ? length : cut));
    check(std::memcmp(shorter.get(), whole.get(), kept) == 0);
    auto screen = std::make_unique<char[]>(room);
    check(to_screen_form(text, size, encoding, screen.get(), room) <= 3 * size);

    auto cased = std::make_unique<char[]>(size + 1);
    std::memcpy(cased.get(), text, size);
    cased[size] = '\0';
    upper_case_text(cased.get(), size, encoding);
    check(cased[size] == '\0');
    if (encoding == LineEncoding::utf8) check(line_encoding(cased.get(), size) == LineEncoding::utf8);
    lower_case_text(cased.get(), size, encoding);
    if (encoding == LineEncoding::utf8) check(line_encoding(cased.get(), size) == LineEncoding::utf8);
    return 0;
}
