#include "platform/files/host_paths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool absolute_host_path(const std::string& given, std::string& folder, std::string& name) {
    if (given.empty()) return false;
    std::error_code failure;
    const fs::path host = fs::absolute(given, failure).lexically_normal();
    if (failure || !host.has_filename()) return false;
    name = host.filename().string();
    folder = host.parent_path().string();
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return true;
}

bool same_host_folder(const std::string& a, const std::string& b) {
    std::error_code failure_a;
    std::error_code failure_b;
    const fs::path one = fs::weakly_canonical(a.empty() ? "/" : a, failure_a);
    const fs::path other = fs::weakly_canonical(b.empty() ? "/" : b, failure_b);
    return !failure_a && !failure_b && one == other;
}
