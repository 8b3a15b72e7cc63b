// What the units of the file layer share among themselves: the drive table
// as the path and text-file units read it, DOS path resolution on the host,
// and the reporting of device errors. Only the file layer's own units
// (drives.cpp, dos_paths.cpp, text_files.cpp) include it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace files_internal {

// ------------------------------------------------------------ characters

inline bool is_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

inline char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

inline bool is_dos_separator(char ch) { return ch == '\\' || ch == '/'; }

// Equal but for ASCII letter case.
bool same_folded(std::string_view a, std::string_view b);

// ----------------------------------------------------------- drive table

// 0 to 25 for a letter of either case, -1 for anything else.
int drive_index(char letter);
char drive_letter(int index);
bool drive_mapped(int index);
// The drive's current directory below its folder, host case, '/' between
// names; empty at the root.
std::string current_place(int index);

// ------------------------------------------------------- device errors

void report_device_error(uint16_t code);
// The device error that an errno stands for; false for an ordinary failure
// (not found, access denied, disk full and the like).
bool device_error_of(int error, uint16_t& code);
// Reports error to the handler when it is a device error; errno is kept.
void report_if_device_error(int error);

// ------------------------------------------------------------ DOS paths

// "X:\DIR\NAME" for a DOS path, relative parts taken from the drive's
// current directory, "." and ".." resolved (".." stops at the root). False
// when it names no mapped drive; named is then the letter it names, 0 for
// none.
bool dos_full_path(std::string_view path, std::string& out, char& named);

// text and a terminating zero into out; false when it does not fit.
bool copy_out(std::string_view text, char* out, size_t out_size);

// ------------------------------------------------------------ host paths

struct HostFile {
    std::string path;
    // The host folder that holds the last name (the drive's folder for the
    // drive's root itself).
    std::string folder;
    char letter = 0;
    bool exists = false;
    struct stat status {};
};

// The host file a DOS path names, each name found exactly or else without
// regard to letter case. creating: the last name may be missing (the file
// is then to be made under the name as given). False (errno set; the
// handler called for a device error) when it cannot be reached.
bool resolve_host_file(const char* dos_path, bool creating, HostFile& file);

// An existing file at a DOS path.
bool existing_host_file(const char* dos_path, HostFile& file);

}  // namespace files_internal
