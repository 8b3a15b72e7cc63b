// SOURCE line rules: which lines are records, how a line is cleaned and how it
// is taken apart into fields. Send Data, Choose Fields and Receive Data all
// read SOURCE lines through these, so that they agree on record and field
// numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/ascii_text.h"
#include "text/letters.h"

// The file layer's open file; only passed through here.
struct TextFile;

// Plain int, so that the limits compare cleanly with both the program's
// signed counts and size_t lengths.
constexpr int SOURCE_LINE_MAX = 1500;  // line buffer: 1498 characters, line feed, terminator
constexpr int MAX_SOURCE_FIELDS = 300;  // field slots of a split record, numbered 1 to 300
constexpr int FIELD_TEXT_MAX = 48;      // characters a slot keeps of one field

using FieldText = std::array<char, FIELD_TEXT_MAX + 1>;

// One split record: slots 1 to MAX_SOURCE_FIELDS, slot 0 unused.
struct RecordFields {
    std::array<FieldText, MAX_SOURCE_FIELDS + 1> slot;
};

// True when the line's first byte is 0x20 to 0x7E, or 0x80 to 0xFF (a name
// that begins with an accented letter). An empty line, or one that begins
// with a control character or 0x7F, is not a record; it ends the data.
bool is_source_record(const char* line);
// The same on a line as read (read_source_line_view).
inline bool is_source_record(std::string_view line) {
    if (line.empty()) {
        return false;
    }
    const auto first = static_cast<unsigned char>(line[0]);
    return (first >= 0x20 && first <= 0x7E) || first >= 0x80;
}

// In place, on a SOURCE_LINE_MAX-byte line buffer: the line feed becomes the
// terminator, every other byte below 0x20, and 0x7F, a blank; bytes above 127
// stay (the letters of the line's encoding, letters.h). The walk stops at the
// terminator and never leaves the buffer; a buffer without a terminator gets
// one in its last byte.
void clean_source_line(char* line);
// The same on a line read_source_line stored with length bytes; the length
// of the cleaned line (up to its terminator). Long passes know the length
// already, and a line feed can only be a read line's last byte.
size_t clean_source_line(char* line, size_t length);
// What becomes of the line breaks inside a record of several lines (a
// quoted field that goes on over the next line): one blank each, as the
// service gets them, or kept as the file has them, for the FORWARD file.
enum class LineBreaks : uint8_t { blank, kept };
// The same cleaning of a line as read (read_source_line_view) into out
// (SOURCE_LINE_MAX bytes): what copying it and clean_source_line(out,
// length) would give, in one walk. Returns the cleaned length; held_nul,
// when given, says whether the line held a NUL byte (where it was cut). A
// record of several lines (SourceRecords) has its line breaks made as
// breaks says; held_break, when given, says whether it had any.
size_t clean_source_line_into(char* out, std::string_view line, bool* held_nul = nullptr,
                              LineBreaks breaks = LineBreaks::blank, bool* held_break = nullptr);
// Whether a SOURCE line as read ends inside a quoted field, the fields taken
// as next_field_span takes them, given whether it begins inside one (the
// line before it ended inside one).
bool ends_inside_quotes(std::string_view line, bool inside);
// Whether a line as read holds a NUL byte: no text list does, and the rules
// above would cut the line there.
inline bool holds_nul(std::string_view line) { return std::memchr(line.data(), '\0', line.size()) != nullptr; }

// Takes the field at rest into dest (SOURCE_LINE_MAX bytes; at most
// SOURCE_LINE_MAX - 1 characters are copied) and returns where the next field
// starts; nullptr, with dest unchanged, when no field is left: the line ended,
// a control byte or 0x7F came first, or a quote was never closed. Inside a
// quoted field two quotes in a row are one quote character (as spreadsheets
// write it) and a lone quote ends the field; trailing blanks are dropped
// from every field, leading ones kept.
const char* next_field(char* dest, const char* rest);
// The same, and the length of the text stored in dest, for passes that go
// on to copy it.
const char* next_field(char* dest, const char* rest, size_t& length);

// Where a field lies in the line.
struct FieldSpan {
    const char* start;  // the field's first character (after an opening quote)
    size_t extent;      // characters up to the closing quote, the comma or the line's end
    size_t length;      // the extent without its trailing blanks: the field's text
    bool doubled;       // a quoted field that holds "": its text reads each pair as one quote
};
// The same rule as next_field, without copying: the span of the field at
// rest and where the next field starts; nullptr when no field is left.
const char* next_field_span(const char* rest, FieldSpan& span);
// The same within a line whose terminator is at end (the passes know a
// line's length once and search it eight bytes at a time). Inline: the
// long passes call it for every field of every record.
inline const char* next_field_span(const char* rest, const char* end, FieldSpan& span);

