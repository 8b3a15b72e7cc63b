// What tells files apart: sizes, the same file under two paths, and the
// identity of a written file.
#pragma once

#include <cstdint>

// Size of an existing regular file; false when there is none.
bool file_size(const char* path, uint64_t& size);
// True when both paths lead to the same file, compared as files, not as
// spellings: the same device and inode for an existing file (also through
// another drive letter on the same folder, or a link); for a file not made
// yet, the same folder (device and inode) and the same last name without
// regard to letter case. Where a folder cannot be reached, only the same
// full path (without regard to case) counts as the same file.
bool same_file(const char* path_a, const char* path_b);

// What tells one written file from another, also across a diskette swap.
struct FileIdentity {
    uint64_t device;
    uint64_t inode;
    uint64_t size;
    int64_t modified_ns;
    bool valid;
};
// The identity of the file at path now; valid false when there is none.
FileIdentity identity_of_path(const char* path);
