#include "job/source_records.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "job/column_names.h"
#include "job/pass_pipeline.h"
#include "platform/files/files.h"
#include "text/letters.h"
#include "text/source_line.h"

int take_source_record(TextFile* file, std::string_view* lines) {
    const SourceRead read = read_source_line_view(file, lines[0]);
    if (read == SourceRead::end) return SOURCE_DATA_ENDED;
    if (!is_source_record(lines[0])) return SOURCE_NOT_A_RECORD;
    if (read == SourceRead::too_long) return SOURCE_LINE_TOO_LONG;
    return TAKE_OK;
}

long lines_after_the_end(TextFile* file) {
    long lines = 0;
    std::array<char, SOURCE_LINE_MAX> line;
    size_t length = 0;
    while (read_source_line(file, line.data(), length) != SourceRead::end) {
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
        if (i == 5 ? text[i] != '-' : !is_digit(text[i])) return false;
    }
    return true;
}

// The fields of a line as read, cleaned into line, as far as they go.
struct SplitLine {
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
    if (!is_source_record(first) || !is_source_record(second)) return false;
    const SplitLine names(first);
    const SplitLine record(second);
    std::array<char, ASCII_FORM_ROOM> room;
    std::vector<std::string> folded;
    bool named_zip = false;
    for (size_t j = 0; j < names.fields.size(); ++j) {
        // Letters are told in the ASCII form, so that "Código" has them.
        const std::string_view name = field_ascii_form(names.fields[j], names.encoding, room.data(), room.size());
        const size_t first_shown = name.find_first_not_of(' ');
        // Every column has a name, and each its own.
        if (first_shown == std::string_view::npos) return false;
        if (is_digit(name[first_shown])) return false;
        folded.push_back(fold_ascii_name(name));
        if (std::find(folded.begin(), folded.end() - 1, folded.back()) != folded.end() - 1) return false;
        if (named_zip || j >= record.fields.size()) continue;
        const FieldSpan& value = record.fields[j];
        if (!is_zip_code({value.start, value.length})) continue;
        bool letters = false;
        bool digits = false;
        for (const char c : name) {
            letters = letters || is_letter(c);
            digits = digits || is_digit(c);
        }
        named_zip = letters && !digits;
    }
    return named_zip;
}

SourceStart read_source_start(TextFile* file) {
    SourceStart start;
    std::array<char, SOURCE_LINE_MAX> line;
    size_t length = 0;
    start.first_read = read_source_line(file, line.data(), length);
    start.first.assign(line.data(), length);
    // One line alone cannot be told from a record: no second line is read.
    if (start.first_read == SourceRead::end) return start;
    start.second_read = read_source_line(file, line.data(), length);
    start.second.assign(line.data(), length);
    // A line too long for a record is no line of names either.
    start.names_line = start.first_read == SourceRead::line && start.second_read != SourceRead::end &&
                       !holds_nul(start.first) && !holds_nul(start.second) && is_names_line(start.first, start.second);
    return start;
}

bool rewind_to_first_record(TextFile* file, bool names_line) {
    if (!rewind_text_file(file)) return false;
    if (names_line) {
        std::array<char, SOURCE_LINE_MAX> line;
        read_source_line(file, line.data());
    }
    return !text_file_error(file);
}
