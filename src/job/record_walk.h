// How Send Data takes the values of a SOURCE record: the fields 1 to the
// first record's field count, a field the record lacks empty, and the First
// value cut before a second name. The analysis, the write pass and Receive
// Data's check of what was sent all take values this one way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/source_line.h"

// Cuts a First value before "&", else before " and " (lower case, a blank on
// each side): "John & Mary" gives "John " (the blank stays), "John and Mary"
// gives "John".
void first_name_value(char* text);

// The same on a text of known length; the length after the cut.
size_t first_name_length(char* text, size_t length);
// Where that cut falls in length characters at text, which stay as they are.
size_t first_name_cut(const char* text, size_t length);

// How much of a field's length characters at text Send Data put into the
// NCOA INPUT record: cut as First when the field holds the First role, then
// to the FIELD_TEXT_MAX characters a slot keeps. The text stays as it is.
size_t sent_value_length(const char* text, size_t length, bool holds_first);

// Walks fields 1 to count of a cleaned line of length characters and calls
// take(field_number, text, length) for each, text pointing at the field's characters in the
// line (not terminated): a field the record lacks as an empty text, the
// field first_field with its value cut as First. Returns the number of
// fields the record has among them.
template <class Take>
int16_t walk_record_fields(const char* line, size_t length, int count, int first_field, Take&& take) {
    const char* rest = line;
    const char* end = line + length;
    int16_t found = 0;
    for (int i = 1; i <= count; ++i) {
        FieldSpan span{line, 0, 0};
        if (rest != nullptr) rest = next_field_span(rest, end, span);
        if (rest == nullptr) {
            span.length = 0;
        } else {
            ++found;
        }
        if (i == first_field) span.length = first_name_cut(span.start, span.length);
        take(i, span.start, span.length);
    }
    return found;
}