// A field's own text into out (span.length bytes at most): its bytes, each
// "" of a quoted field read as one quote. Returns the length.
size_t field_text(const FieldSpan& span, char* out);

// The room a field's ASCII form may need: each byte of a line is at most
// three ASCII characters ("..." for an ellipsis).
constexpr size_t ASCII_FORM_ROOM = 3 * SOURCE_LINE_MAX;

// What Send Data sends of a field of a line in encoding: the ASCII form of
// its text (letters.h), without the blanks at its end. The span itself for a
// field of an ASCII line without "", else a form written into room (at least
// ASCII_FORM_ROOM bytes, or the room left of it: the form is cut to fit).
std::string_view field_ascii_form(const FieldSpan& span, LineEncoding encoding, char* room, size_t room_size);

// Keeps the first FIELD_TEXT_MAX characters of a field's text in a slot;
// with the text's length known, returns the length kept.
void keep_field_text(FieldText& slot, const char* text);
size_t keep_field_text(FieldText& slot, const char* text, size_t length);

// Splits a cleaned line into fields.slot[1...], each as the screen shows it
// (letters.h: code page 437's letters, else the ASCII form) and cut to
// FIELD_TEXT_MAX characters; slots after the last field are emptied, fields
// after slot MAX_SOURCE_FIELDS are not kept. Returns the number of fields
// kept (the caller's record_field_count).
int16_t split_source_record(const char* line, RecordFields& fields);

// The fields of a cleaned line as a list with a line of field names counts
// them: the fields next_field takes, and one more, empty, when the line
// ends in the comma after its last field.
int32_t fields_with_empty_last(const char* line);

enum class SourceRead {
    line,      // one line, with its line feed unless it was the last
    end,       // nothing left to read (also after a read error: text_file_error tells)
    too_long,  // longer than 1498 characters and its line feed: see below
};

// Reads one physical SOURCE line into line (a SOURCE_LINE_MAX buffer). A
// line longer than 1498 characters plus its line feed (or a last line of 1499
// characters or more) gives too_long: line holds its first 1499 characters,
// and the rest of it, line feed included, has been read and dropped, so the
// next read starts at the next physical line and record numbers stay the same
// for every reader. Whether to refuse the file is the caller's decision.
SourceRead read_source_line(TextFile* file, char* line);
// The same, and the count of bytes stored in line (its line feed included).
SourceRead read_source_line(TextFile* file, char* line, size_t& length);
// The same without the copy: line views the bytes read_source_line would
// store (line feed included), in the file's own buffer, as long as
// read_text_line_view keeps its views. For too_long, the rest of the line is
// left unread: the long passes end there, and the lines they hold stay.
SourceRead read_source_line_view(TextFile* file, std::string_view& line);
// After read_source_line_view gave too_long: the rest of that line, up to
// and with its line feed, read and dropped.
void drop_rest_of_line(TextFile* file);

// ------------------------------------------------------------ inline

inline const char* next_field_span(const char* rest, const char* end, FieldSpan& span) {
    constexpr char BLANK = ' ';
    constexpr char QUOTE = '"';
    constexpr char COMMA = ',';
    if (rest == nullptr || rest >= end) {
        return nullptr;
    }
    const auto first = static_cast<unsigned char>(rest[0]);
    if (first < 0x20 || first == 0x7F) {
        return nullptr;
    }
    const char* after = nullptr;
    span.doubled = false;
    if (first == QUOTE) {
        span.start = rest + 1;
        const char* closing = find_byte(span.start, end, QUOTE);
        // A pair of quotes is one quote of the text; the next lone one closes.
        while (closing + 1 < end && closing[1] == QUOTE) {
            span.doubled = true;
            closing = find_byte(closing + 2, end, QUOTE);
        }
        if (closing >= end) {
            return nullptr;
        }
        span.extent = static_cast<size_t>(closing - span.start);
        after = closing + 1 < end && closing[1] == COMMA ? closing + 2 : closing + 1;
    } else {
        span.start = rest;
        const char* comma = find_byte(rest, end, COMMA);
        span.extent = static_cast<size_t>(comma - rest);
        after = comma < end ? comma + 1 : end;
    }
    span.length = span.extent;
    while (span.length > 0 && span.start[span.length - 1] == BLANK) {
        --span.length;
    }
    return after;
}
