#include "text/source_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/files/files.h"
#include "text/ascii_text.h"
#include "text/letters.h"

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
    copy_blanking_controls(line, line, end);
    line[end] = '\0';
    return end;
}

namespace {

// A record of several lines: each line break in it (a line feed, or a
// carriage return and its line feed) one blank, or kept as the file has it;
// every other control byte a blank. Returns the length written.
size_t clean_record_of_lines(char* out, const char* line, size_t length, LineBreaks breaks) {
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const bool pair = byte == '\r' && i + 1 < length && line[i + 1] == '\n';
        if (byte == '\n' || pair) {
            if (breaks == LineBreaks::blank) {
                out[written++] = ' ';
            } else {
                if (pair) out[written++] = '\r';
                out[written++] = '\n';
            }
            i += pair ? 1 : 0;
            continue;
        }
        out[written++] = byte < 0x20U || byte == 0x7FU ? ' ' : static_cast<char>(byte);
    }
    return written;
}

}  // namespace

size_t clean_source_line_into(char* out, std::string_view line, bool* held_nul, LineBreaks breaks, bool* held_break) {
    size_t length = std::min(line.size(), static_cast<size_t>(SOURCE_LINE_MAX - 1));
    const auto* terminator = static_cast<const char*>(std::memchr(line.data(), '\0', length));
    if (terminator != nullptr) length = static_cast<size_t>(terminator - line.data());
    if (held_nul != nullptr) *held_nul = terminator != nullptr;
    if (held_break != nullptr) *held_break = false;
    const size_t end = length > 0 && line[length - 1] == '\n' ? length - 1 : length;
    // Most lines hold no control byte at all; only a line that does can be
    // a record of several lines.
    if (!copy_blanking_controls_met(out, line.data(), end) || std::memchr(line.data(), '\n', end) == nullptr) {
        out[end] = '\0';
        return end;
    }
    if (held_break != nullptr) *held_break = true;
    const size_t written = clean_record_of_lines(out, line.data(), end, breaks);
    out[written] = '\0';
    return written;
}

bool ends_inside_quotes(std::string_view line, bool inside) {
    const char* at = line.data();
    const char* const end = at + line.size();
    for (;;) {
        if (inside) {
            const char* closing = find_byte(at, end, '"');
            if (closing >= end) return true;
            // A pair of quotes is one quote of the text.
            if (closing + 1 < end && closing[1] == '"') {
                at = closing + 2;
                continue;
            }
            inside = false;
            at = closing + 1;
            if (at < end && *at == ',') ++at;
            continue;
        }
        // A field begins here, as next_field_span takes it.
        if (at >= end || *at == '\n') return false;
        if (*at == '"') {
            inside = true;
            ++at;
            continue;
        }
        const char* comma = find_byte(at, end, ',');
        if (comma >= end) return false;
        at = comma + 1;
    }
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
    FieldSpan kept = span;
    kept.length = std::min(span.length, static_cast<size_t>(SOURCE_LINE_MAX - 1));
    length = field_text(kept, dest);
    // A field cut to the buffer may end in blanks it had inside: they go too.
    while (length > 0 && dest[length - 1] == ' ') --length;
    dest[length] = '\0';
    return after;
}

const char* next_field_span(const char* rest, FieldSpan& span) {
    if (rest == nullptr) {
        return nullptr;
    }
    return next_field_span(rest, rest + std::strlen(rest), span);
}

size_t field_text(const FieldSpan& span, char* out) {
    if (!span.doubled) {
        // An empty field may have no characters to point at.
        if (span.length > 0) std::memcpy(out, span.start, span.length);
        return span.length;
    }
    size_t length = 0;
    for (size_t i = 0; i < span.length; ++i) {
        out[length++] = span.start[i];
        if (span.start[i] == '"' && i + 1 < span.length && span.start[i + 1] == '"') ++i;
    }
    return length;
}

std::string_view field_ascii_form(const FieldSpan& span, LineEncoding encoding, char* room, size_t room_size) {
    if (encoding == LineEncoding::ascii && !span.doubled) return {span.start, span.length};
    const char* text = span.start;
    size_t length = span.length;
    // A pair of quotes is one quote before it becomes ASCII; at most as long.
    char quotes_read[SOURCE_LINE_MAX];
    if (span.doubled) {
        FieldSpan kept = span;
        kept.length = std::min(span.length, sizeof quotes_read);
        length = field_text(kept, quotes_read);
        text = quotes_read;
    }
    const size_t written = to_ascii_form(text, length, encoding, room, room_size);
    return {room, length_without_trailing_blanks(room, written)};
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

int32_t fields_with_empty_last(const char* line) {
    const char* end = line + std::strlen(line);
    const char* rest = line;
    const char* after = line;
    FieldSpan span{};
    int32_t count = 0;
    while ((rest = next_field_span(rest, end, span)) != nullptr) {
        ++count;
        after = rest;
    }
    return count > 0 && after == end && end[-1] == ',' ? count + 1 : count;
}

int16_t split_source_record(const char* line, RecordFields& fields) {
    char scratch[SOURCE_LINE_MAX];
    char shown[ASCII_FORM_ROOM];
    const size_t line_length = line != nullptr ? std::strlen(line) : 0;
    const LineEncoding encoding = line_encoding(line, line_length);
    int count = 0;
    const char* rest = line;
    while (count < MAX_SOURCE_FIELDS) {
        size_t length = 0;
        rest = next_field(scratch, rest, length);
        if (rest == nullptr) {
            break;
        }
        ++count;
        // The screen shows the letters it has, and the ASCII form of the others.
        const size_t width = to_screen_form(scratch, length, encoding, shown, sizeof shown);
        keep_field_text(fields.slot[static_cast<size_t>(count)], shown, width);
    }
    // A role that points past the end of a short record reads an empty value.
    for (int i = count + 1; i <= MAX_SOURCE_FIELDS; ++i) {
        fields.slot[static_cast<size_t>(i)][0] = '\0';
    }
    return static_cast<int16_t>(count);
}

void drop_rest_of_line(TextFile* file) {
    for (;;) {
        const std::string_view tail = read_text_line_view(file, 256);
        if (tail.empty() || tail.back() == '\n') {
            break;
        }
    }
}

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
