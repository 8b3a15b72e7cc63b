/*
 * Splits a host path as typed into an absolute folder and a last name, compares two folders, and
 * measures a path against the system's limits. The split works on text and asks the disk only
 * whether the names before a ".." lead to a link. The comparison does resolve links, while the
 * length check looks at nothing but the string.
 */
#include "platform/files/host_paths.h"

#include <climits>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// With a plain folder a, "/srv/a/../b.txt" grows as /srv, /srv/a, /srv, /srv/b.txt, giving folder
// "/srv" and name "b.txt".
bool absolute_host_path(const std::string& given, std::string& folder, std::string& name) {
    if (given.empty()) return false;
    std::error_code failure;
    const fs::path absolute = fs::absolute(given, failure);
    if (failure || !absolute.has_filename()) return false;
    fs::path host = "/";
    // Once a ".." is kept, the names after it are the system's to resolve.
    bool kept = false;
    for (const fs::path& part : absolute.relative_path()) {
        const std::string text = part.string();
        if (text.empty() || text == ".") continue;
        if (text == "..") {
            // After a link, ".." is the parent of where the link leads, as
            // the system resolves it; after a folder, that folder's parent.
            if (kept || fs::is_symlink(host, failure)) {
                host /= "..";
                kept = true;
            } else if (host != "/") {
                host = host.parent_path();
            }
            continue;
        }
        host /= text;
    }
    // Tested on the path as given, because "/srv/x/.." has folded to /srv by now and would pass as
    // a file named srv.
    const std::string last = absolute.filename().string();
    if (last == "." || last == ".." || host == "/") return false;
    name = host.filename().string();
    folder = host.parent_path().string();
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return true;
}

bool same_host_folder(const std::string& a, const std::string& b) {
    std::error_code failure_a;
    std::error_code failure_b;
    // An empty string stands for the root, as absolute_host_path returns it.
    const fs::path one = fs::weakly_canonical(a.empty() ? "/" : a, failure_a);
    const fs::path other = fs::weakly_canonical(b.empty() ? "/" : b, failure_b);
    return !failure_a && !failure_b && one == other;
}

bool host_path_too_long(const std::string& path) {
    // PATH_MAX counts the terminating null, so a string of exactly that length is already too
    // long.
    if (path.size() >= PATH_MAX) return true;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        if (slash - from > NAME_MAX) return true;
        from = slash + 1;
    }
    return false;
}
