/*
 * Tells whether a drive letter stands for a plain host folder or a disk mounted there.
 * drive_medium takes the letter's folder from the drive table, resolves its links and passes it,
 * with the kernel's mount list, to find_mount, which fills in device and file system type.
 * find_mount works on text alone and touches no drive state.
 */
#include "platform/files/drive_media.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/files/drives.h"

namespace {

// A field of a mounts line, with the kernel's octal escapes (\040 for a
// blank) taken out.
std::string unescape(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Only a backslash with three octal digits, the first at most 3 so that the value fits a
        // byte, is an escape: \040 gives 0 * 64 + 4 * 8 + 0 = 32. Other backslashes are kept.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The next blank-separated field of line from at.
std::string_view next_word(std::string_view line, size_t& at) {
    while (at < line.size() && line[at] == ' ') ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    return line.substr(start, at - start);
}

}  // namespace

bool find_mount(std::string_view mounts, std::string_view folder, std::string& device, std::string& file_system) {
    bool found = false;
    size_t line_start = 0;
    while (line_start < mounts.size()) {
        size_t line_end = mounts.find('\n', line_start);
        if (line_end == std::string_view::npos) line_end = mounts.size();
        const std::string_view line = mounts.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        size_t at = 0;
        const std::string source = unescape(next_word(line, at));
        const std::string target = unescape(next_word(line, at));
        const std::string_view type = next_word(line, at);
        // There is no early exit on a match, so a later line for the same folder overwrites an
        // earlier one.
        if (target != folder || source.rfind("/dev/", 0) != 0 || type.empty()) continue;
        device = source;
        file_system.assign(type);
        found = true;
    }
    return found;
}

bool drive_medium(char letter, DriveMedium& medium) {
    char folder[4096];
    if (!drive_folder(letter, folder, sizeof folder)) return false;
    medium = DriveMedium{};
    medium.folder = folder;
    // Mount points are listed with links resolved.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    // A folder that cannot be resolved is looked up as it was mapped.
    const std::string real_folder = error ? medium.folder : real.string();
    std::ifstream file("/proc/self/mounts");
    const std::string mounts((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Finding no mount is still success: both strings stay empty, which marks a plain folder.
    find_mount(mounts, real_folder, medium.device, medium.file_system);
    return true;
}
