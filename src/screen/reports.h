// Messages that more than one screen gives, each made in this one place, and
// opening a file with the standard complaint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/files.h"

// Null, after "Couldn't open file "<path>" | Hit any key" and a key, when the
// file cannot be opened.
TextFile* open_or_report(const char* path, FileMode mode);
// The same complaint for a file that is refused without being opened (it
// would replace the SOURCE file or another file in use).
void report_cannot_open(const char* path);

// The prompts of a path field, the same on Send Data and Receive Data.
constexpr const char* SOURCE_PATH_PROMPT = "Type SOURCE path | ENTER to accept";
constexpr const char* PATH_CHANGE_PROMPT = "Make changes if necessary to path | ENTER to accept";

// The SOURCE path as a screen accepts it: made full and lower case in
// place. False after "SOURCE path empty | Hit any key", or "SOURCE path
// invalid | Hit any key" when it has no full path within width characters
// (cut, it would name another file).
bool accept_source_path_text(char* path, size_t size, size_t width);
// "Error in writing file | Hit any key".
void report_write_error();
// "Error in reading SOURCE file | Hit any key".
void report_source_read_error();
// "Error seeking start of SOURCE file | Hit any key".
void report_source_not_rewound();
// "Error: Drive not ready | Hit any key", then (unless that was ended with
// ESC) which TARVENO_DRIVE_<letter> maps the drive or would; the key that
// ended the last message.
int16_t report_drive_not_ready(char letter);
// The second of those messages for a drive letter.
std::string drive_hint_message(char letter);
// "SOURCE record <n> is longer than 1498 characters | Hit any key".
void report_long_source_record(long record);
