// The NCOA INPUT record: the used roles' values end to end in role order,
// each padded with blanks to its measured width.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "job/job_record.h"
#include "text/source_line.h"

// The longest NCOA INPUT record the twelve input roles can make (each at most
// a whole SOURCE line), so a record of any width is built without overflow.
constexpr size_t INPUT_RECORD_MAX = 12 * (SOURCE_LINE_MAX - 2);

// The text of one SOURCE field of a record, where it lies in its line.
struct FieldValue {
    const char* text;
    size_t length;
};
using FieldValues = std::array<FieldValue, MAX_SOURCE_FIELDS + 1>;

// Where each used role goes: its field and width, in role order. Made once
// a pass, since the layout does not change during it.
struct RecordPlan {
    struct RolePlace {
        int32_t field;
        size_t offset;
        size_t width;
    };
    std::array<RolePlace, INPUT_ROLE_COUNT> roles{};
    size_t count = 0;
    size_t length = 0;  // the record's, all widths together (at most INPUT_RECORD_MAX)
};
RecordPlan plan_input_record(const JobRecord& record);

// The NCOA INPUT record into record (at least plan.length + 1 bytes) from the
// fields where they lie in their line (nothing is copied first), a field
// wider than a slot's 48 characters keeping those; terminated, and what
// follows its terminator left as it was. The record's length. Any thread may
// do it.
size_t build_input_record(const RecordPlan& plan, const FieldValues& values, char* record);
