// Reading the layout file that Send Data left beside the SOURCE file: what
// Receive Data needs of the job (record count, field map, ZIP choice) and
// how the NCOA INPUT record was laid out.
#pragma once

#include <array>
#include <cstdint>

#include "job/job_record.h"
#include "platform/files/files.h"

// What Receive Data takes from the layout file for its own use, apart from
// the field map that Send Data's Choose Fields screens edit.
struct ReceiveJob {
    int32_t record_count;                             // NRECORDS: records to receive
    std::array<int16_t, ROLE_COUNT + 1> field_map;    // FIELDS: SOURCE field of role 1..25; 0 = not used
    int16_t zip5_only;                                // ZIP5DIGIT: not 0 = five-digit ZIP only
};

enum class LayoutRead {
    read,       // the values are in the job records
    not_valid,  // not the layout file a Send job writes; nothing changed
};

// Reads an open layout file into receive (record count, field map, ZIP
// choice) and record (source_field_count, position and length of roles 1
// to 12). It must hold its lines in order, each key with all its numbers:
// VER (its value passed over), NRECORDS (0 or more), NSRCFIELDS (1 to 300),
// FIELDS (25 numbers from 0 to NSRCFIELDS), POSITION and LENGTH (12 numbers
// each, 0 or more, within the longest record a Send job makes) and
// ZIP5DIGIT (0 or 1), and nothing after them; any other file is refused
// whole, before anything is written from it.
LayoutRead read_layout_file(TextFile* file, ReceiveJob& receive, JobRecord& record);
