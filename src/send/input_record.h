// The NCOA INPUT record: the used roles' values end to end in role order,
// each padded with blanks to its measured width.
#pragma once

#include <array>
#include <cstddef>

#include "job/ncoa_output_record.h"
#include "text/source_line.h"

// The longest NCOA INPUT record the twelve input roles can make (each at most
// a whole SOURCE line), so a record of any width is built without overflow.
constexpr int RECORD_BUFFER_SIZE = 12 * (SOURCE_LINE_MAX - 2) + 1;
static_assert(RECORD_BUFFER_SIZE > NCOA_OUTPUT_RECORD_LENGTH);

// Where one record is built: the text, then blanks up to at least position 470.
extern std::array<char, RECORD_BUFFER_SIZE> record_buffer;

// The NCOA INPUT record of the current SOURCE record (job.record_fields).
void build_input_record();

// The text of one SOURCE field of a record, where it lies in its line.
struct FieldValue {
    const char* text;
    size_t length;
};
using FieldValues = std::array<FieldValue, MAX_SOURCE_FIELDS + 1>;
// Where the roles of the job's layout go, once before a pass.
void plan_input_record();
// The NCOA INPUT record, as build_input_record makes it, into record (at
// least planned_record_length() + 1 bytes) from the fields where they lie
// (nothing is copied to the slots first) and the layout as planned; the
// record's length. What follows its terminator is left as it was. Any thread
// may do it while the plan stays as it is.
size_t build_input_record(const FieldValues& values, char* record);
// The length of every record of the pass, as planned.
size_t planned_record_length();
