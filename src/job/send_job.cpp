#include "job/send_job.h"

#include "job/job_files.h"

void close_send_source(SendJob& send) {
    close_text_file(send.source_file);
    send.source_file = nullptr;
}

void begin_send_job(SendJob& send, uint32_t seed) {
    send.simulation.state = seed;
    close_send_source(send);
    send.target_drive = 'A';
    send.input_file_path[0] = '\0';
    send.job.record_count = 0;
    send.analysis_done = false;
}

void send_job_file_path(const SendJob& send, char* out, size_t out_size, const char* ext) {
    job_file_path(out, out_size, send.source_parts, ext);
}

bool job_output_file_at(const SendJob& send, const char* path, char* which, size_t which_size) {
    for (const char* ext : {SAMPLE_EXTENSION, LAYOUT_EXTENSION}) {
        send_job_file_path(send, which, which_size, ext);
        if (same_file_or_name(path, which)) return true;
    }
    which[0] = '\0';
    return false;
}

long source_line_of(const SendJob& send, long record) { return record + (send.source_names_line ? 1 : 0); }

Notice source_notice(const SendJob& send, NoticeKind kind, long number) {
    Notice notice{kind, number};
    notice.path = send.send_source_path;
    return notice;
}
