/*
 * Builds the DOS paths a screen proposes for a job's file, in buffers the caller owns and sizes. A
 * folder is closed with a backslash, and for a proposed file it is fitted to the field's width and
 * joined with a name and extension. Proposed and starting paths end in lower case, so drive
 * letters are compared without regard to case.
 */
#include "job/drive_paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "job/job_files.h"
#include "platform/files/files.h"
#include "text/ascii_text.h"

void append_backslash(char* text, size_t size) {
    const size_t length = std::strlen(text);
    // Needs one place for the backslash and one for the ending zero.
    if ((length == 0 || text[length - 1] != '\\') && length + 1 < size) {
        text[length] = '\\';
        text[length + 1] = '\0';
    }
}

void propose_drive_path(char* path, size_t size, char drive, const char* directory, const char* name,
                        const char* ext, size_t width) {
    if (ascii_upper(path[0]) != ascii_upper(drive)) {
        std::string start(OTHER_DIRECTORY_MAX + 2, '\0');
        if (is_diskette_drive(drive)) {
            std::snprintf(start.data(), start.size(), "%c:\\", drive);
        } else {
            std::snprintf(start.data(), start.size(), "%s", directory);
            append_backslash(start.data(), start.size());
        }
        start.resize(std::strlen(start.c_str()));
        // The field would cut a longer path, and with it the extension or the folder.
        while (start.size() > width) {
            // The search starts before the closing backslash, so each turn drops one folder:
            // "c:\lists\old\" becomes "c:\lists\", then "c:\", where no parent is left and the
            // loop stops.
            const size_t parent = start.find_last_of('\\', start.size() - 2);
            if (parent == std::string::npos) break;
            start.resize(parent + 1);
        }
        const size_t ext_length = std::strlen(ext);
        std::string base = name;
        if (start.size() + base.size() + ext_length > width) {
            // With width 20, "c:\lists\" and ".txt" leave 20 - 9 - 4 = 7 characters for the name.
            const size_t room = width > start.size() + ext_length ? width - start.size() - ext_length : 0;
            base.resize(std::min(base.size(), room));
        }
        const char* shown_ext = base.empty() ? "" : ext;
        if (std::snprintf(path, size, "%s%s%s", start.c_str(), base.c_str(), shown_ext) < 0) path[0] = '\0';
    }
    lower_case_ascii(path);
}

void start_source_path(char* out, size_t out_size, size_t directory_max) {
    // Room for the backslash after a directory of the longest length allowed.
    std::string directory(directory_max + 2, '\0');
    if (!current_directory(0, directory.data(), directory_max + 1)) directory[0] = '\0';
    lower_case_ascii(directory.data());
    append_backslash(directory.data(), directory.size());
    std::snprintf(out, out_size, "%s", directory.c_str());
}
