#include "platform/files/real_names.h"

#include <algorithm>
#include <string_view>

#include "platform/files/dos_paths.h"
#include "platform/files/drives.h"
#include "platform/files/files_internal.h"
#include "platform/files/host_files.h"
#include "platform/files/host_table.h"

using namespace files_internal;

namespace {

// The host folder and rest of a DOS path without looking at the disk: the
// drive's folder, then the names as given.
bool plain_host_path(const char* dos_path, std::string& host) {
    std::string full;
    char named = 0;
    if (dos_path == nullptr || !dos_full_path(dos_path, full, named)) return false;
    const int index = drive_index(full[0]);
    if (index < 0 || !drive_mapped(index)) return false;
    host = drive_host_folder(index);
    for (size_t at = 3; at < full.size();) {
        size_t next = full.find('\\', at);
        if (next == std::string::npos) next = full.size();
        host = host_child(host, std::string_view(full.data() + at, next - at));
        at = next + 1;
    }
    return true;
}

}  // namespace

std::string host_path_of(const char* dos_path) {
    HostFile host;
    if (resolve_host_file(dos_path, true, host)) return host.path;
    std::string plain;
    return plain_host_path(dos_path, plain) ? plain : std::string(dos_path != nullptr ? dos_path : "");
}

std::string shown_path(const char* dos_path) {
    std::string full;
    char named = 0;
    if (dos_path == nullptr || !dos_full_path(dos_path, full, named)) return dos_path != nullptr ? dos_path : "";
    if (drive_mapped_by_program(full[0])) return host_path_of(dos_path);
    HostFile host;
    if (!resolve_host_file(dos_path, true, host)) return dos_path;
    // The drive's letter as the program writes it, the names as on disk.
    const std::string& folder = drive_host_folder(drive_index(full[0]));
    std::string shown{static_cast<char>(full[0] >= 'A' && full[0] <= 'Z' ? full[0] - 'A' + 'a' : full[0]), ':'};
    std::string rest = host.path.substr(std::min(host.path.size(), folder == "/" ? size_t{0} : folder.size()));
    for (char& c : rest) c = c == '/' ? '\\' : c;
    if (rest.empty()) rest.assign(1, '\\');
    return shown + rest;
}

std::vector<std::string> names_that_fit(const char* dos_path) {
    std::vector<std::string> names;
    std::string full;
    char named = 0;
    if (dos_path == nullptr || !dos_full_path(dos_path, full, named)) return names;
    const int index = drive_index(full[0]);
    if (index < 0 || !drive_mapped(index)) return names;
    std::string folder = drive_host_folder(index);
    for (size_t at = 3; at < full.size();) {
        size_t next = full.find('\\', at);
        if (next == std::string::npos) next = full.size();
        const std::string_view name(full.data() + at, next - at);
        const std::string rest = next < full.size() ? full.substr(next) : std::string();
        at = next + 1;
        // Given in its case, an exact name is the one the open took: the
        // names in doubt come later.
        if (paths_case() == PathCase::as_typed) {
            std::string exact = host_child(folder, name);
            struct stat status {};
            if (host_stat(exact.c_str(), &status) == 0) {
                folder = std::move(exact);
                continue;
            }
        }
        std::string found;
        const Lookup lookup = find_folded_name(folder, name, found);
        if (lookup == Lookup::failed || lookup == Lookup::none) return names;
        if (lookup == Lookup::several) {
            // Every name of the folder that fits, and the rest as given.
            DIR* dir = host_opendir(folder.c_str());
            if (dir == nullptr) return names;
            while (const struct dirent* entry = host_readdir(dir)) {
                const std::string_view entry_name(entry->d_name);
                if (!same_folded(entry_name, name)) continue;
                std::string path = host_child(folder, entry_name);
                for (const char c : rest) path += c == '\\' ? '/' : c;
                names.push_back(path);
            }
            host_closedir(dir);
            std::sort(names.begin(), names.end());
            return names;
        }
        folder = host_child(folder, found);
    }
    return names;
}
