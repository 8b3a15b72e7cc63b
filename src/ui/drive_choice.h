// The drive groups of Send Data and Receive Data (item 0: Drive A or the
// drive "Other" last chose, item 1: Drive B, item 2: Other, which asks for
// a letter), and the SOURCE path as both screens accept it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "job/drive_paths.h"
#include "screen/choices.h"

// Item 0's text: "Drive A".
constexpr size_t DRIVE_ITEM_SIZE = 8;

// After the group was left with key (ENTER or TAB): the drive chosen into
// drive, and for a drive other than A and B its current directory into
// directory. False when the group is to be run again: "Other" was chosen
// with ENTER and asked for a letter (item 0, first_drive and first_text,
// now stand for it), or the drive is not ready.
bool drive_chosen(RadioGroup& group, int16_t key, char& first_drive, char* first_text, char& drive,
                  char* directory, size_t directory_size);

// The SOURCE path as a screen accepts it: made full and lower case in
// place. False after "SOURCE path empty | Hit any key", or "SOURCE path
// invalid | Hit any key" when it has no full path within width characters
// (cut, it would name another file).
bool accept_source_path_text(char* path, size_t size, size_t width);
