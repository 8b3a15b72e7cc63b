/*
 * Opens a text file and, on failure, names its path in a message that waits for a key.
 */
#include "screen/open_report.h"

#include <cstdio>

#include "screen/widgets.h"

TextFile* open_or_report(const char* path, FileMode mode) {
    TextFile* file = open_text_file(path, mode);
    if (file == nullptr) {
        char message[160];
        std::snprintf(message, sizeof message, "Couldn't open file \"%s\" | Hit any key", path);
        show_message_wait(message);
    }
    return file;
}
