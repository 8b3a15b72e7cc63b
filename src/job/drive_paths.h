// The paths the screens propose on the drive chosen for a job's file, and
// the SOURCE path they start from.
#pragma once

#include <cstddef>

// What the request for an other drive's current directory allows.
constexpr size_t OTHER_DIRECTORY_MAX = 69;

// The path a screen proposes on drive for its field of width characters:
// kept when it is on that drive already, else the drive's root (A and B) or
// directory, then name and ext; in lower case either way. Where that is
// longer than the field, the name is shortened so that the extension stays;
// where the folder leaves no room for a name, the path is the folder (or
// the longest of its parents that fits), which names no file.
void propose_drive_path(char* path, size_t size, char drive, const char* directory, const char* name,
                        const char* ext, size_t width);

// The SOURCE path a screen starts from: the current drive's current
// directory (directory_max characters at most) with its backslash, in lower
// case; empty when there is none.
void start_source_path(char* out, size_t out_size, size_t directory_max);

// A backslash after text when it has none at its end and there is room.
void append_backslash(char* text, size_t size);
