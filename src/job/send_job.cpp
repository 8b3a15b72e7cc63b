/*
 * Resets a send job, names its files, sets up its record reader and turns what stopped that reader
 * into notices. The state lives in the SendJob handed in, which only begin_send_job and
 * close_send_source change. The names line must be known before send_source_records is called, and
 * source_take_notice needs the same reader right after its take failed.
 */
#include "job/send_job.h"

#include <string>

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
    send.record.record_count = 0;
    send.analysis_done = false;
}

void send_job_file_path(const SendJob& send, char* out, size_t out_size, const char* ext) {
    job_file_path(out, out_size, send.source_parts, ext);
}

bool job_output_file_at(const SendJob& send, const char* path, char* which, size_t which_size) {
    // which is the buffer for each try, so on a match it already holds the path. With no match it
    // is emptied, which needs a which_size of at least 1.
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

SourceRecords send_source_records(const SendJob& send) {
    // A count of 0 turns off the field-count check of records joined from several lines. The
    // reader goes on from where the file stands, so that must be the first record.
    const int32_t names = send.source_names_line ? fields_with_empty_last(send.source_names.data()) : 0;
    return SourceRecords(send.source_file, send.source_names_line ? 2 : 1, send.source_names_line, names);
}

std::optional<Notice> source_take_notice(const SendJob& send, const SourceRecords& records, SourceStop reason) {
    switch (reason) {
        case SourceStop::line_too_long:
            return source_notice(send, NoticeKind::source_record_too_long, records.failed_line());
        case SourceStop::quote_open:
            return source_notice(send, NoticeKind::source_quote_open, records.failed_line());
        case SourceStop::fields_differ: {
            Notice notice = source_notice(send, NoticeKind::source_fields_differ, records.failed_line());
            // count is what the joined record has, other what the names line has.
            notice.count = records.failed_fields();
            notice.other = std::to_string(fields_with_empty_last(send.source_names.data()));
            return notice;
        }
        case SourceStop::data_ended:
        case SourceStop::not_a_record:
            break;
    }
    return std::nullopt;
}

NoticeKind check_notice_kind(SourceCheck check) {
    switch (check) {
        case SourceCheck::no_delivery:
            return NoticeKind::check_no_delivery;
        case SourceCheck::no_place:
            return NoticeKind::check_no_place;
        case SourceCheck::bad_zip:
            return NoticeKind::check_bad_zip;
        case SourceCheck::bad_state:
            break;
    }
    return NoticeKind::check_bad_state;
}
