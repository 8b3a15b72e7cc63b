/*
 * Holds the state the screens share and derives from it the list of missing roles and the columns
 * of the output record. Role numbers index both ROLE_TABLE and job.field_number, and a field
 * number above 0 marks a role as used. lay_out_record reads field_width, so the widths must be
 * filled in before it runs.
 */
#include "job/job.h"

JobRecord job{};

char target_drive = 'A';
int16_t diskette_size = 0;
char input_file_path[82] = {};
int32_t diskettes_written = 0;
TextFile* source_file = nullptr;
TextFile* layout_file = nullptr;
bool source_names_line = false;
std::array<char, SOURCE_LINE_MAX> source_names{};
int16_t hard_error_code = NO_HARD_ERROR;

// Repeats the initial values above, so a new global needs a line here too.
void reset_job() {
    job = JobRecord{};
    target_drive = 'A';
    diskette_size = 0;
    input_file_path[0] = '\0';
    diskettes_written = 0;
    source_file = nullptr;
    layout_file = nullptr;
    source_names_line = false;
    source_names.fill('\0');
    hard_error_code = NO_HARD_ERROR;
}

namespace {

// Evaluated at compile time: an entry out of order stops the build instead of giving roles the
// wrong names.
constexpr bool table_in_role_order() {
    for (size_t i = 0; i < ROLE_TABLE.size(); ++i) {
        if (ROLE_TABLE[i].number != static_cast<int32_t>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(table_in_role_order(), "ROLE_TABLE is indexed by role number");

bool used(int32_t role) { return job.field_number[static_cast<size_t>(role)] > 0; }

}  // namespace

std::string missing_roles() {
    std::string missing;
    const auto add = [&missing](const char* name) {
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    if (!used(ROLE_LAST) && !used(ROLE_COMPANY)) add("Last or Company");
    for (const int32_t role : {ROLE_DELIVERY, ROLE_CITY, ROLE_STATE, ROLE_ZIP}) {
        // "ZIP (-ZIP+4)" on the screen; the role's short name here.
        if (!used(role)) add(role == ROLE_ZIP ? "ZIP" : ROLE_TABLE[static_cast<size_t>(role)].name);
    }
    return missing;
}

bool required_roles_present() { return missing_roles().empty(); }

void lay_out_record(JobRecord& record) {
    int32_t total = 0;
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = record.field_number[role];
        if (field > 0) {
            const int32_t width =
                field <= MAX_SOURCE_FIELDS ? record.field_width[static_cast<size_t>(field)] : 0;
            // total is the columns taken so far: with only First (width 10) and Last (width 15)
            // used, they start at 1 and 11 and record_length is 25.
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

void close_job_files() {
    close_text_file(source_file);
    // Cleared so that no later code uses a closed handle.
    source_file = nullptr;
    close_text_file(layout_file);
    layout_file = nullptr;
    close_all_text_files();
}
