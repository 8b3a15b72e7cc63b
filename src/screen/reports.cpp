#include "screen/reports.h"

#include <cstdio>

#include "screen/widgets.h"

TextFile* open_or_report(const char* path, FileMode mode) {
    TextFile* file = open_text_file(path, mode);
    if (file == nullptr) report_cannot_open(path);
    return file;
}

void report_cannot_open(const char* path) {
    char message[160];
    std::snprintf(message, sizeof message, "Couldn't open file \"%s\" | Hit any key", path);
    show_message_wait(message);
}

void report_source_path_empty() { show_message_wait("SOURCE path empty | Hit any key"); }

void report_source_path_invalid() { show_message_wait("SOURCE path invalid | Hit any key"); }

void report_write_error() { show_message_wait("Error in writing file | Hit any key"); }

void report_source_read_error() { show_message_wait("Error in reading SOURCE file | Hit any key"); }

void report_source_not_rewound() { show_message_wait("Error seeking start of SOURCE file | Hit any key"); }

int16_t report_drive_not_ready() { return show_message_wait("Error: Drive not ready | Hit any key"); }

void report_long_source_record(long record) {
    char message[80];
    std::snprintf(message, sizeof message, "SOURCE record %ld is longer than 1498 characters | Hit any key",
                  record);
    show_message_wait(message);
}
