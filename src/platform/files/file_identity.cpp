/*
 * Answers questions about files by what the host says of them, not by how their paths are written.
 * Paths are first resolved to host files, and the status found then supplies size, device, inode
 * and time. same_file falls back to comparing full DOS paths when the host cannot be asked.
 */
#include "platform/files/file_identity.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/files/dos_paths.h"
#include "platform/files/files_internal.h"
#include "platform/files/host_files.h"
#include "platform/files/host_table.h"

using namespace files_internal;

bool file_size(const char* path, uint64_t& size) {
    HostFile file;
    // Folders and devices are refused as well, and size is then left as it was.
    if (!existing_host_file(path, file) || !S_ISREG(file.status.st_mode)) return false;
    size = static_cast<uint64_t>(file.status.st_size);
    return true;
}

namespace {

// Both paths spelled alike once made full, but for letter case.
bool same_spelling(const char* path_a, const char* path_b) {
    std::string full_a;
    std::string full_b;
    char named = 0;
    // The null tests come first because a string_view must not be built from a null pointer.
    return path_a != nullptr && path_b != nullptr && dos_full_path(path_a, full_a, named) &&
           dos_full_path(path_b, full_b, named) && same_folded(full_a, full_b);
}

// Inode numbers are unique only within one device, so both must agree.
bool same_node(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The result points into host_path, which must outlive it.
std::string_view last_name(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? std::string_view(host_path) : std::string_view(host_path).substr(slash + 1);
}

}  // namespace

bool same_file(const char* path_a, const char* path_b) {
    HostFile a;
    HostFile b;
    // A device error on the first path is enough to report.
    if (!resolve_host_file(path_a, true, a) || !resolve_host_file(path_b, true, b)) {
        return same_spelling(path_a, path_b);
    }
    // If just one of the two exists, they cannot be the same file.
    if (a.exists || b.exists) return a.exists && b.exists && same_node(a.status, b.status);
    // Neither is made yet: one name in one folder, as the new file would be
    // found again without regard to case.
    struct stat folder_a {};
    struct stat folder_b {};
    if (host_stat(a.folder.c_str(), &folder_a) != 0 || host_stat(b.folder.c_str(), &folder_b) != 0) {
        return same_spelling(path_a, path_b);
    }
    // Comparing folders by node lets two drive letters on one folder agree.
    return same_node(folder_a, folder_b) && same_folded(last_name(a.path), last_name(b.path));
}

FileIdentity identity_of_path(const char* path) {
    HostFile file;
    if (!existing_host_file(path, file)) return FileIdentity{0, 0, 0, 0, false};
    const struct stat& status = file.status;
    // Seconds and nanoseconds are joined in one number: 2 s and 5 ns give 2000000005. With the
    // size, it tells apart two states of a file rewritten under the same inode.
    const int64_t modified =
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(status.st_mtim.tv_nsec);
    return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                        static_cast<uint64_t>(status.st_size), modified, true};
}

