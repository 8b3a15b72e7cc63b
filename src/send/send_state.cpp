/*
 * Holds what the steps of Send Data share and can put it all back to its start values. The names
 * of the job's own files come from source_parts, so they are right only once a SOURCE path has
 * been accepted.
 */
#include "send/send_state.h"

#include "job/job_files.h"

char send_source_path[80] = "";
PathParts source_parts{};

bool analysis_done = false;
int32_t analysed_first_field = 0;
bool simulate_output = false;
int32_t pass_record_length = 0;
int64_t total_bytes = 0;
int32_t input_diskettes = 0;
int32_t output_diskettes = 0;

namespace {
constexpr NumberBox RECORDS_BOX{11, 44, 7, 0, "%7ld", "# Records:        "};
constexpr NumberBox DISKETTES_BOX{12, 44, 3, 0, "%3ld", "# Diskettes Needed:   "};
}  // namespace

NumberBox send_records_box = RECORDS_BOX;
NumberBox diskettes_box = DISKETTES_BOX;

void send_job_file_path(char* out, size_t out_size, const char* ext) {
    job_file_path(out, out_size, source_parts, ext);
}

bool job_output_file_at(const char* path, char* which, size_t which_size) {
    // Each try overwrites which, so a match leaves that file's path in it; without a match it is
    // emptied.
    for (const char* ext : {SAMPLE_EXTENSION, LAYOUT_EXTENSION}) {
        send_job_file_path(which, which_size, ext);
        if (same_file_or_name(path, which)) return true;
    }
    which[0] = '\0';
    return false;
}

void reset_send_state() {
    send_source_path[0] = '\0';
    source_parts = PathParts{};
    analysis_done = false;
    analysed_first_field = 0;
    simulate_output = false;
    pass_record_length = 0;
    total_bytes = 0;
    input_diskettes = 0;
    output_diskettes = 0;
    // Copying the constants restores place and format along with the value.
    send_records_box = RECORDS_BOX;
    diskettes_box = DISKETTES_BOX;
}
