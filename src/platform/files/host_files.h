// The host file a DOS path names: each name found on the host exactly or
// else without regard to letter case. Only the file layer's own units
// include this header.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace files_internal {

struct HostFile {
    std::string path;
    // The host folder that holds the last name (the drive's folder for the
    // drive's root itself).
    std::string folder;
    char letter = 0;
    bool exists = false;
    struct stat status {};
    // After a refusal as ENOTUNIQ: the host paths the name in doubt fits,
    // in byte order, each with the rest of the path as given.
    std::vector<std::string> fits;
};

// folder/name (just /name in the root).
std::string host_child(const std::string& folder, std::string_view name);

// The entries of folder whose names equal name but for letter case, in
// byte order: several when more than one does.
enum class Lookup { found, none, several, failed };
Lookup find_folded_name(const std::string& folder, std::string_view name, std::vector<std::string>& found);

// The host file a DOS path names, each name found exactly or else without
// regard to letter case (paths_case() says which counts). creating: the
// last name may be missing (the file is then to be made under the name as
// given). False (errno set; the handler called for a device error) when it
// cannot be reached, or (ENOTUNIQ) when a name fits several names on disk
// that differ only in case.
bool resolve_host_file(const char* dos_path, bool creating, HostFile& file);

// An existing file at a DOS path.
bool existing_host_file(const char* dos_path, HostFile& file);

}  // namespace files_internal
