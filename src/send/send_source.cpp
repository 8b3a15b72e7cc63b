#include "send/send_source.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "job/column_names.h"
#include "job/job_files.h"
#include "job/source_records.h"
#include "send/field_map_file.h"
#include "text/source_line.h"

namespace {

bool count_source_fields(SendJob& send, PassReport& report);

// Opens the SOURCE file and counts the fields of its first record.
bool open_source_file(SendJob& send, PassReport& report) {
    close_send_source(send);
    JobRecord& job = send.record;
    send.source_file = open_text_file(send.send_source_path, FileMode::read);
    if (send.source_file == nullptr) {
        report.tell(open_failure_notice(NoticeKind::source_not_opened, send.send_source_path));
        return false;
    }
    // The first record: the first line, or the second after a line of names.
    const SourceStart start = read_source_start(send.source_file);
    send.source_names_line = send.names_choice >= 0 ? send.names_choice == 1 : start.names_line;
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
        report.tell(source_notice(send, NoticeKind::source_nul, source_line_of(send, 1)));
        return false;
    }
    if (read == SourceRead::end || !is_source_record(std::string_view(first))) {
        tell_file(report, NoticeKind::source_empty, send.send_source_path);
        return false;
    }
    if (read == SourceRead::too_long) {
        report.tell(source_notice(send, NoticeKind::source_record_too_long, source_line_of(send, 1)));
        return false;
    }
    // A first record of several lines: its line breaks as the service gets them.
    clean_source_line_into(job.source_line.data(), first);
    return count_source_fields(send, report);
}

// The fields of the first record; with a line of names, as many as it or
// the record has, an empty last one counted, so that no column is lost.
bool count_source_fields(SendJob& send, PassReport& report) {
    JobRecord& job = send.record;
    const char* line = job.source_line.data();
    int32_t count = 0;
    // One field's whole text, as long as a line can make it.
    std::array<char, SOURCE_LINE_MAX> whole_field;
    const char* rest = line;
    while (count < MAX_SOURCE_FIELDS && (rest = next_field(whole_field.data(), rest)) != nullptr) {
        ++count;
        keep_field_text(job.record_fields.slot[static_cast<size_t>(count)], whole_field.data());
    }
    if (send.source_names_line) {
        const int32_t named = std::max(fields_with_empty_last(send.source_names.data()), fields_with_empty_last(line));
        for (; count < named && count < MAX_SOURCE_FIELDS; ++count) {
            job.record_fields.slot[static_cast<size_t>(count + 1)][0] = '\0';
        }
    }
    job.source_field_count = static_cast<int16_t>(count);
    if (count < MAX_SOURCE_FIELDS) return true;
    tell_file(report, NoticeKind::source_too_many_fields, send.send_source_path);
    return false;
}

// Where column names compete, the first records decide.
constexpr int64_t SAMPLED_RECORDS = 1000;

// What the first records hold in each column; the file is left at its start.
std::vector<ColumnValues> sample_columns(SendJob& send) {
    std::vector<ColumnValues> values;
    if (!rewind_to_first_record(send.source_file, send.source_names_line)) return values;
    SourceRecords records = send_source_records(send);
    std::array<char, SOURCE_LINE_MAX> line;
    std::string_view record;
    while (records.taken() < SAMPLED_RECORDS && !records.take(record)) {
        const size_t length = clean_source_line_into(line.data(), record);
        count_column_values(values, line.data(), length);
    }
    rewind_text_file(send.source_file);
    return values;
}

// The roles the column names give: those the field-map file keeps (1 to
// 11) only when there is none, the others on every job.
void take_roles_from_names(SendJob& send, bool field_map) {
    const std::array<int32_t, ROLE_COUNT + 1> named =
        roles_of_names_line(send.source_names.data(), sample_columns(send));
    for (int32_t role = field_map ? ROLE_RECORD_ID : 1; role <= ROLE_COUNT; ++role) {
        const int32_t field = named[static_cast<size_t>(role)];
        if (field > 0 && field <= send.record.source_field_count) send.record.field_number[static_cast<size_t>(role)] = field;
    }
}

}  // namespace

bool open_send_source(SendJob& send, PassReport& report) {
    split_source_path(send.send_source_path, send.source_parts);
    send.analysis_done = false;
    send.input_diskettes = 0;
    send.output_diskettes = 0;
    send.record.field_number.fill(0);
    if (!open_source_file(send, report)) return false;
    const bool field_map = read_field_map(send);
    // Being replaced by another run (its Choose Fields): not read half made.
    if (!field_map && last_open_failure() == OpenFailure::busy) {
        char path[80];
        send_job_file_path(send, path, sizeof path, FIELD_MAP_EXTENSION);
        tell_file(report, NoticeKind::busy, path);
        return false;
    }
    if (send.source_names_line) take_roles_from_names(send, field_map);
    return true;
}
