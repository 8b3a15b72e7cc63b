#include "send/layout_file.h"

#include <cstdint>
#include <cstdio>

#include "job/job.h"
#include "platform/files.h"
#include "screen/widgets.h"
#include "send/send_state.h"

namespace {

constexpr int LAYOUT_VERSION = 403;

// Room for the longest line: a keyword and 25 numbers of up to six columns.
constexpr size_t LAYOUT_LINE_SIZE = 200;

// A keyword, then " %3d" for each value of roles 1 to last_role, then the line end.
bool write_value_line(TextFile* file, const char* keyword, const int32_t* values, int last_role) {
    char line[LAYOUT_LINE_SIZE];
    int used = std::snprintf(line, sizeof line, "%s", keyword);
    for (int role = 1; role <= last_role && used > 0 && static_cast<size_t>(used) < sizeof line; ++role) {
        // The reader takes every value as a 16-bit number.
        const int value = static_cast<int16_t>(values[role]);
        used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " %3d", value);
    }
    if (used <= 0 || static_cast<size_t>(used) + 1 >= sizeof line) return false;
    line[used] = '\n';
    return write_text(file, std::string_view(line, static_cast<size_t>(used) + 1));
}

char lower_ascii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

bool equal_but_for_case(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (lower_ascii(*a) != lower_ascii(*b)) return false;
    }
    return *a == *b;
}

void report_cannot_open(const char* path) {
    char message[128];
    std::snprintf(message, sizeof message, "Couldn't open file \"%s\" | Hit any key", path);
    show_message_wait(message);
}

}  // namespace

bool same_file_or_name(const char* path_a, const char* path_b) {
    if (same_file(path_a, path_b)) return true;
    char full_a[80];
    char full_b[80];
    return full_path(path_a, full_a, sizeof full_a) && full_path(path_b, full_b, sizeof full_b) &&
           equal_but_for_case(full_a, full_b);
}

bool write_layout_file() {
    char path[80];
    job_file_path(path, sizeof path, "jlt");
    // A SOURCE file that itself ends in .jlt is never written over.
    if (same_file_or_name(path, send_source_path)) {
        report_cannot_open(path);
        return false;
    }
    layout_file = open_text_file(path, FileMode::write);
    if (layout_file == nullptr) {
        report_cannot_open(path);
        return false;
    }
    bool written = write_format(layout_file, "VER        %3d\n", LAYOUT_VERSION);
    written = written && write_format(layout_file, "NRECORDS   %3ld\n", static_cast<long>(job.record_count));
    written = written && write_format(layout_file, "NSRCFIELDS %3d\n", static_cast<int>(job.source_field_count));
    written = written && write_value_line(layout_file, "FIELDS    ", job.field_number.data(), ROLE_COUNT);
    written = written && write_value_line(layout_file, "POSITION  ", job.position.data(), INPUT_ROLE_COUNT);
    written = written && write_value_line(layout_file, "LENGTH    ", job.length.data(), INPUT_ROLE_COUNT);
    written = written && write_format(layout_file, "ZIP5DIGIT  %3d\n", static_cast<int>(job.zip5_only));
    written = written && write_text(layout_file, "\n");
    // The close reports what the operating system refused last.
    const bool closed = close_text_file(layout_file);
    layout_file = nullptr;
    if (!written || !closed) {
        show_message_wait("Error in writing file | Hit any key");
        return false;
    }
    return true;
}
