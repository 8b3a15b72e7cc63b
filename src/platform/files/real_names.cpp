/*
 * Turns DOS paths into text for display by looking their names up on disk, falling back to the
 * names as given when that fails. Each lookup passes creating as true, so a missing last name is
 * no failure. The lookups go through resolve_host_file, which may call the device error handler
 * even though only a name is wanted.
 */
#include "platform/files/real_names.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/files/dos_paths.h"
#include "platform/files/drives.h"
#include "platform/files/files_internal.h"
#include "platform/files/host_files.h"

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
    // Starts past the letter, colon and backslash; a drive's root has nothing after them and
    // yields the folder alone.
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
    // With the drive's folder at "/srv/data", the path "/srv/data/Lists/A.txt" leaves
    // "/Lists/A.txt", shown as "c:\Lists\A.txt" on drive C. A root folder is not cut off, because
    // its slash becomes the leading backslash. The min keeps substr from throwing if the path is
    // the shorter.
    std::string rest = host.path.substr(std::min(host.path.size(), folder == "/" ? size_t{0} : folder.size()));
    for (char& c : rest) c = c == '/' ? '\\' : c;
    // The drive's root leaves nothing after the cut and is shown as "c:\".
    if (rest.empty()) rest.assign(1, '\\');
    return shown + rest;
}

std::vector<std::string> names_that_fit(const char* dos_path) {
    HostFile host;
    // errno is read only after a failed lookup, when it tells an ambiguous name from other
    // refusals.
    if (resolve_host_file(dos_path, true, host) || errno != ENOTUNIQ) return {};
    return host.fits;
}
