#include "send/send_state.h"

#include <cstdio>

char send_source_path[80] = "";
PathParts source_parts{};

bool analysis_done = false;
bool simulate_output = false;
int32_t pass_record_length = 0;
int64_t total_bytes = 0;
int32_t input_diskettes = 0;
int32_t output_diskettes = 0;

NumberBox send_records_box{11, 44, 7, 0, "%7ld", "# Records:        "};
NumberBox diskettes_box{12, 44, 3, 0, "%3ld", "# Diskettes Needed:   "};

bool is_diskette_drive(char drive) { return drive == 'A' || drive == 'B'; }

void job_file_path(char* out, size_t out_size, const char* ext) {
    join_path(out, out_size, source_parts.drive, source_parts.dir, source_parts.name, ext);
}

void report_long_source_record(long record) {
    char message[80];
    std::snprintf(message, sizeof message, "SOURCE record %ld is longer than 1498 characters | Hit any key",
                  record);
    show_message_wait(message);
}
