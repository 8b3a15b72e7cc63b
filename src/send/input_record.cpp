#include "send/input_record.h"

#include <algorithm>
#include <cstring>

RecordPlan plan_input_record(const JobRecord& record) {
    RecordPlan plan{};
    size_t used = 0;
    for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = record.field_number[static_cast<size_t>(role)];
        if (field <= 0) continue;
        const size_t room = INPUT_RECORD_MAX - used;
        const int32_t measured = std::max<int32_t>(record.length[static_cast<size_t>(role)], 0);
        const size_t width = std::min(static_cast<size_t>(measured), room);
        plan.roles[plan.count++] = RecordPlan::RolePlace{field <= MAX_SOURCE_FIELDS ? field : 0, used, width};
        used += width;
    }
    plan.length = used;
    return plan;
}

size_t build_input_record(const RecordPlan& plan, const FieldValues& values, char* record) {
    // Blanks first, in one go: each role's value then goes over them.
    std::memset(record, ' ', plan.length);
    for (size_t r = 0; r < plan.count; ++r) {
        const RecordPlan::RolePlace& place = plan.roles[r];
        if (place.field <= 0) continue;
        const FieldValue& value = values[static_cast<size_t>(place.field)];
        // A field wider than a slot keeps its 48 characters and is padded to its measured width.
        const size_t copied = std::min<size_t>(value.length, FIELD_TEXT_MAX);
        std::memcpy(record + place.offset, value.text, std::min(copied, place.width));
    }
    record[plan.length] = '\0';
    return plan.length;
}
