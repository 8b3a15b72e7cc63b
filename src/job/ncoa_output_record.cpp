/*
 * Converts between NCOA OUTPUT text and the fields that NCOA_OUTPUT_FIELDS places in it. A line is
 * first loaded into a full-width record, so columns and fields can then be read without regard to
 * the line's real length. Writing a field goes straight into the caller's buffer.
 */
#include "job/ncoa_output_record.h"

#include <algorithm>
#include <cstring>

#include "text/ascii_text.h"

namespace {

// Evaluated at compile time, so a misplaced or oversized entry stops the build. For example,
// nixie_footnotes ends at 444 + 24 - 1 = 467, within the 470 columns.
constexpr bool table_in_field_order() {
    for (size_t i = 0; i < NCOA_OUTPUT_FIELDS.size(); ++i) {
        const NcoaFieldEntry& entry = NCOA_OUTPUT_FIELDS[i];
        if (entry.field != i) return false;
        if (entry.position < 1 || entry.position + entry.width - 1 > NCOA_OUTPUT_RECORD_LENGTH) return false;
        if (entry.width > NCOA_FIELD_TEXT_MAX) return false;
    }
    return true;
}
static_assert(table_in_field_order(), "NCOA_OUTPUT_FIELDS is indexed by field and lies inside the record");

// The record from the first end bytes of a line.
void load_columns(NcoaOutputRecord& record, std::string_view line, size_t end) {
    copy_printable(record.text.data(), line.data(), end);
    // For 300 characters and a line feed, end is 300 and columns 301 to 470 become blanks; the
    // last byte is kept for the terminator.
    std::fill(record.text.begin() + static_cast<std::ptrdiff_t>(end), record.text.end() - 1, ' ');
    record.text[NCOA_OUTPUT_RECORD_LENGTH] = '\0';
}

}  // namespace

void load_ncoa_output_record(NcoaOutputRecord& record, std::string_view line) {
    size_t end = std::min<size_t>(line.size(), NCOA_OUTPUT_RECORD_LENGTH);
    if (end > 0 && line[end - 1] == '\n') --end;
    load_columns(record, line, end);
}

char ncoa_column(const NcoaOutputRecord& record, int column) {
    if (column < 1 || column > NCOA_OUTPUT_RECORD_LENGTH) return ' ';
    return record.text[static_cast<size_t>(column - 1)];
}

size_t take_ncoa_field(const NcoaOutputRecord& record, NcoaField field, char* dest) {
    const NcoaFieldEntry& entry = NCOA_OUTPUT_FIELDS[field];
    copy_fixed_field(dest, record.text.data() + entry.position - 1, static_cast<size_t>(entry.width));
    return std::strlen(dest);
}

void put_ncoa_field(char* record, NcoaField field, std::string_view text) {
    const NcoaFieldEntry& entry = NCOA_OUTPUT_FIELDS[field];
    const size_t count = std::min(text.size(), static_cast<size_t>(entry.width));
    std::memcpy(record + entry.position - 1, text.data(), count);
}
