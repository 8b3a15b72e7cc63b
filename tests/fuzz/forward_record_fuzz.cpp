// Any bytes as a job, a SOURCE line and an NCOA OUTPUT line: the FORWARD
// line is built whole or refused by the LAST name check, holds one line end
// at its end and no other control byte, and the compared texts stay in their
// buffers.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "job/job_record.h"
#include "job/ncoa_output_record.h"
#include "receive/forward_record.h"
#include "receive/reading_rules.h"
#include "text/letters.h"
#include "text/source_line.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// Takes bytes from the front of the input; zero once it is used up.
struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    int16_t small(int16_t limit) { return static_cast<int16_t>(byte() % limit); }
};

bool terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    ReceiveJob receive{};
    // Field numbers 0 to 302, so that some lie past the count and the slots.
    for (size_t role = 1; role <= ROLE_COUNT; ++role) receive.field_map[role] = in.small(303);
    receive.zip5_only = in.small(2);
    auto layout = std::make_unique<JobRecord>();
    layout->source_field_count = in.small(302);
    // Positions and widths anywhere, negative ones included.
    layout->position[ROLE_LAST] = static_cast<int32_t>(in.byte()) - 20 + in.byte();
    layout->length[ROLE_LAST] = static_cast<int32_t>(in.byte()) - 20 + in.byte();
    const int16_t case_choice = in.small(2);

    // The rest: the SOURCE line, then after the first 0xFF 0xFE pair the
    // NCOA OUTPUT line.
    const std::string_view rest(reinterpret_cast<const char*>(in.data), in.size);
    const size_t split = rest.find("\xFF\xFE");
    const std::string_view source = rest.substr(0, split);
    const std::string_view ncoa = split == std::string_view::npos ? std::string_view() : rest.substr(split + 2);

    // As the reading has the lines: the SOURCE line up to its first line
    // feed, cleaned, in its encoding; the NCOA OUTPUT line as the file layer
    // gives it (at most NCOA_LINE_LIMIT - 1 bytes, up to its line feed),
    // loaded by the reading's own loader.
    auto cleaned = std::make_unique<std::array<char, SOURCE_LINE_MAX>>();
    const size_t feed = source.find('\n');
    const std::string_view read = feed == std::string_view::npos ? source : source.substr(0, feed + 1);
    const size_t length = clean_source_line_into(cleaned->data(), read);
    check(std::strlen(cleaned->data()) == length);
    const LineEncoding encoding = line_encoding(cleaned->data(), length);

    std::string_view ncoa_read = ncoa.substr(0, NCOA_LINE_LIMIT - 1);
    if (const size_t end = ncoa_read.find('\n'); end != std::string_view::npos) ncoa_read = ncoa_read.substr(0, end + 1);
    NcoaOutputRecord record{};
    load_ncoa_output_record(record, ncoa_read);
    check(record.text[NCOA_OUTPUT_RECORD_LENGTH] == '\0');
    const bool bad = is_bad_address(record);

    auto line = std::make_unique<ForwardLine>();
    LastNameTexts compared{};
    const ForwardBuild built = build_forward_record(SourceLine{cleaned->data(), length, encoding}, record, bad,
                                                    receive, *layout, case_choice, *line, compared);
    const std::string_view out = line->text();
    check(terminated(compared.source.data(), compared.source.size()));
    check(terminated(compared.ncoa.data(), compared.ncoa.size()));
    if (built == ForwardBuild::last_name_mismatch) {
        check(out.empty());
        check(std::strcmp(compared.source.data(), compared.ncoa.data()) != 0);
        return 0;
    }
    check(!out.empty() && out.back() == '\n');
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        check(byte >= 0x20 && byte != 0x7F);
    }
    // At least one field for every field the first record counted.
    const size_t commas = static_cast<size_t>(std::count(out.begin(), out.end(), ','));
    const int counted = std::min<int>(layout->source_field_count, MAX_SOURCE_FIELDS);
    check(counted == 0 || commas + 1 >= static_cast<size_t>(counted));
    return 0;
}
