#include "send/send_source.h"

#include <array>
#include <cstdio>
#include <string>

#include "job/source_records.h"
#include "send/field_map_file.h"
#include "text/source_line.h"

namespace {

// Opens the SOURCE file and counts the fields of its first record.
bool open_source_file(SendJob& send, PassReport& report) {
    close_send_source(send);
    JobRecord& job = send.job;
    send.source_file = open_text_file(send.send_source_path, FileMode::read);
    if (send.source_file == nullptr) {
        report.tell(open_failure_notice(NoticeKind::source_not_opened, send.send_source_path));
        return false;
    }
    // The first record: the first line, or the second after a line of names.
    const SourceStart start = read_source_start(send.source_file);
    send.source_names_line = start.names_line;
    send.source_names.fill('\0');
    if (send.source_names_line) {
        std::snprintf(send.source_names.data(), send.source_names.size(), "%s", start.first.c_str());
        clean_source_line(send.source_names.data());
        tell(report, NoticeKind::names_line);
    }
    const std::string& first = send.source_names_line ? start.second : start.first;
    const SourceRead read = send.source_names_line ? start.second_read : start.first_read;
    // A binary file is no list at all: told so, not as an empty one.
    if (read != SourceRead::end && holds_nul(first)) {
        Notice notice{NoticeKind::source_nul, send.source_names_line ? 2 : 1};
        notice.path = send.send_source_path;
        report.tell(notice);
        return false;
    }
    char* line = job.source_line.data();
    std::snprintf(line, SOURCE_LINE_MAX, "%s", first.c_str());
    if (read == SourceRead::end || !is_source_record(line)) {
        tell_file(report, NoticeKind::source_empty, send.send_source_path);
        return false;
    }
    if (read == SourceRead::too_long) {
        Notice notice{NoticeKind::source_record_too_long, 1};
        notice.path = send.send_source_path;
        report.tell(notice);
        return false;
    }
    clean_source_line(line);
    job.source_field_count = 0;
    // One field's whole text, as long as a line can make it.
    std::array<char, SOURCE_LINE_MAX> whole_field;
    const char* rest = line;
    while ((rest = next_field(whole_field.data(), rest)) != nullptr) {
        ++job.source_field_count;
        keep_field_text(job.record_fields.slot[static_cast<size_t>(job.source_field_count)], whole_field.data());
        if (job.source_field_count == MAX_SOURCE_FIELDS) {
            tell_file(report, NoticeKind::source_too_many_fields, send.send_source_path);
            return false;
        }
    }
    return true;
}

}  // namespace

bool open_send_source(SendJob& send, PassReport& report) {
    split_path(send.send_source_path, send.source_parts);
    send.analysis_done = false;
    send.input_diskettes = 0;
    send.output_diskettes = 0;
    send.job.field_number.fill(0);
    if (!open_source_file(send, report)) return false;
    read_field_map(send);
    return true;
}
