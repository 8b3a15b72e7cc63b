// How Send Data takes the values of a SOURCE record: the fields 1 to the
// first record's field count, a field the record lacks empty, and the First
// value cut before a second name. The analysis, the write pass and Receive
// Data's check of what was sent all take values this one way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "job/job_record.h"
#include "job/service_values.h"
#include "text/letters.h"
#include "text/source_line.h"

// The length of the First value in length characters at text, which stay as
// they are: cut before "&", else before " and " (lower case, a blank on
// each side). "John & Mary" gives "John " (the blank stays), "John and
// Mary" gives "John".
size_t first_name_value(const char* text, size_t length);

// How much of a field's length characters at text Send Data put into the
// NCOA INPUT record: cut as First when the field holds the First role, then
// to the FIELD_TEXT_MAX characters a slot keeps. The text stays as it is.
size_t sent_value_length(const char* text, size_t length, bool holds_first);

// The fields whose values Send Data takes its own way: the First cut before
// a second name, the State and the ZIP mended (service_values.h). 0 for a
// role without a field.
struct SentFields {
    int first = 0;
    int state = 0;
    int zip = 0;
};

// The fields of a job's First, State and ZIP roles.
inline SentFields sent_fields_of(const JobRecord& job) {
    return SentFields{job.field_number[ROLE_FIRST], job.field_number[ROLE_STATE], job.field_number[ROLE_ZIP]};
}

// The room a walk writes the values it makes into: the fields' ASCII forms,
// then a mended ZIP.
constexpr size_t WALK_ROOM = ASCII_FORM_ROOM + MENDED_ZIP_ROOM;

// Walks fields 1 to count of a cleaned line of length characters in
// encoding and calls take(field_number, text, length) for each with the
// field's ASCII form, as it goes to the service (field_ascii_form): a field
// the record lacks as an empty text, the First, State and ZIP fields as
// sent says. The values that are not the line's own characters are written
// into room (WALK_ROOM bytes), where they stay until the next walk. Returns
// the number of fields the record has among them.
template <class Take>
int16_t walk_record_fields(const char* line, size_t length, LineEncoding encoding, char* room, int count,
                           const SentFields& sent, Take&& take) {
    const char* rest = line;
    const char* end = line + length;
    int16_t found = 0;
    size_t used = 0;
    for (int i = 1; i <= count; ++i) {
        FieldSpan span{line, 0, 0, false};
        if (rest != nullptr) rest = next_field_span(rest, end, span);
        const char* text = span.start;
        size_t text_length = span.length;
        if (rest == nullptr) {
            text_length = 0;
        } else {
            ++found;
            // A plain ASCII field is sent as it lies in the line.
            if (encoding != LineEncoding::ascii || span.doubled) {
                const std::string_view form = field_ascii_form(span, encoding, room + used, ASCII_FORM_ROOM - used);
                text = form.data();
                text_length = form.size();
                used += form.size();
            }
        }
        if (i == sent.first) text_length = first_name_value(text, text_length);
        if (i == sent.state) {
            const std::string_view code = state_code_of({text, text_length});
            if (!code.empty()) {
                text = code.data();
                text_length = code.size();
            }
        }
        if (i == sent.zip) {
            char* zip = room + ASCII_FORM_ROOM;
            if (const size_t mended = mended_zip({text, text_length}, zip); mended > 0) {
                text = zip;
                text_length = mended;
            }
        }
        take(i, text, text_length);
    }
    return found;
}
