/*
 * Shows the screens' error messages on the message line, each holding the program until a key is
 * hit. A path, folder or record number is first composed in a fixed local buffer, where snprintf
 * cuts what does not fit. Callers get a null file, false or the ending key, and decide from it
 * whether to go on.
 */
#include "screen/reports.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/files/drives.h"

#include "screen/widgets.h"
#include "text/text_ops.h"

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


bool accept_source_path_text(char* path, size_t size, size_t width) {
    if (path[0] == '\0') {
        show_message_wait("SOURCE path empty | Hit any key");
        return false;
    }
    // The full path is built apart from the caller's buffer, so a refused path stays as the user
    // typed it.
    char full[80];
    if (!full_path(path, full, sizeof full) || std::strlen(full) > width) {
        show_message_wait("SOURCE path invalid | Hit any key");
        return false;
    }
    lower_case_ascii(full);
    std::snprintf(path, size, "%s", full);
    return true;
}

void report_write_error() { show_message_wait("Error in writing file | Hit any key"); }

void report_source_read_error() { show_message_wait("Error in reading SOURCE file | Hit any key"); }

void report_source_not_rewound() { show_message_wait("Error seeking start of SOURCE file | Hit any key"); }

std::string drive_hint_message(char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    char folder[4096];
    char message[128];
    if (!drive_folder(upper, folder, sizeof folder)) {
        std::snprintf(message, sizeof message, "Drive %c: maps to no folder; set TARVENO_DRIVE_%c=<folder> | Hit any key",
                      upper, upper);
    } else {
        // The folder's end tells it best when the whole does not fit.
        constexpr size_t ROOM = 30;
        const size_t length = std::strlen(folder);
        // A 40-character folder is shown from index 13: its last 27 characters behind "..." make
        // 30, and the whole message 78, which fits the 80-column line.
        const char* shown = length > ROOM ? folder + length - (ROOM - 3) : folder;
        std::snprintf(message, sizeof message, "TARVENO_DRIVE_%c=%s%.*s cannot be reached | Hit any key", upper,
                      length > ROOM ? "..." : "", static_cast<int>(ROOM), shown);
    }
    return message;
}

int16_t report_drive_not_ready(char letter) {
    const int16_t key = show_message_wait("Error: Drive not ready | Hit any key");
    // After ESC, or for a drive that is no letter, there is no second message and the first key is
    // the answer.
    if (key == KEY_ESC || !std::isalpha(static_cast<unsigned char>(letter))) return key;
    return show_message_wait(drive_hint_message(letter).c_str());
}

void report_long_source_record(long record) {
    char message[80];
    // Even a 20-character number makes 79 characters and the terminator, so the buffer holds the
    // whole message.
    std::snprintf(message, sizeof message, "SOURCE record %ld is longer than 1498 characters | Hit any key",
                  record);
    show_message_wait(message);
}
