#include "send/layout_file.h"

#include <cstdint>

#include "job/job_files.h"
#include "job/job_record.h"
#include "job/layout_format.h"
#include "platform/files/files.h"

namespace {

// The values of one line, from the job record.
const int32_t* layout_values(const JobRecord& job, LayoutKey key, int32_t (&single)[1]) {
    switch (key) {
        case LAYOUT_VER:
            single[0] = LAYOUT_VERSION;
            break;
        case LAYOUT_NRECORDS:
            single[0] = job.record_count;
            break;
        case LAYOUT_NSRCFIELDS:
            single[0] = job.source_field_count;
            break;
        case LAYOUT_FIELDS:
            return job.field_number.data() + 1;
        case LAYOUT_POSITION:
            return job.position.data() + 1;
        case LAYOUT_LENGTH:
            return job.length.data() + 1;
        case LAYOUT_ZIP5DIGIT:
            single[0] = job.zip5_only;
            break;
        case LAYOUT_KEY_COUNT:
            break;
    }
    return single;
}

}  // namespace

bool write_layout_file(const SendJob& send, PassReport& report) {
    char path[80];
    send_job_file_path(send, path, sizeof path, LAYOUT_EXTENSION);
    // A SOURCE file that itself ends in .jlt is never written over.
    if (same_file_or_name(path, send.send_source_path)) {
        tell_file(report, NoticeKind::file_not_opened, path);
        return false;
    }
    // Receive Data of the earlier job needs the older file: it is replaced
    // only by a whole new one.
    TextFile* layout_file = open_text_file(path, FileMode::replace);
    if (layout_file == nullptr) {
        report.tell(open_failure_notice(NoticeKind::file_not_opened, path));
        return false;
    }
    bool written = true;
    char line[LAYOUT_LINE_SIZE];
    for (const LayoutLine& entry : LAYOUT_LINES) {
        int32_t single[1] = {0};
        const size_t length = format_layout_line(line, sizeof line, entry.key, layout_values(send.record, entry.key, single));
        written = written && length > 0 && write_text(layout_file, std::string_view(line, length));
    }
    written = written && write_text(layout_file, "\n");
    // The close reports what the operating system refused last.
    const bool closed = close_text_file(layout_file);
    if (!written || !closed) {
        tell_file(report, NoticeKind::write_error, path);
        return false;
    }
    return true;
}
