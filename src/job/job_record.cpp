/*
 * Checks which required roles a job has mapped and computes the columns of its NCOA INPUT record.
 * Both read field_number, so it must be filled first; the layout also needs field_width.
 */
#include "job/job_record.h"

namespace {

bool used(const JobRecord& record, int32_t role) { return record.field_number[static_cast<size_t>(role)] > 0; }

}  // namespace

std::string missing_roles(const JobRecord& record) {
    std::string missing;
    const auto add = [&missing](const char* name) {
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    if (!used(record, ROLE_LAST) && !used(record, ROLE_COMPANY)) add("Last or Company");
    for (const int32_t role : {ROLE_DELIVERY, ROLE_CITY, ROLE_STATE, ROLE_ZIP}) {
        // "ZIP (-ZIP+4)" on the screen; the role's short name here.
        if (!used(record, role)) add(role == ROLE_ZIP ? "ZIP" : ROLE_TABLE[static_cast<size_t>(role)].name);
    }
    return missing;
}

// Built on the list of missing roles, so the two answers cannot disagree.
bool required_roles_present(const JobRecord& record) { return missing_roles(record).empty(); }

void lay_out_record(JobRecord& record) {
    int32_t total = 0;
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = record.field_number[role];
        if (field > 0) {
            const int32_t width =
                field <= MAX_SOURCE_FIELDS ? record.field_width[static_cast<size_t>(field)] : 0;
            // Columns count from 1: used roles of widths 10, 0 and 5 get positions 1, 11 and 11,
            // and record_length becomes 15.
            record.position[role] = total + 1;
            record.length[role] = width;
            total += width;
        } else {
            record.position[role] = 0;
            record.length[role] = 0;
        }
    }
    record.record_length = total;
}
