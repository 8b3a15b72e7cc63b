#include "job/source_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "job/column_names.h"
#include "platform/files/files.h"
#include "text/letters.h"
#include "text/source_line.h"

SourceRecords::SourceRecords(TextFile* source, long first, bool several, int32_t names)
    : file(source), several_lines(several), names_fields(names), first_line(first), next_line(first) {
    if (several_lines) starts.resize(static_cast<size_t>(RECENT_RECORDS));
}

std::optional<SourceStop> SourceRecords::take(std::string_view& record) {
    failed_at = next_line;
    const SourceRead read = read_source_line_view(file, record);
    if (read == SourceRead::end) return SourceStop::data_ended;
    if (!every_line && !is_source_record(record)) return SourceStop::not_a_record;
    if (read == SourceRead::too_long) return SourceStop::line_too_long;
    if (several_lines) {
        if (const std::optional<SourceStop> refused = joined_record(record)) return refused;
        starts[static_cast<size_t>(count % RECENT_RECORDS)] = failed_at;
    } else {
        ++next_line;
    }
    ++count;
    return std::nullopt;
}

// The lines of a record that starts with record, joined to it while a quote
// is open at a line's end.
std::optional<SourceStop> SourceRecords::joined_record(std::string_view& record) {
    ++next_line;
    // Most lines hold no quote at all, and most quotes close on their line.
    if (std::memchr(record.data(), '"', record.size()) == nullptr || !ends_inside_quotes(record, false)) {
        return std::nullopt;
    }
    long lines = 1;
    for (bool inside = true; inside;) {
        const size_t before = record.size();
        const std::string_view joined = read_text_line_view_on(file, record, SOURCE_LINE_MAX);
        // A read error ends the data, as it does at a line's start.
        if (joined.empty()) return SourceStop::data_ended;
        // The file ended, or the record's length did, with the quote open.
        if (joined.size() <= before || (joined.back() != '\n' && joined.size() >= static_cast<size_t>(SOURCE_LINE_MAX - 1))) {
            return SourceStop::quote_open;
        }
        ++next_line;
        ++lines;
        // The new line starts after the line end the record had: one byte
        // more where that was a CR LF, now two bytes again.
        const size_t at = joined[before - 1] == '\r' ? before + 1 : before;
        inside = ends_inside_quotes(joined.substr(at), true);
        record = joined;
    }
    if (names_fields > 0) {
        std::array<char, SOURCE_LINE_MAX> cleaned;
        clean_source_line_into(cleaned.data(), record);
        fields_found = fields_with_empty_last(cleaned.data());
        if (fields_found != names_fields) return SourceStop::fields_differ;
    }
    return std::nullopt;
}

void SourceRecords::take_cut_line() {
    drop_rest_of_line(file);
    if (several_lines) starts[static_cast<size_t>(count % RECENT_RECORDS)] = next_line;
    ++next_line;
    ++count;
}

long SourceRecords::line_of(int64_t record) const {
    if (!several_lines || record < 1 || record > count || count - record >= RECENT_RECORDS) {
        return first_line + static_cast<long>(record) - 1;
    }
    return starts[static_cast<size_t>((record - 1) % RECENT_RECORDS)];
}

long lines_after_the_end(TextFile* file) {
    long lines = 0;
    std::array<char, SOURCE_LINE_MAX> line;
    size_t length = 0;
    while (read_source_line(file, line.data(), length) != SourceRead::end) {
        // The length includes the line feed, so an empty line is told by its first character, not
        // by length 0 alone.
        if (length > 0 && line[0] != '\n') ++lines;
    }
    return lines;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Five digits, or five digits, a hyphen and four digits.
bool is_zip_code(std::string_view text) {
    if (text.size() != 5 && text.size() != 10) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Index 5 is reached only in the ten-character form: "12345-6789" passes, "1234567890"
        // does not.
        if (i == 5 ? text[i] != '-' : !is_digit(text[i])) return false;
    }
    return true;
}

// The fields of a line as read, cleaned into line, as far as they go.
struct SplitLine {
    // The spans in fields point into this array, so a copy of the object would have spans that
    // still refer to the original.
    std::array<char, SOURCE_LINE_MAX> line;
    std::vector<FieldSpan> fields;
    LineEncoding encoding;

    explicit SplitLine(std::string_view read) {
        const size_t length = clean_source_line_into(line.data(), read);
        encoding = line_encoding(line.data(), length);
        const char* end = line.data() + length;
        FieldSpan span{};
        for (const char* rest = line.data(); (rest = next_field_span(rest, end, span)) != nullptr;) {
            fields.push_back(span);
            if (fields.size() == static_cast<size_t>(MAX_SOURCE_FIELDS)) break;
        }
    }
};

}  // namespace

bool is_names_line(std::string_view first, std::string_view second) {
    if (!is_source_record(first)) return false;
    const SplitLine names(first);
    const SplitLine record(second);
    std::array<char, ASCII_FORM_ROOM> room;
    std::vector<std::string> folded;
    std::vector<int32_t> roles;
    bool named_zip = false;
    for (size_t j = 0; j < names.fields.size(); ++j) {
        // Letters are told in the ASCII form, so that "Código" has them.
        const std::string_view name = field_ascii_form(names.fields[j], names.encoding, room.data(), room.size());
        // Every column has a name, and each its own.
        if (name.find_first_not_of(' ') == std::string_view::npos) return false;
        folded.push_back(fold_ascii_name(name));
        if (std::find(folded.begin(), folded.end() - 1, folded.back()) != folded.end() - 1) return false;
        const int32_t role = role_of_column_name(folded.back());
        if (role != 0 && std::find(roles.begin(), roles.end(), role) == roles.end()) roles.push_back(role);
        if (named_zip || j >= record.fields.size() || !is_source_record(second)) continue;
        const FieldSpan& value = record.fields[j];
        if (!is_zip_code({value.start, value.length})) continue;
        named_zip = std::any_of(name.begin(), name.end(), is_letter);
    }
    // Names the table knows, for two roles; or one, above a ZIP code.
    return roles.size() >= 2 || (roles.size() == 1 && named_zip);
}

SourceStart read_source_start(TextFile* file) {
    SourceStart start;
    std::array<char, SOURCE_LINE_MAX> line;
    size_t length = 0;
    start.first_read = read_source_line(file, line.data(), length);
    start.first.assign(line.data(), length);
    // One line alone cannot be told from a record: no second line is read.
    if (start.first_read == SourceRead::end) return start;
    // The record after it, as it would be after a line of names: over
    // several lines where a quote goes on.
    SourceRecords after(file, 2, true);
    std::string_view record;
    const std::optional<SourceStop> taken = after.take(record);
    start.second.assign(record.data(), record.size());
    start.second_read = taken == SourceStop::data_ended      ? SourceRead::end
                        : taken == SourceStop::line_too_long ? SourceRead::too_long
                                                             : SourceRead::line;
    // A line too long for a record is no line of names either.
    start.names_line = start.first_read == SourceRead::line && start.second_read != SourceRead::end &&
                       !holds_nul(start.first) && !holds_nul(start.second) && is_names_line(start.first, start.second);
    return start;
}

bool rewind_to_first_record(TextFile* file, bool names_line) {
    if (!rewind_text_file(file)) return false;
    if (names_line) {
        std::array<char, SOURCE_LINE_MAX> line;
        // Read only to move past the names; its result is not looked at, and text_file_error is
        // asked below instead.
        read_source_line(file, line.data());
    }
    return !text_file_error(file);
}
