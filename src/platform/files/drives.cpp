// The drive table, the current drive and directories, free space.
#include "platform/files/drives.h"

#include <sys/statvfs.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/device_errors.h"
#include "platform/files/files_internal.h"
#include "platform/files/host_calls.h"
#include "platform/files/host_table.h"
#include "platform/process/environment.h"

using namespace files_internal;

namespace {

// ----------------------------------------------------------- drive table

struct Drive {
    bool mapped = false;
    bool create_on_demand = false;
    bool own = false;  // mapped by the program for a folder of its own (map_free_drive)
    std::string folder;       // absolute, without a trailing '/' except the root
    // Empty when the folder could not be resolved at mapping time; place_in_drive then compares by
    // the folder's spelling alone.
    std::string real_folder;  // folder with links resolved, when it existed when mapped
};

// The process's drives and working directory: set up once from the
// environment at start-up, as DOS keeps its drive table, and read by every
// path of the program.
std::array<Drive, 26> drive_table;
// Empty means unknown: folder_holds refuses an empty path, so no drive then has a current
// directory below its root.
std::string working_directory;
std::string real_working_directory;
PathCase path_case = PathCase::lowered;

// An absolute host path with "." and ".." taken out and no doubled or
// trailing '/'; a relative path is taken from base.
std::string normal_host_path(std::string_view path, std::string_view base) {
    // Works on the text alone and follows no links: "../x" from "/a/b" is joined to "/a/b/../x"
    // and comes out as "/a/x".
    std::string joined;
    if (path.empty() || path[0] != '/') {
        joined.assign(base);
        joined += '/';
    }
    joined.append(path);
    std::string out;
    size_t at = 0;
    while (at < joined.size()) {
        while (at < joined.size() && joined[at] == '/') ++at;
        size_t next = joined.find('/', at);
        if (next == std::string::npos) next = joined.size();
        const std::string_view part(joined.data() + at, next - at);
        if (part.empty() || part == ".") {
            // nothing
        } else if (part == "..") {
            // Drops the last name together with its '/'. At the root out is already empty and
            // stays so, which means ".." cannot climb above "/".
            const size_t cut = out.rfind('/');
            out.resize(cut == std::string::npos ? 0 : cut);
        } else {
            out += '/';
            out.append(part);
        }
        at = next;
    }
    if (out.empty()) out = "/";
    return out;
}

// The path with its links resolved; empty when it does not exist.
std::string real_path_of(const std::string& path) {
    std::array<char, PATH_MAX> resolved{};
    if (path.empty() || host_realpath(path.c_str(), resolved.data()) == nullptr) return std::string();
    return std::string(resolved.data());
}

// True when folder holds path (or is it); rest is what lies below it.
bool folder_holds(const std::string& folder, const std::string& path, std::string& rest) {
    if (folder.empty() || path.empty() || path[0] != '/') return false;
    // The root is the one folder that ends in '/', so the separator test further down would not
    // work for it.
    if (folder == "/") {
        rest.assign(path, 1);
        return true;
    }
    if (path.compare(0, folder.size(), folder) != 0) return false;
    if (path.size() == folder.size()) {
        rest.clear();
        return true;
    }
    // The match must end at a name boundary: "/data/list" does not hold "/data/lists".
    if (path[folder.size()] != '/') return false;
    rest.assign(path, folder.size() + 1);
    return true;
}

// Where the working directory lies inside the drive's folder ("" at its
// root), and how closely the folder holds it; false when it lies outside.
bool place_in_drive(const Drive& drive, std::string& rest, size_t& closeness) {
    if (!drive.mapped) return false;
    // The spelled paths are tried first, then the resolved ones, so a drive mapped through a link
    // still holds a working directory reported by its real path. Closeness is the length of the
    // folder that matched; current_drive uses it to choose between nested folders.
    if (folder_holds(drive.folder, working_directory, rest)) {
        closeness = drive.folder.size();
        return true;
    }
    if (!drive.real_folder.empty() && folder_holds(drive.real_folder, real_working_directory, rest)) {
        closeness = drive.real_folder.size();
        return true;
    }
    return false;
}

// Makes every missing folder along path.
bool make_folders(const std::string& path) {
    // Starts behind the leading '/', so the first prefix is a whole name: "/a/b" makes "/a", then
    // "/a/b". Folders that are already there count as made. On failure errno is left for use_drive
    // to read.
    size_t at = 1;
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        const std::string prefix(path, 0, next);
        if (host_mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
        at = next + 1;
    }
    return true;
}

}  // namespace

// ======================================================================
// Shared with the other units of the file layer
// ======================================================================

