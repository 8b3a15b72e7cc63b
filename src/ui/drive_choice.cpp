/*
 * Turns a drive group the user has left into a drive letter with its directory, and a typed SOURCE
 * path into its full form; Receive Data runs the same step again on false.
 */
#include "ui/drive_choice.h"

#include <cstdio>
#include <cstring>

#include "job/job_files.h"
#include "platform/files/files.h"
#include "screen/choices.h"
#include "screen/prompts.h"
#include "screen/widgets.h"
#include "text/ascii_text.h"
#include "ui/screen_report.h"

bool drive_chosen(RadioGroup& group, int16_t key, char& first_drive, char* first_text, char& drive,
                  char* directory, size_t directory_size) {
    if (group.selected == 0) {
        drive = first_drive;
    } else if (group.selected == 1) {
        drive = 'B';
    } else if (key != KEY_TAB) {
        // TAB on "Other" asks for nothing: drive keeps the letter it came with and is still
        // checked below.
        const char letter = ask_drive_letter();
        if (letter == '\0') return false;
        first_drive = letter;
        std::snprintf(first_text, DRIVE_ITEM_SIZE, "Drive %c", letter);
        drive = letter;
        // A letter such as H becomes item 0, reading "Drive H", and false runs the group again;
        // its directory is looked up when that item is left.
        group.selected = 0;
        return false;
    }
    if (!is_diskette_drive(drive) && !current_directory(drive, directory, directory_size)) {
        report_drive_not_ready(drive);
        return false;
    }
    return true;
}

bool accept_source_path_text(char* path, size_t size, size_t width) {
    char full[80];
    switch (accept_source_path(path, full, sizeof full, width)) {
        case SourcePathFault::none:
            std::snprintf(path, size, "%s", full);
            return true;
        case SourcePathFault::empty:
            show_message_wait("SOURCE path empty | Hit any key");
            return false;
        case SourcePathFault::invalid:
            break;
    }
    show_message_wait("SOURCE path invalid | Hit any key");
    return false;
}
