#include "text/source_line.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace {

constexpr char BLANK = ' ';
constexpr char QUOTE = '"';
constexpr char COMMA = ',';

// Copies [start, start + count) to dest as a text, never more than a line
// buffer holds, without its trailing blanks; returns the length kept.
size_t take_field_text(char* dest, const char* start, size_t count) {
    if (count > SOURCE_LINE_MAX - 1) {
        count = SOURCE_LINE_MAX - 1;
    }
    while (count > 0 && start[count - 1] == BLANK) {
        --count;
    }
    std::memcpy(dest, start, count);
    dest[count] = '\0';
    return count;
}

}  // namespace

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
    // The walk ends at the line feed or the terminator, whichever comes first;
    // finding that end first lets the replacement run without a branch a byte.
    const auto* terminator = static_cast<const char*>(std::memchr(line, '\0', SOURCE_LINE_MAX));
    const size_t length = terminator != nullptr ? static_cast<size_t>(terminator - line) : SOURCE_LINE_MAX;
    const auto* feed = static_cast<const char*>(std::memchr(line, '\n', length));
    const size_t end = feed != nullptr ? static_cast<size_t>(feed - line) : length;
    auto* bytes = reinterpret_cast<unsigned char*>(line);
    for (size_t i = 0; i < end; ++i) {
        const unsigned char byte = bytes[i];
        bytes[i] = byte >= 0x20 && byte <= 0x7E ? byte : static_cast<unsigned char>(BLANK);
    }
    if (end < static_cast<size_t>(SOURCE_LINE_MAX)) {
        line[end] = '\0';
    } else {
        line[SOURCE_LINE_MAX - 1] = '\0';
    }
}

const char* next_field(char* dest, const char* rest) {
    size_t length = 0;
    return next_field(dest, rest, length);
}

const char* next_field(char* dest, const char* rest, size_t& length) {
    if (rest == nullptr) {
        return nullptr;
    }
    const auto first = static_cast<unsigned char>(rest[0]);
    if (first < 0x20 || first >= 0x7F) {
        return nullptr;
    }
    if (first == QUOTE) {
        const char* text = rest + 1;
        const char* closing = std::strchr(text, QUOTE);
        if (closing == nullptr) {
            return nullptr;
        }
        length = take_field_text(dest, text, static_cast<size_t>(closing - text));
        const char* after = closing + 1;
        return *after == COMMA ? after + 1 : after;
    }
    const char* comma = std::strchr(rest, COMMA);
    if (comma == nullptr) {
        const size_t count = std::strlen(rest);
        length = take_field_text(dest, rest, count);
        return rest + count;
    }
    length = take_field_text(dest, rest, static_cast<size_t>(comma - rest));
    return comma + 1;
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

SourceRead read_source_line(TextFile* file, char* line) {
    line[0] = '\0';
    if (file == nullptr) {
        return SourceRead::end;
    }
    const size_t stored = read_text_line(file, line, SOURCE_LINE_MAX);
    if (stored == 0) {
        return SourceRead::end;
    }
    if (line[stored - 1] == '\n' || stored < SOURCE_LINE_MAX - 1) {
        return SourceRead::line;
    }
    // The buffer is full and the line goes on: drop the rest of it, so that
    // the next read is the next record and not the tail of this one.
    char tail[256];
    for (;;) {
        const size_t got = read_text_line(file, tail, sizeof tail);
        if (got == 0 || tail[got - 1] == '\n') {
            break;
        }
    }
    return SourceRead::too_long;
}
