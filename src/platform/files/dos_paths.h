// DOS path strings: full paths against the current drives and directories,
// and the parts of a path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Full DOS path of a path typed by the user, relative to the current drive and
// its current directory; "x:name" is relative to drive x's. "/" counts as
// "\", "." and ".." are resolved, the case is kept. False when the result
// would be longer than out_size - 1 (at most 79) characters or names no drive.
bool full_path(const char* path, char* out, size_t out_size);

// Parts of a DOS path: drive "c:", directory "\lists\", base name "members",
// extension ".txt" (with its point). Missing parts are empty.
struct PathParts {
    char drive[3];
    char dir[80];
    char name[80];
    char ext[80];
};
void split_path(const char* path, PathParts& parts);
// Joins parts into out (at most out_size - 1 characters, cut if longer).
// ext may be given with or without its point.
void join_path(char* out, size_t out_size, const char* drive, const char* dir, const char* name,
               const char* ext);

// ------------------------------------------- for the file layer's own units

namespace files_internal {

// "X:\DIR\NAME" for a DOS path, relative parts taken from the drive's
// current directory, "." and ".." resolved (".." stops at the root). False
// when it names no mapped drive; named is then the letter it names, 0 for
// none.
bool dos_full_path(std::string_view path, std::string& out, char& named);

}  // namespace files_internal
