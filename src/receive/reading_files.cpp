#include "receive/reading_files.h"

#include <cstdio>

#include "job/job_files.h"
#include "platform/files/files.h"
#include "receive/receive_state.h"
#include "screen/reports.h"

bool reading_needs_file(const char* path) {
    char layout_path[80];
    job_file_path(layout_path, sizeof layout_path, receive_source_parts, LAYOUT_EXTENSION);
    if (same_file_or_name(path, receive_source_path) || same_file_or_name(path, layout_path)) return true;
    if (output_path[0] != '\0' && same_file_or_name(path, output_path)) return true;
    // The volumes after the one to be read, as far as they are there: a
    // missing one ends a reading on such a drive.
    for (int32_t number = 2; number <= 999; ++number) {
        char numbered[sizeof output_path];
        numbered_output_path(numbered, sizeof numbered, number);
        uint64_t size = 0;
        if (!file_size(numbered, size)) break;
        if (same_file_or_name(path, numbered)) return true;
    }
    return is_open_text_file(path);
}

bool open_forward_file() {
    close_text_file(forward_file);
    forward_file = nullptr;
    if (forward_path[0] == '\0' || reading_needs_file(forward_path)) {
        report_cannot_open(forward_path);
        return false;
    }
    forward_file = open_or_report(forward_path, FileMode::replace);
    return forward_file != nullptr;
}

bool open_output_volume() {
    // The FORWARD file being written is never read as its own input.
    if (forward_path[0] != '\0' && same_file_or_name(output_path, forward_path)) {
        report_cannot_open(output_path);
        return false;
    }
    ncoa_output_file = open_or_report(output_path, FileMode::read);
    return ncoa_output_file != nullptr;
}

void numbered_output_path(char* out, size_t out_size, int32_t number) { numbered_path(out, out_size, output_path, number); }
