#include "send/input_record.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "job/job.h"

std::array<char, RECORD_BUFFER_SIZE> record_buffer;

namespace {

// Where each used role goes: its field and width, in role order. Made once
// a pass, since the layout does not change during it.
struct RolePlace {
    int32_t field;
    size_t offset;
    size_t width;
};
struct RecordPlan {
    std::array<RolePlace, INPUT_ROLE_COUNT> roles;
    size_t count;
    size_t length;  // the record's, all widths together
};
RecordPlan pass_plan{};

RecordPlan plan_of_job() {
    RecordPlan plan{};
    size_t used = 0;
    for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = job.field_number[static_cast<size_t>(role)];
        if (field <= 0) continue;
        const size_t room = record_buffer.size() - 1 - used;
        const int32_t measured = std::max<int32_t>(job.length[static_cast<size_t>(role)], 0);
        const size_t width = std::min(static_cast<size_t>(measured), room);
        plan.roles[plan.count++] = RolePlace{field <= MAX_SOURCE_FIELDS ? field : 0, used, width};
        used += width;
    }
    plan.length = used;
    return plan;
}

// The record from the value of each SOURCE field, value_of(field, length)
// giving its text (of which at most a slot's 48 characters count), and its
// terminator; the record's length.
template <class ValueOf>
size_t build_record_text(const RecordPlan& plan, ValueOf&& value_of, char* record = record_buffer.data()) {
    // Blanks first, in one go: each role's value then goes over them.
    std::memset(record, ' ', plan.length);
    for (size_t r = 0; r < plan.count; ++r) {
        const RolePlace& place = plan.roles[r];
        if (place.field <= 0) continue;
        // A field wider than a slot keeps its 48 characters and is padded to its measured width.
        size_t copied = 0;
        const char* value = value_of(place.field, copied);
        std::memcpy(record + place.offset, value, std::min(copied, place.width));
    }
    record[plan.length] = '\0';
    return plan.length;
}

// The same, with blanks after the terminator up to column 470.
template <class ValueOf>
size_t build_record(const RecordPlan& plan, ValueOf&& value_of) {
    const size_t used = build_record_text(plan, value_of);
    if (used + 1 < static_cast<size_t>(NCOA_OUTPUT_RECORD_LENGTH)) {
        std::memset(record_buffer.data() + used + 1, ' ', NCOA_OUTPUT_RECORD_LENGTH - used - 1);
    }
    return used;
}

}  // namespace

void build_input_record() {
    build_record(plan_of_job(), [](int32_t field, size_t& length) {
        const char* value = job.record_fields.slot[static_cast<size_t>(field)].data();
        length = strnlen(value, FIELD_TEXT_MAX);
        return value;
    });
}

void plan_input_record() { pass_plan = plan_of_job(); }

size_t build_input_record(const FieldValues& values, char* record) {
    // The pass writes the record's own characters, and the simulated record
    // blanks what follows them itself: no blanks after the terminator.
    return build_record_text(
        pass_plan,
        [&values](int32_t field, size_t& length) {
            const FieldValue& value = values[static_cast<size_t>(field)];
            length = std::min<size_t>(value.length, FIELD_TEXT_MAX);
            return value.text;
        },
        record);
}

size_t planned_record_length() { return pass_plan.length; }
