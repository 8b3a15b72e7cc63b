/*
 * Fills a reading job from a request one step at a time and gives up with false at the first step
 * that fails, so a job is whole only after the last one succeeds. Each opening comes after the job
 * fields set above it.
 */
#include "receive/reading_setup.h"

#include <cstdio>

#include "platform/files/files.h"
#include "receive/reading_pass.h"
#include "receive/receive_source.h"
#include "text/ascii_text.h"

namespace {

// The path into a job's field when it fits there whole.
bool copy_path(char* field, size_t size, const std::string& path, PassReport& report) {
    // Strictly less leaves room for the closing NUL: a field of 80 bytes takes 79 characters.
    if (path.size() < size) {
        std::snprintf(field, size, "%s", path.c_str());
        return true;
    }
    tell_file(report, NoticeKind::path_too_long, path.c_str());
    return false;
}

}  // namespace

bool set_up_reading(ReadingJob& reading, const ReadingRequest& request, PassReport& report) {
    if (!copy_path(reading.receive_source_path, sizeof reading.receive_source_path, request.source, report)) {
        return false;
    }
    reading.names_choice = request.names_choice;
    if (!open_receive_source(reading, report)) return false;
    if (!copy_path(reading.output_path, sizeof reading.output_path, request.first_volume, report)) return false;
    reading.drive_letter = ascii_upper(request.first_volume.empty() ? 'A' : request.first_volume[0]);
    reading.record_choice = request.record_choice;
    reading.case_choice = request.case_choice;
    return open_first_volume(reading, report);
}
