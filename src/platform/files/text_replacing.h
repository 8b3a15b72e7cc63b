// Files written beside the file they replace under a temporary name and
// renamed over it only when whole. A lock file beside the target is locked
// while its run writes it: another run that would write the same file is
// refused, and the temporary files of the target that a killed run left
// are removed by the next run that has the lock. Only the text-file units
// include this header.
#pragma once

#include <fcntl.h>

#include <string>

#include "platform/files/text_file_record.h"

namespace files_internal {

// How a file to be written is created.
constexpr int CREATE_FLAGS = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

enum class TempOpen { made, busy, failed };
// A new temporary file for target_name in the folder open as folder_fd (at
// host path folder): the target's own name, ".~" and a number of this run,
// which no name the program gives a file ends in. Temporary files of the
// target that an earlier run left are removed first; busy, with nothing
// made, when a running one writes the target, or a run writes the target
// in place (looked at before, when target_exists, and after the temporary
// file is made). On made, file's fd, lock_fd, folder_fd and names are set;
// failed leaves errno.
TempOpen open_temp_beside(TextFile& file, int folder_fd, const std::string& folder, const std::string& target_name,
                          bool target_exists);
// Whether a run writes a replacement of the target now (its temporary file
// locked); left-over temporary files of the target are removed. For a file
// to be written in place, which must not run beside a replacement.
bool replacement_running(const std::string& folder, const std::string& target_name);
// A job's claim on a file it will write, taken before its work begins: the
// target's lock file write-locked and held until release_claims, so that of
// jobs that start together exactly one goes on, and the others are refused
// at once. This run's own replacement of a claimed target needs no lock of
// its own. True when the claim is had (also when this run had it already);
// false, errno EWOULDBLOCK, when another run holds it.
bool claim_target(int folder_fd, const std::string& target_name);
void release_claims();
// Closes a file being replaced without keeping anything of it.
void abandon_replacement(TextFile& file);
// Everything still pending goes out, to the disk itself before the rename
// (so that a crash cannot leave a renamed but empty file), then the file
// takes the target's place. False, the old file untouched, when any of it
// failed.
bool finish_replacement(TextFile& file);

}  // namespace files_internal
