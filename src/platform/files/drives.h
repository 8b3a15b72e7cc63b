// The drive table: drive letters mapped to host folders, the current drive
// and the current directory of each, and the free space of a drive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------- drives

// Maps a drive letter (A to Z, either case) to a host folder. create_on_demand:
// the folder is made the first time the drive is used (the default A: and B:).
void set_drive_folder(char letter, const char* host_folder, bool create_on_demand);
void clear_drive_table();
// The host working directory; it decides the current drive and the current
// directory of every drive whose folder holds it.
void set_working_directory(const char* host_path);
// The binary's table: C: the host root, H: $HOME (unless unset or "/"), A: and
// B: under $XDG_DATA_HOME/tarveno (default ~/.local/share/tarveno), each
// re-mapped by TARVENO_DRIVE_<LETTER>; the working directory from the process.
void init_drives_from_environment();
// The same table from a given environment (a getenv-like lookup) and working
// directory. An empty TARVENO_DRIVE_<LETTER> takes the letter away; a folder
// mapped through it is never created.
using EnvironmentLookup = const char* (*)(const char* name);
void init_drives(EnvironmentLookup environment, const char* host_working_directory);
// Maps the last letter from Z down to D that maps nothing to host_folder,
// for a job run from the command line to name files there; the letter, 0
// when every letter is taken.
char map_free_drive(const char* host_folder);
// The host folder a drive is mapped to; false when it is not mapped (or the
// folder does not fit in out_size - 1 characters).
bool drive_folder(char letter, char* out, size_t out_size);
// Whether map_free_drive gave the letter: a path on it is shown as the
// folder it stands for, since the user never chose the letter.
bool drive_mapped_by_program(char letter);

// How the paths of this run carry letter case. The screens keep their paths
// in lower case: a name that fits several names on disk that differ only in
// case is refused, since which one was meant is lost. The batch commands
// take the case as given: an exact name wins, and only without one do
// several such names refuse it. Lowered until a run sets it; clearing the
// drive table sets it back.
enum class PathCase { lowered, as_typed };
void set_path_case(PathCase given);
PathCase paths_case();

// The current drive as an upper-case letter, 0 when no drive holds the
// working directory.
char current_drive();

// Current directory of a drive ("C:\LISTS", "D:\" at the root; letter 0 for
// the current drive). A directory longer than out_size - 1 gives the drive's
// root instead. False (after the critical-error handler, for a device error)
// when the drive is unmapped or not ready.
bool current_directory(char letter, char* out, size_t out_size);

// ------------------------------------------------------------ free space

struct DiskFree {
    uint64_t free_clusters;
    uint64_t sectors_per_cluster;
    uint64_t bytes_per_sector;
};
// False after a device error (reported to the handler): unknown unit, not
// ready, a read-only file system (write-protected), an I/O error.
bool disk_free_space(char letter, DiskFree& free);
uint64_t free_bytes_of(const DiskFree& free);

// ------------------------------------------- for the file layer's own units

namespace files_internal {

// 0 to 25 for a letter of either case, -1 for anything else.
int drive_index(char letter);
char drive_letter(int index);
bool drive_mapped(int index);
// The drive's host folder (empty for an unmapped one).
const std::string& drive_host_folder(int index);
// The drive's current directory below its folder, host case, '/' between
// names; empty at the root.
std::string current_place(int index);
// Whether the drive can be used now; a device error (unknown unit, not
// ready, I/O error) goes to the handler first. Default diskette folders are
// made here the first time.
bool use_drive(int index);

}  // namespace files_internal