namespace files_internal {

int drive_index(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

char drive_letter(int index) { return static_cast<char>('A' + index); }

bool drive_mapped(int index) { return index >= 0 && index < 26 && drive_table[static_cast<size_t>(index)].mapped; }

// The index is not checked here; it must be 0 to 25.
const std::string& drive_host_folder(int index) { return drive_table[static_cast<size_t>(index)].folder; }

std::string current_place(int index) {
    std::string rest;
    size_t closeness = 0;
    // A drive that does not hold the working directory is taken to be at its root.
    if (!place_in_drive(drive_table[static_cast<size_t>(index)], rest, closeness)) rest.clear();
    return rest;
}

// Looks at the host folder on each call instead of remembering an earlier answer, so a folder that
// has gone since is noticed. Only the lower bound of index is checked, which suits the results of
// drive_index.
bool use_drive(int index) {
    if (index < 0 || !drive_table[static_cast<size_t>(index)].mapped) {
        report_device_error(DEVICE_UNKNOWN_UNIT);
        return false;
    }
    const Drive& drive = drive_table[static_cast<size_t>(index)];
    struct stat status {};
    if (host_stat(drive.folder.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return true;
        report_device_error(DEVICE_NOT_READY);
        return false;
    }
    // Saved before the handler runs and put back after it, so the caller finds the host's own
    // error in errno.
    int error = errno;
    if (error == ENOENT && drive.create_on_demand) {
        if (make_folders(drive.folder)) return true;
        // The reason the folder could not be made replaces ENOENT, so an I/O error while making it
        // is reported as a general failure.
        error = errno;
    }
    report_device_error(error == EIO ? DEVICE_GENERAL_FAILURE : DEVICE_NOT_READY);
    errno = error;
    return false;
}

}  // namespace files_internal

// ---------------------------------------------------------------- drives

void set_drive_folder(char letter, const char* host_folder, bool create_on_demand) {
    const int index = drive_index(letter);
    if (index < 0) return;
    Drive& drive = drive_table[static_cast<size_t>(index)];
    if (host_folder == nullptr || host_folder[0] == '\0') {
        // Resets the whole entry, so no flag or resolved path of the old mapping remains.
        drive = Drive{};
        return;
    }
    drive.mapped = true;
    drive.create_on_demand = create_on_demand;
    // A relative folder is taken from the working directory, or from the root while that is
    // unknown. The working directory therefore has to be set before such a mapping.
    drive.folder = normal_host_path(host_folder, working_directory.empty() ? "/" : working_directory);
    drive.real_folder = real_path_of(drive.folder);
}

char map_free_drive(const char* host_folder) {
    // A, B and C are not handed out, even when they are free.
    for (char letter = 'Z'; letter >= 'D'; --letter) {
        if (drive_table[static_cast<size_t>(drive_index(letter))].mapped) continue;
        set_drive_folder(letter, host_folder, false);
        drive_table[static_cast<size_t>(drive_index(letter))].own = true;
        return letter;
    }
    return 0;
}

bool drive_folder(char letter, char* out, size_t out_size) {
    // Emptied first, so that a caller with a usable buffer has a terminated string after a failure
    // too.
    if (out != nullptr && out_size > 0) out[0] = '\0';
    const int index = drive_index(letter);
    if (index < 0 || !drive_table[static_cast<size_t>(index)].mapped) return false;
    return copy_out(drive_table[static_cast<size_t>(index)].folder, out, out_size);
}

bool drive_mapped_by_program(char letter) {
    const int index = drive_index(letter);
    return index >= 0 && drive_table[static_cast<size_t>(index)].mapped && drive_table[static_cast<size_t>(index)].own;
}

void set_path_case(PathCase given) { path_case = given; }

PathCase paths_case() { return path_case; }

void clear_drive_table() {
    drive_table.fill(Drive{});
    working_directory.clear();
    real_working_directory.clear();
    path_case = PathCase::lowered;
}

void set_working_directory(const char* host_path) {
    if (host_path == nullptr || host_path[0] == '\0') {
        working_directory.clear();
        real_working_directory.clear();
        return;
    }
    working_directory = normal_host_path(host_path, "/");
    real_working_directory = real_path_of(working_directory);
}

// Builds the table in layers: the old one is cleared, the working directory set because relative
// folders depend on it, then the defaults mapped, and last the TARVENO_DRIVE_ variables, so that
// they win over the defaults.
void init_drives(EnvironmentLookup environment, const char* host_working_directory) {
    // For HOME and XDG_DATA_HOME an empty variable counts as unset. The override loop below asks
    // the environment directly, since there empty has a meaning of its own.
    const auto value = [environment](const char* name) -> const char* {
        const char* found = environment != nullptr ? environment(name) : nullptr;
        return found != nullptr && found[0] != '\0' ? found : nullptr;
    };
    clear_drive_table();
    set_working_directory(host_working_directory);

    set_drive_folder('C', "/", false);
    const char* home = value("HOME");
    // Compared after normalising, so "//" or "/." counts as the root too. Such a home gets no H:,
    // but can still serve as the base of the data folder.
    const bool home_usable = home != nullptr && normal_host_path(home, "/") != "/";
    if (home_usable) set_drive_folder('H', home, false);

    // Relative data homes are to be ignored.
    std::string data_home;
    if (const char* xdg = value("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        data_home = xdg;
    } else if (home != nullptr) {
        data_home = normal_host_path(".local/share", normal_host_path(home, "/"));
    }
    if (!data_home.empty()) {
        // With HOME "/home/u" and no XDG_DATA_HOME, A: becomes
        // "/home/u/.local/share/tarveno/drive_a".
        const std::string base = normal_host_path("tarveno", normal_host_path(data_home, "/"));
        set_drive_folder('A', (base + "/drive_a").c_str(), true);
        set_drive_folder('B', (base + "/drive_b").c_str(), true);
    }

    std::array<char, 32> name{};
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::snprintf(name.data(), name.size(), "TARVENO_DRIVE_%c", letter);
        // Null leaves the default mapping alone, while an empty string reaches set_drive_folder
        // and unmaps the letter.
        const char* found = environment != nullptr ? environment(name.data()) : nullptr;
        if (found == nullptr) continue;
        // Set but empty: the letter is taken away.
        set_drive_folder(letter, found, false);
    }
}

void init_drives_from_environment() {
    std::array<char, PATH_MAX> cwd{};
    const char* here = host_getcwd(cwd.data(), cwd.size());
    // A null directory leaves the working directory unknown, and current_drive then gives 0.
    init_drives(environment_value, here);
}

char current_drive() {
    int best = -1;
    size_t best_closeness = 0;
    std::string rest;
    for (int index = 0; index < static_cast<int>(drive_table.size()); ++index) {
        size_t closeness = 0;
        if (!place_in_drive(drive_table[static_cast<size_t>(index)], rest, closeness)) continue;
        // The longest matching folder wins: in "/home/u/lists", H: on "/home/u" (7) beats C: on
        // "/" (1). On a tie the earlier letter stays, because only a greater closeness replaces
        // it.
        if (best < 0 || closeness > best_closeness) {
            best = index;
            best_closeness = closeness;
        }
    }
    return best < 0 ? 0 : drive_letter(best);
}

bool current_directory(char letter, char* out, size_t out_size) {
    if (out != nullptr && out_size > 0) out[0] = '\0';
    if (letter == 0) {
        letter = current_drive();
        if (letter == 0) return false;
    }
    const int index = drive_index(letter);
    // Checked before the path is built, so an unmapped or unready drive is reported to the handler
    // and out stays empty.
    if (!use_drive(index)) return false;
    std::string dos;
    dos += drive_letter(index);
    dos += ":\\";
    const std::string place = current_place(index);
    for (const char ch : place) dos += ch == '/' ? '\\' : ch;
    if (copy_out(dos, out, out_size)) return true;
    // The first three characters are the drive's root, such as "C:\". With fewer than 4 bytes in
    // out even that fails.
    return copy_out(dos.substr(0, 3), out, out_size);
}

// ------------------------------------------------------------ free space

bool disk_free_space(char letter, DiskFree& free) {
    // Zeroed first, so after a failure the caller reads no space instead of old numbers.
    free = DiskFree{0, 0, 0};
    if (letter == 0) letter = current_drive();
    const int index = drive_index(letter);
    if (!use_drive(index)) return false;
    const char drive = drive_letter(index);
    // The overrides come after use_drive, so an unmapped letter is still reported as an unknown
    // unit, and before the host is asked, so they replace its answer.
    if (drive_read_only(drive)) {
        report_device_error(DEVICE_WRITE_PROTECTED);
        return false;
    }
    uint64_t fixed = 0;
    if (drive_free_space_fixed(drive, fixed)) {
        // Expressed as clusters of one sector of one byte, so free_bytes_of gives back exactly the
        // fixed number.
        free = DiskFree{fixed, 1, 1};
        return true;
    }
    struct statvfs status {};
    if (host_statvfs(drive_table[static_cast<size_t>(index)].folder.c_str(), &status) != 0) {
        // errno is taken at once, before another call can change it. An error that device_error_of
        // does not translate is reported as not ready.
        const int error = errno;
        uint16_t code = DEVICE_NOT_READY;
        if (!device_error_of(error, code)) code = DEVICE_NOT_READY;
        report_device_error(code);
        return false;
    }
    if ((status.f_flag & ST_RDONLY) != 0) {
        report_device_error(DEVICE_WRITE_PROTECTED);
        return false;
    }
    // f_bavail, the blocks open to unprivileged users, is counted in f_frsize units; f_bsize
    // stands in when that is 0.
    const uint64_t unit = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    free = DiskFree{static_cast<uint64_t>(status.f_bavail), 1, unit};
    return true;
}

// Stops at UINT64_MAX instead of wrapping round. 1000 clusters of 1 sector of 4096 bytes give
// 4096000.
uint64_t free_bytes_of(const DiskFree& free) {
    uint64_t bytes = free.free_clusters;
    for (const uint64_t factor : {free.sectors_per_cluster, free.bytes_per_sector}) {
        // Dividing the limit tests for overflow before multiplying; a factor of 0 skips the
        // division and makes the result 0.
        if (factor != 0 && bytes > UINT64_MAX / factor) return UINT64_MAX;
        bytes *= factor;
    }
    return bytes;
}
