// Files written beside the file they replace under a temporary name and
// renamed over it only when whole. Only the text-file units include this
// header.
#pragma once

#include <fcntl.h>

#include <string>

#include "platform/files/text_file_record.h"

namespace files_internal {

// How a file to be written is created.
constexpr int CREATE_FLAGS = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A new file beside target: target's own name and ".~" and a number, which
// no name the program gives a file ends in. -1 (errno set) when none could
// be made.
int open_temp_beside(const std::string& target, std::string& temp_path);
// Closes a file being replaced without keeping anything of it.
void abandon_replacement(TextFile& file);
// Everything still pending goes out, to the disk itself before the rename
// (so that a crash cannot leave a renamed but empty file), then the file
// takes the target's place. False, the old file untouched, when any of it
// failed.
bool finish_replacement(TextFile& file);

}  // namespace files_internal
