#include "text/source_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "text/text_ops.h"

bool is_source_record(const char* line) {
    if (line == nullptr) {
        return false;
    }
    const auto first = static_cast<unsigned char>(line[0]);
    return (first >= 0x20 && first <= 0x7E) || first >= 0x80;
}

void clean_source_line(char* line) {
    if (line == nullptr) {
        return;
    }
    // The walk ends at the line feed or the terminator, whichever comes first.
    const auto* terminator = static_cast<const char*>(std::memchr(line, '\0', SOURCE_LINE_MAX));
    const size_t length = terminator != nullptr ? static_cast<size_t>(terminator - line) : SOURCE_LINE_MAX;
    const auto* feed = static_cast<const char*>(std::memchr(line, '\n', length));
    clean_source_line(line, feed != nullptr ? static_cast<size_t>(feed - line) : length);
}

size_t clean_source_line(char* line, size_t length) {
    if (line == nullptr) {
        return 0;
    }
    length = std::min(length, static_cast<size_t>(SOURCE_LINE_MAX - 1));
    // A terminator inside the line ends it there, as it ends any text.
    const auto* terminator = static_cast<const char*>(std::memchr(line, '\0', length));
    if (terminator != nullptr) {
        length = static_cast<size_t>(terminator - line);
    }
    const size_t end = length > 0 && line[length - 1] == '\n' ? length - 1 : length;
    copy_printable(line, line, end);
    line[end] = '\0';
    return end;
}

size_t clean_source_line_into(char* out, std::string_view line) {
    size_t length = std::min(line.size(), static_cast<size_t>(SOURCE_LINE_MAX - 1));
    if (const auto* terminator = static_cast<const char*>(std::memchr(line.data(), '\0', length))) {
        length = static_cast<size_t>(terminator - line.data());
    }
    const size_t end = length > 0 && line[length - 1] == '\n' ? length - 1 : length;
    copy_printable(out, line.data(), end);
    out[end] = '\0';
    return end;
}

const char* next_field(char* dest, const char* rest) {
    size_t length = 0;
    return next_field(dest, rest, length);
}

const char* next_field(char* dest, const char* rest, size_t& length) {
    FieldSpan span{};
    const char* after = next_field_span(rest, span);
    if (after == nullptr) {
        return nullptr;
    }
    length = std::min(span.length, static_cast<size_t>(SOURCE_LINE_MAX - 1));
    std::memcpy(dest, span.start, length);
    dest[length] = '\0';
    return after;
}

const char* next_field_span(const char* rest, FieldSpan& span) {
    if (rest == nullptr) {
        return nullptr;
    }
    return next_field_span(rest, rest + std::strlen(rest), span);
}


void keep_field_text(FieldText& slot, const char* text) {
    // Fields are short: a plain copy beats measuring the text first.
    size_t i = 0;
    for (; i < static_cast<size_t>(FIELD_TEXT_MAX) && text[i] != '\0'; ++i) {
        slot[i] = text[i];
    }
    slot[i] = '\0';
}

size_t keep_field_text(FieldText& slot, const char* text, size_t length) {
    const size_t kept = std::min(length, static_cast<size_t>(FIELD_TEXT_MAX));
    std::memcpy(slot.data(), text, kept);
    slot[kept] = '\0';
    return kept;
}

int16_t split_source_record(const char* line, RecordFields& fields) {
    char scratch[SOURCE_LINE_MAX];
    int count = 0;
    const char* rest = line;
    while (count < MAX_SOURCE_FIELDS) {
        rest = next_field(scratch, rest);
        if (rest == nullptr) {
            break;
        }
        ++count;
        keep_field_text(fields.slot[static_cast<size_t>(count)], scratch);
    }
    // A role that points past the end of a short record reads an empty value.
    for (int i = count + 1; i <= MAX_SOURCE_FIELDS; ++i) {
        fields.slot[static_cast<size_t>(i)][0] = '\0';
    }
    return static_cast<int16_t>(count);
}

namespace {

// The rest of a line longer than the buffer, up to and with its line feed.
void drop_rest_of_line(TextFile* file) {
    for (;;) {
        const std::string_view tail = read_text_line_view(file, 256);
        if (tail.empty() || tail.back() == '\n') {
            break;
        }
    }
}

}  // namespace

SourceRead read_source_line(TextFile* file, char* line) {
    size_t length = 0;
    return read_source_line(file, line, length);
}

SourceRead read_source_line(TextFile* file, char* line, size_t& length) {
    line[0] = '\0';
    length = 0;
    if (file == nullptr) {
        return SourceRead::end;
    }
    const size_t stored = read_text_line(file, line, SOURCE_LINE_MAX);
    length = stored;
    if (stored == 0) {
        return SourceRead::end;
    }
    if (line[stored - 1] == '\n' || stored < SOURCE_LINE_MAX - 1) {
        return SourceRead::line;
    }
    // The buffer is full and the line goes on: drop the rest of it, so that
    // the next read is the next record and not the tail of this one.
    drop_rest_of_line(file);
    return SourceRead::too_long;
}

SourceRead read_source_line_view(TextFile* file, std::string_view& line) {
    line = std::string_view();
    if (file == nullptr) {
        return SourceRead::end;
    }
    line = read_text_line_view(file, SOURCE_LINE_MAX);
    if (line.empty()) {
        return SourceRead::end;
    }
    if (line.back() == '\n' || line.size() < static_cast<size_t>(SOURCE_LINE_MAX - 1)) {
        return SourceRead::line;
    }
    return SourceRead::too_long;
}
