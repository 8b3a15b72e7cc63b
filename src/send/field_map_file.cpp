/*
 * Turns the assignment of roles to SOURCE fields into one line of quoted keywords and back, the
 * place of an entry in the line being its field number. Reading uses the job record's source_line
 * and record_fields as work space, then looks the entries up in ROLE_TABLE; writing goes through
 * the fields and looks up their roles. The ZIP role has two spellings, which carry zip5_only.
 */
#include "send/field_map_file.h"

#include <array>
#include <cstring>

#include "job/job_files.h"
#include "job/job_record.h"
#include "platform/files/files.h"
#include "text/ascii_text.h"
#include "text/source_line.h"

namespace {

// Whether the ZIP role's field travels as "99999-4444" in the field-map file.
bool zip_plus_four_entry(const JobRecord& job, int field) {
    return field == job.field_number[ROLE_ZIP] && job.zip5_only == 0;
}

}  // namespace

bool read_field_map(SendJob& send) {
    JobRecord& job = send.record;
    char path[80];
    send_job_file_path(send, path, sizeof path, FIELD_MAP_EXTENSION);
    TextFile* map = open_text_file(path, FileMode::read);
    if (map == nullptr) return false;
    char* line = job.source_line.data();
    if (read_text_line(map, line, SOURCE_LINE_MAX) == 0) {
        close_text_file(map);
        return false;
    }
    // One entry's whole text, as long as a line can make it.
    std::array<char, SOURCE_LINE_MAX> entry_text;
    const char* rest = line;
    for (int k = 1; k <= MAX_SOURCE_FIELDS && (rest = next_field(entry_text.data(), rest)) != nullptr; ++k) {
        keep_field_text(job.record_fields.slot[static_cast<size_t>(k)], entry_text.data());
    }
    // source_field_count has to be set by now: entries past it are not matched. A role found in no
    // entry keeps its field number, and when a keyword comes twice the later field wins.
    for (int i = 1; i <= job.source_field_count; ++i) {
        char* entry = job.record_fields.slot[static_cast<size_t>(i)].data();
        upper_case_ascii(entry);
        for (int role = ROLE_PREFIX; role <= ROLE_STATE; ++role) {
            if (std::strcmp(entry, ROLE_TABLE[role].keyword) == 0) job.field_number[role] = i;
        }
        // Five characters decide the role, the whole entry decides zip5_only: 1 for the exact
        // keyword, 0 for a longer one.
        if (std::strncmp(entry, ROLE_TABLE[ROLE_ZIP].keyword, 5) == 0) {
            job.field_number[ROLE_ZIP] = i;
            job.zip5_only = std::strcmp(entry, ROLE_TABLE[ROLE_ZIP].keyword) == 0 ? 1 : 0;
        }
    }
    close_text_file(map);
    return true;
}

void write_field_map(const SendJob& send) {
    const JobRecord& job = send.record;
    char path[80];
    send_job_file_path(send, path, sizeof path, FIELD_MAP_EXTENSION);
    // A SOURCE file that itself ends in .fld is never written over.
    if (same_file_or_name(path, send.send_source_path)) return;
    TextFile* map = open_text_file(path, FileMode::replace);
    if (map == nullptr) return;
    for (int i = 1; i <= job.source_field_count; ++i) {
        // A field without a role still gets an empty entry, or those after it would move down: no
        // role on field 1 and ZIP+4 on field 2 give "","99999-4444",.
        const char* keyword = "";
        if (zip_plus_four_entry(job, i)) {
            keyword = "99999-4444";
        } else {
            for (int role = 1; role <= ROLE_COUNT; ++role) {
                if (job.field_number[role] == i) {
                    keyword = ROLE_TABLE[role].keyword;
                    break;
                }
            }
        }
        write_format(map, "\"%s\",", keyword);
    }
    close_text_file(map);
}

