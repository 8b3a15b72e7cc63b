// What the parts of the write pass share: the output file of the current
// diskette or drive and the room left on it. Only src/send/ includes this.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>

#include "platform/files.h"
#include "send/writer.h"
#include "text/source_line.h"

extern TextFile* output_file;
// Bytes still free on the current diskette or drive: measured when its file
// was created, less what the pass has written since.
extern uint64_t free_bytes;

// One record of the pass and its line end, in bytes on disk.
uint64_t record_bytes();
// Closes the current output file; false when a write failed, also at the close.
bool close_output_file();
// No output file open, no diskette written yet.
void reset_diskettes();

// The text of one SOURCE field of the current record, where it lies in the
// cleaned line.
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
