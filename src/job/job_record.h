// The job record that Send Data, Choose Fields, the Order Form and Receive
// Data work on: the field of each role, the NCOA INPUT layout, and the
// SOURCE record last read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "job/roles.h"
#include "text/source_line.h"

struct JobRecord {
    std::array<int32_t, ROLE_COUNT + 1> field_number;   // SOURCE field of role 1..25; 0 = not used
    std::array<int32_t, INPUT_ROLE_COUNT + 1> position;  // 1-based column in the NCOA INPUT record; 0 = not used
    std::array<int32_t, INPUT_ROLE_COUNT + 1> length;    // characters in the NCOA INPUT record; 0 = not used
    int16_t zip5_only;                                   // 1 = ZIP codes come back with five digits only
    int16_t source_field_count;                          // fields in the first SOURCE record
    std::array<int16_t, MAX_SOURCE_FIELDS + 1> field_width;  // longest value of SOURCE field 1..300
    int32_t record_count;                                // SOURCE records; after a write pass, records written
    int32_t record_length;                               // sum of the 12 lengths, without the line end
    std::array<char, SOURCE_LINE_MAX> source_line;       // the SOURCE line last read
    RecordFields record_fields;                          // the current record split into fields
    int16_t record_field_count;                          // fields found in the current record
    int32_t record_number;                               // record shown on Choose Fields, from 1
};

// A usable job has Last or Both or Company, Delivery Addr, City, State and ZIP
// (on field_number).
bool required_roles_present(const JobRecord& record);
// The required roles the job lacks, by their Choose Fields names, for
// example "Last or Company, City, ZIP"; empty when none is missing.
std::string missing_roles(const JobRecord& record);

// Lays the used input roles end to end in role order: a used role's length is
// the width of its SOURCE field (which may be 0), its position follows the
// previous used role; an unused role has position and length 0;
// record_length is the sum. A field number beyond the width table counts as
// width 0.
void lay_out_record(JobRecord& record);
