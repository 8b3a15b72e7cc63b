#include "platform/files/host_files.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cerrno>
#include <string_view>

#include "platform/files/device_errors.h"
#include "platform/files/dos_paths.h"
#include "platform/files/drives.h"
#include "platform/files/files_internal.h"
#include "platform/files/host_table.h"

using namespace files_internal;

namespace {

// ----------------------------------------------------------- host names

// A name that fits several on disk which differ only in case: which one is
// meant cannot be told. The file keeps the names it fits.
bool refuse_as_several(HostFile& file, const std::vector<std::string>& names) {
    file.fits.clear();
    for (const std::string& name : names) file.fits.push_back(host_child(file.path, name));
    errno = ENOTUNIQ;
    return false;
}

// One name of the path within file.path, found exactly or else without
// regard to letter case; file.path becomes it. False (errno set) when it is
// not there, or fits several names (ENOTUNIQ): then, for the last name of a
// file to be made, file.path is the name as given and found is false.
bool take_path_name(HostFile& file, std::string_view name, bool last, bool creating, bool& found) {
    found = true;
    std::string candidate = host_child(file.path, name);
    struct stat status {};
    std::vector<std::string> folded;
    if (host_stat(candidate.c_str(), &status) == 0) {
        // Lower-cased by the program, an exact name says nothing of which
        // of several was meant.
        if (paths_case() == PathCase::as_typed) {
            file.path = std::move(candidate);
        } else {
            const Lookup lookup = find_folded_name(file.path, name, folded);
            if (lookup == Lookup::failed) return false;
            if (lookup == Lookup::several) return refuse_as_several(file, folded);
            file.path = std::move(candidate);
        }
    } else {
        const int error = errno;
        if (error != ENOENT) {
            report_if_device_error(error);
            return false;
        }
        const Lookup lookup = find_folded_name(file.path, name, folded);
        if (lookup == Lookup::failed) return false;
        if (lookup == Lookup::several) return refuse_as_several(file, folded);
        if (lookup == Lookup::none) {
            found = false;
            if (last && creating) {
                file.path = candidate;
                return true;
            }
            errno = ENOENT;
            return false;
        }
        candidate = host_child(file.path, folded.front());
        if (host_stat(candidate.c_str(), &status) != 0) {
            report_if_device_error(errno);
            return false;
        }
        file.path = std::move(candidate);
    }
    if (last) {
        file.exists = true;
        file.status = status;
    }
    return true;
}

}  // namespace

namespace files_internal {

std::string host_child(const std::string& folder, std::string_view name) {
    std::string child = folder;
    if (child != "/") child += '/';
    child.append(name);
    return child;
}

Lookup find_folded_name(const std::string& folder, std::string_view name, std::vector<std::string>& found) {
    found.clear();
    DIR* dir = host_opendir(folder.c_str());
    if (dir == nullptr) {
        report_if_device_error(errno);
        return Lookup::failed;
    }
    for (;;) {
        errno = 0;
        const struct dirent* entry = host_readdir(dir);
        if (entry == nullptr) break;
        const std::string_view entry_name(entry->d_name);
        if (same_folded(entry_name, name)) found.emplace_back(entry_name);
    }
    const int error = errno;
    host_closedir(dir);
    if (error != 0) {
        report_if_device_error(error);
        return Lookup::failed;
    }
    std::sort(found.begin(), found.end());
    if (found.size() > 1) return Lookup::several;
    return found.size() == 1 ? Lookup::found : Lookup::none;
}

// The host file a DOS path names, each name found exactly or else without
// regard to letter case. creating: the last name may be missing (the file
// is then to be made under the name as given). False (errno set; the
// handler called for a device error) when it cannot be reached.
bool resolve_host_file(const char* dos_path, bool creating, HostFile& file) {
    if (dos_path == nullptr) {
        errno = ENOENT;
        return false;
    }
    std::string full;
    char named = 0;
    if (!dos_full_path(dos_path, full, named)) {
        if (named != 0) report_device_error(DEVICE_UNKNOWN_UNIT);
        errno = ENOENT;
        return false;
    }
    const int index = drive_index(full[0]);
    if (!use_drive(index)) return false;
    file.letter = full[0];
    file.path = drive_host_folder(index);
    file.folder = file.path;
    file.exists = false;

    size_t at = 3;
    if (at >= full.size()) {
        if (host_stat(file.path.c_str(), &file.status) != 0) {
            report_if_device_error(errno);
            return false;
        }
        file.exists = true;
        return true;
    }
    while (at < full.size()) {
        size_t next = full.find('\\', at);
        if (next == std::string::npos) next = full.size();
        const std::string_view name(full.data() + at, next - at);
        const bool last = next == full.size();
        at = next + 1;
        file.folder = file.path;
        bool found = true;
        if (!take_path_name(file, name, last, creating, found)) {
            if (errno == ENOTUNIQ) {
                for (std::string& fit : file.fits) {
                    for (size_t i = next; i < full.size(); ++i) fit += full[i] == '\\' ? '/' : full[i];
                }
                errno = ENOTUNIQ;
            }
            return false;
        }
        if (!found) return true;
    }
    return true;
}

bool dos_prefix_is_link(const std::string& dos_prefix) {
    HostFile file;
    if (!resolve_host_file(dos_prefix.c_str(), false, file) || !file.exists || file.folder == file.path) return false;
    std::array<char, PATH_MAX> parent{};
    std::array<char, PATH_MAX> folder{};
    const std::string up = host_child(file.path, "..");
    if (host_realpath(up.c_str(), parent.data()) == nullptr) return false;
    if (host_realpath(file.folder.c_str(), folder.data()) == nullptr) return false;
    return std::string_view(parent.data()) != std::string_view(folder.data());
}

// An existing file at a DOS path.
bool existing_host_file(const char* dos_path, HostFile& file) {
    return resolve_host_file(dos_path, false, file) && file.exists;
}

}  // namespace files_internal

