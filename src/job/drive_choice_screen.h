// The drive groups of Send Data and Receive Data (item 0: Drive A or the
// drive "Other" last chose, item 1: Drive B, item 2: Other, which asks for
// a letter) and the paths both screens build on the drive chosen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/choices.h"

// What the request for an other drive's current directory allows.
constexpr size_t OTHER_DIRECTORY_MAX = 69;
// Item 0's text: "Drive A".
constexpr size_t DRIVE_ITEM_SIZE = 8;

// After the group was left with key (ENTER or TAB): the drive chosen into
// drive, and for a drive other than A and B its current directory into
// directory. False when the group is to be run again: "Other" was chosen
// with ENTER and asked for a letter (item 0, first_drive and first_text,
// now stand for it), or the drive is not ready.
bool drive_chosen(RadioGroup& group, int16_t key, char& first_drive, char* first_text, char& drive,
                  char* directory, size_t directory_size);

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

// The SOURCE path as a screen accepts it: made full and lower case in
// place. False after "SOURCE path empty | Hit any key", or "SOURCE path
// invalid | Hit any key" when it has no full path within width characters
// (cut, it would name another file).
bool accept_source_path_text(char* path, size_t size, size_t width);
