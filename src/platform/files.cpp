/*
 * Turns DOS paths into host files and reads and writes text files through them. A path is first
 * made full from the drive table and the working directory, then followed name by name from the
 * drive's host folder without regard to letter case, and the resulting host path is opened or
 * examined. Device failures met on the way go to one installed handler before the operation fails.
 * Open text files carry their own buffer and sit in a shared list, so that they can be shut
 * together. The working directory has to be set before a relative drive folder is mapped, as
 * init_drives does.
 */
#include "platform/files.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_table.h"

// ======================================================================
// Drive table
// ======================================================================

namespace {

// What one letter maps to. Both spellings of the folder are kept because the working directory may
// have been reached through a link; place_in_drive tries the plain one first.
struct Drive {
    bool mapped = false;
    bool create_on_demand = false;
    std::string folder;       // absolute, without a trailing '/' except the root
    std::string real_folder;  // folder with links resolved, when it existed when mapped
};

// Slot 0 is A: and slot 25 is Z:, the numbers drive_index gives. Its -1 must be caught before it
// is used here.
std::array<Drive, 26> drive_table;
// Absolute and normalised, or empty when unknown. An empty one lies in no drive, so there is then
// no current drive.
std::string working_directory;
// The same directory with its links resolved, to be matched against Drive::real_folder; empty when
// it could not be resolved.
std::string real_working_directory;

int drive_index(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

char drive_letter(int index) { return static_cast<char>('A' + index); }

bool is_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// DOS calls take '/' as well as '\\' between names, so both end a part.
bool is_dos_separator(char ch) { return ch == '\\' || ch == '/'; }

// An absolute host path with "." and ".." taken out and no doubled or
// trailing '/'; a relative path is taken from base.
std::string normal_host_path(std::string_view path, std::string_view base) {
    // Works on the text alone and touches no file, so links are not followed. "/a/./b//../c" gives
    // "/a/c": a and b are added, ".." takes b off again, then c follows.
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
        // After a trailing '/' at equals the size; find then gives npos, the part is empty and the
        // loop ends.
        size_t next = joined.find('/', at);
        if (next == std::string::npos) next = joined.size();
        const std::string_view part(joined.data() + at, next - at);
        if (part.empty() || part == ".") {
            // nothing
        } else if (part == "..") {
            // Drops the last name together with its '/'. Above the root out is already empty and
            // stays so, which makes "/../x" come out as "/x".
            const size_t cut = out.rfind('/');
            out.resize(cut == std::string::npos ? 0 : cut);
        } else {
            out += '/';
            out.append(part);
        }
        at = next;
    }
    // Names are added with a leading '/', so only the root itself ends up empty here.
    if (out.empty()) out = "/";
    return out;
}

// The path with its links resolved; empty when it does not exist.
std::string real_path_of(const std::string& path) {
    // realpath wants room for PATH_MAX characters in a buffer the caller supplies.
    std::array<char, PATH_MAX> resolved{};
    if (path.empty() || host_realpath(path.c_str(), resolved.data()) == nullptr) return std::string();
    return std::string(resolved.data());
}

// True when folder holds path (or is it); rest is what lies below it.
bool folder_holds(const std::string& folder, const std::string& path, std::string& rest) {
    if (folder.empty() || path.empty() || path[0] != '/') return false;
    // The root is the one folder that ends in '/', so the general test below, which expects a '/'
    // after the folder, would miss it.
    if (folder == "/") {
        rest.assign(path, 1);
        return true;
    }
    if (path.compare(0, folder.size(), folder) != 0) return false;
    if (path.size() == folder.size()) {
        rest.clear();
        return true;
    }
    // A shared beginning is not enough: "/home/ann" must not count as lying in "/home/an".
    if (path[folder.size()] != '/') return false;
    rest.assign(path, folder.size() + 1);
    return true;
}

// Where the working directory lies inside the drive's folder ("" at its
// root), and how closely the folder holds it; false when it lies outside.
bool place_in_drive(const Drive& drive, std::string& rest, size_t& closeness) {
    if (!drive.mapped) return false;
    if (folder_holds(drive.folder, working_directory, rest)) {
        // The length of the folder serves as the measure. Two folders that hold the same path are
        // nested, so the longer is the inner one.
        closeness = drive.folder.size();
        return true;
    }
    if (!drive.real_folder.empty() && folder_holds(drive.real_folder, real_working_directory, rest)) {
        closeness = drive.real_folder.size();
        return true;
    }
    return false;
}

// The drive's current directory below its folder, host case, '/' between
// names; empty at the root.
std::string current_place(int index) {
    // index is used unchecked and must be 0 to 25. A drive that does not hold the working
    // directory counts as standing at its root.
    std::string rest;
    size_t closeness = 0;
    if (!place_in_drive(drive_table[static_cast<size_t>(index)], rest, closeness)) rest.clear();
    return rest;
}

// ======================================================================
// Device errors
// ======================================================================

CriticalErrorHandler installed_handler = nullptr;

// Without a handler the error passes silently. Nothing comes back from the handler here, so
// callers go on to fail in either case.
void report_device_error(uint16_t code) {
    if (installed_handler != nullptr) installed_handler(0, code, nullptr);
}

// The device error that an errno stands for; false for an ordinary failure
// (not found, access denied, disk full and the like).
bool device_error_of(int error, uint16_t& code) {
    // code is written only when the result is true; a caller that reports regardless has to supply
    // its own value.
    switch (error) {
    case EIO:
        code = DEVICE_GENERAL_FAILURE;
        return true;
    case EROFS:
        code = DEVICE_WRITE_PROTECTED;
        return true;
#ifdef ENOMEDIUM
    // ENOMEDIUM is not part of POSIX, hence the test for it.
    case ENOMEDIUM:
#endif
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
        code = DEVICE_NOT_READY;
        return true;
    default:
        return false;
    }
}

// Reports error to the handler when it is a device error; errno is kept.
void report_if_device_error(int error) {
    uint16_t code = 0;
    if (device_error_of(error, code)) report_device_error(code);
    // The handler may make calls of its own that change errno, while callers further up still look
    // at it.
    errno = error;
}

// Makes every missing folder along path.
bool make_folders(const std::string& path) {
    // Starts behind the leading '/', so path must be absolute. "/a/b" makes "/a" and then "/a/b".
    size_t at = 1;
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        const std::string prefix(path, 0, next);
        // A folder already there is no failure; the walk normally passes several before the first
        // missing one.
        if (host_mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
        at = next + 1;
    }
    return true;
}

// Whether the drive can be used now; a device error (unknown unit, not
// ready, I/O error) goes to the handler first. Default diskette folders are
// made here the first time.
bool use_drive(int index) {
    // The index is tested first, so the -1 from drive_index may be passed straight in and is
    // reported as an unknown unit.
    if (index < 0 || !drive_table[static_cast<size_t>(index)].mapped) {
        report_device_error(DEVICE_UNKNOWN_UNIT);
        return false;
    }
    const Drive& drive = drive_table[static_cast<size_t>(index)];
    struct stat status {};
    if (host_stat(drive.folder.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return true;
        // Something is there, but it is not a folder.
        report_device_error(DEVICE_NOT_READY);
        return false;
    }
    // Saved at once, because making folders and calling the handler can both change errno.
    int error = errno;
    // Only a missing folder is made, and only for a drive that allows it; a refused or failing one
    // is reported as it is.
    if (error == ENOENT && drive.create_on_demand) {
        if (make_folders(drive.folder)) return true;
        error = errno;
    }
    report_device_error(error == EIO ? DEVICE_GENERAL_FAILURE : DEVICE_NOT_READY);
    errno = error;
    return false;
}

// ======================================================================
// DOS paths
// ======================================================================

// "X:\DIR\NAME" for a DOS path, relative parts taken from the drive's
// current directory, "." and ".." resolved (".." stops at the root). False
// when it names no mapped drive; named is then the letter it names, 0 for
// none.
bool dos_full_path(std::string_view path, std::string& out, char& named) {
    // For C: standing in "a/b", "..\x.txt" first becomes "C:\a\b"; ".." cuts it to "C:\a" and the
    // result is "C:\a\x.txt".
    size_t at = 0;
    char letter = 0;
    if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') {
        letter = upper(path[0]);
        at = 2;
    } else {
        letter = current_drive();
    }
    // Set before the mapping test, so that on failure resolve_host_file can tell an unmapped
    // letter, a device error, from having no current drive at all.
    named = letter;
    const int index = drive_index(letter);
    if (index < 0 || !drive_table[static_cast<size_t>(index)].mapped) return false;

    out.clear();
    out += letter;
    out += ':';
    // Empty parts come from doubled, leading or trailing separators and are dropped like ".".
    const auto add_part = [&out](std::string_view part) {
        if (part.empty() || part == ".") return;
        if (part == "..") {
            const size_t cut = out.rfind('\\');
            // At the root out is just "C:", which has no '\\' to cut at, so ".." leaves it alone.
            if (cut != std::string::npos) out.resize(cut);
            return;
        }
        out += '\\';
        out.append(part);
    };
    const auto add_parts = [&add_part](std::string_view parts, bool host) {
        size_t from = 0;
        // Runs one step past the last character, so that the final part is handed on too.
        for (size_t i = 0; i <= parts.size(); ++i) {
            const bool separator = i == parts.size() || (host ? parts[i] == '/' : is_dos_separator(parts[i]));
            if (!separator) continue;
            add_part(parts.substr(from, i - from));
            from = i + 1;
        }
    };
    const std::string_view rest = path.substr(at);
    // A path without a leading separator is relative even after a letter: "D:X" starts from the
    // current directory of D:.
    if (rest.empty() || !is_dos_separator(rest[0])) add_parts(current_place(index), true);
    add_parts(rest, false);
    // Only the letter and colon are left, so this is the root, and the root alone ends in '\\'.
    if (out.size() == 2) out += '\\';
    return true;
}

// All or nothing: text that does not fit with its terminator leaves out untouched. Callers that
// promise an empty string on failure therefore clear out beforehand.
bool copy_out(std::string_view text, char* out, size_t out_size) {
    if (out == nullptr || out_size == 0 || text.size() > out_size - 1) return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

// ======================================================================
// Host paths
// ======================================================================

struct HostFile {
    // The resolved host path. After a failed resolution it may hold just the part reached so far.
    std::string path;
    char letter = 0;
    // False after a successful resolution means that the last name is still to be made; status
    // then says nothing about it.
    bool exists = false;
    struct stat status {};
};

// Folds only a to z. Other bytes, such as those of accented letters in UTF-8, must be equal.
bool same_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

std::string host_child(const std::string& folder, std::string_view name) {
    std::string child = folder;
    // The root already ends in '/', and a second one would double it.
    if (child != "/") child += '/';
    child.append(name);
    return child;
}

// Keeps a missing name apart from a folder that could not be read: only the first allows a new
// file to be made.
enum class Lookup { found, none, failed };

// The entry of folder whose name equals name but for letter case (the first
// in byte order when several do).
Lookup find_folded_name(const std::string& folder, std::string_view name, std::string& found) {
    DIR* dir = host_opendir(folder.c_str());
    if (dir == nullptr) {
        report_if_device_error(errno);
        return Lookup::failed;
    }
    bool any = false;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        const struct dirent* entry = host_readdir(dir);
        if (entry == nullptr) break;
        const std::string_view entry_name(entry->d_name);
        if (!same_folded(entry_name, name)) continue;
        // Directory order is arbitrary. Taking the smallest name makes the choice stable: of
        // "a.TXT" and "A.txt" the second wins, as 'A' sorts before 'a'.
        if (!any || entry_name < std::string_view(found)) found.assign(entry_name);
        any = true;
    }
    // Taken before closedir can change it.
    const int error = errno;
    host_closedir(dir);
    if (error != 0) {
        report_if_device_error(error);
        return Lookup::failed;
    }
    return any ? Lookup::found : Lookup::none;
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
        // named is 0 when the path had no letter and there is no current drive; that is an
        // ordinary "not found" and not a matter for the handler.
        if (named != 0) report_device_error(DEVICE_UNKNOWN_UNIT);
        errno = ENOENT;
        return false;
    }
    // full begins with an upper-case letter of a mapped drive here, so the index is valid.
    const int index = drive_index(full[0]);
    if (!use_drive(index)) return false;
    file.letter = full[0];
    file.path = drive_table[static_cast<size_t>(index)].folder;
    file.exists = false;

    // Skips "X:\". Nothing after it means the root of the drive, which is the mapped folder
    // itself.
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

        std::string candidate = host_child(file.path, name);
        struct stat status {};
        // The exact name is tried first. It saves a scan of the folder and prefers the spelling
        // given when several names differ only in case.
        if (host_stat(candidate.c_str(), &status) != 0) {
            const int error = errno;
            // A refusal or a device failure is not a missing name, so no other spelling is looked
            // for.
            if (error != ENOENT) {
                report_if_device_error(error);
                return false;
            }
            std::string found;
            const Lookup lookup = find_folded_name(file.path, name, found);
            if (lookup == Lookup::failed) return false;
            if (lookup == Lookup::none) {
                // Only the last name may be missing. A missing folder on the way fails even when
                // creating.
                if (last && creating) {
                    file.path = candidate;
                    return true;
                }
                errno = ENOENT;
                return false;
            }
            candidate = host_child(file.path, found);
            // The name came from the listing, but it can be gone by now or be a link that leads
            // nowhere.
            if (host_stat(candidate.c_str(), &status) != 0) {
                report_if_device_error(errno);
                return false;
            }
        }
        // The next name is looked up below the spelling actually found, not the one given.
        file.path = std::move(candidate);
        if (last) {
            file.exists = true;
            file.status = status;
        }
    }
    return true;
}

// An existing file at a DOS path.
bool existing_host_file(const char* dos_path, HostFile& file) {
    return resolve_host_file(dos_path, false, file) && file.exists;
}

}  // namespace

// ---------------------------------------------------------------- drives

void set_drive_folder(char letter, const char* host_folder, bool create_on_demand) {
    // Anything but a letter is ignored. Mapping a letter again replaces its folder, and a null or
    // empty folder frees the letter.
    const int index = drive_index(letter);
    if (index < 0) return;
    Drive& drive = drive_table[static_cast<size_t>(index)];
    if (host_folder == nullptr || host_folder[0] == '\0') {
        drive = Drive{};
        return;
    }
    drive.mapped = true;
    drive.create_on_demand = create_on_demand;
    // A relative folder is taken from the working directory known at this moment; a later change
    // of that directory does not move the drive.
    drive.folder = normal_host_path(host_folder, working_directory.empty() ? "/" : working_directory);
    // Resolved once, here. It stays empty when the folder does not exist yet.
    drive.real_folder = real_path_of(drive.folder);
}

bool drive_folder(char letter, char* out, size_t out_size) {
    // Cleared first, so that a caller ignoring the result still finds a proper string.
    if (out != nullptr && out_size > 0) out[0] = '\0';
    const int index = drive_index(letter);
    if (index < 0 || !drive_table[static_cast<size_t>(index)].mapped) return false;
    return copy_out(drive_table[static_cast<size_t>(index)].folder, out, out_size);
}

void clear_drive_table() {
    drive_table.fill(Drive{});
    working_directory.clear();
    real_working_directory.clear();
}

void set_working_directory(const char* host_path) {
    // No directory known: no drive holds it, and current_drive then gives 0.
    if (host_path == nullptr || host_path[0] == '\0') {
        working_directory.clear();
        real_working_directory.clear();
        return;
    }
    // Only the record used by this table changes; the process itself is not moved.
    working_directory = normal_host_path(host_path, "/");
    real_working_directory = real_path_of(working_directory);
}

void init_drives(EnvironmentLookup environment, const char* host_working_directory) {
    // An empty variable counts as unset for HOME and XDG_DATA_HOME. The drive variables below need
    // the difference and do not go through this.
    const auto value = [environment](const char* name) -> const char* {
        const char* found = environment != nullptr ? environment(name) : nullptr;
        return found != nullptr && found[0] != '\0' ? found : nullptr;
    };
    // The directory is set after clearing, which would wipe it, and before the mappings, which
    // take relative folders from it.
    clear_drive_table();
    set_working_directory(host_working_directory);

    set_drive_folder('C', "/", false);
    const char* home = value("HOME");
    // Compared once normalised, so "//" or "/." is also seen as the root, which C: covers already.
    const bool home_usable = home != nullptr && normal_host_path(home, "/") != "/";
    if (home_usable) set_drive_folder('H', home, false);

    // Relative data homes are to be ignored.
    std::string data_home;
    if (const char* xdg = value("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        data_home = xdg;
    } else if (home != nullptr) {
        // A home of "/home/ann" gives "/home/ann/.local/share".
        data_home = normal_host_path(".local/share", normal_host_path(home, "/"));
    }
    // With neither variable usable A: and B: stay unmapped, unless a drive variable below maps
    // them.
    if (!data_home.empty()) {
        const std::string base = normal_host_path("tarveno", normal_host_path(data_home, "/"));
        set_drive_folder('A', (base + "/drive_a").c_str(), true);
        set_drive_folder('B', (base + "/drive_b").c_str(), true);
    }

    // "TARVENO_DRIVE_" and a letter take 15 characters and a terminator, well within the array.
    std::array<char, 32> name{};
    // Comes last so that it overrides the defaults. A: or B: mapped here also loses its creation
    // on demand.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::snprintf(name.data(), name.size(), "TARVENO_DRIVE_%c", letter);
        const char* found = environment != nullptr ? environment(name.data()) : nullptr;
        if (found == nullptr) continue;
        // Set but empty: the letter is taken away.
        set_drive_folder(letter, found, false);
    }
}

void init_drives_from_environment() {
    std::array<char, PATH_MAX> cwd{};
    // Null when the directory cannot be had; the table is then built without a current drive.
    const char* here = host_getcwd(cwd.data(), cwd.size());
    init_drives([](const char* name) -> const char* { return std::getenv(name); }, here);
}

char current_drive() {
    int best = -1;
    size_t best_closeness = 0;
    std::string rest;
    for (int index = 0; index < static_cast<int>(drive_table.size()); ++index) {
        size_t closeness = 0;
        if (!place_in_drive(drive_table[static_cast<size_t>(index)], rest, closeness)) continue;
        // The innermost folder wins: with C: on "/" and H: on "/home/ann", a working directory of
        // "/home/ann/x" gives H:, length 9 against 1. On equal lengths the earlier letter stays.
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
        // No letter to name means no report to the handler either.
        if (letter == 0) return false;
    }
    const int index = drive_index(letter);
    // A character that is no letter gives -1, which use_drive reports as an unknown unit.
    if (!use_drive(index)) return false;
    std::string dos;
    dos += drive_letter(index);
    dos += ":\\";
    const std::string place = current_place(index);
    for (const char ch : place) dos += ch == '/' ? '\\' : ch;
    if (copy_out(dos, out, out_size)) return true;
    // The first three characters are the root, such as "C:\". If even these do not fit, the result
    // is false and out stays empty.
    return copy_out(dos.substr(0, 3), out, out_size);
}

// ----------------------------------------------------------------- paths

bool full_path(const char* path, char* out, size_t out_size) {
    if (out != nullptr && out_size > 0) out[0] = '\0';
    if (path == nullptr || out == nullptr || out_size == 0) return false;
    std::string full;
    char named = 0;
    // This works from the table alone: neither the drive nor the file is looked at, and an
    // unmapped letter is not reported to the handler.
    if (!dos_full_path(path, full, named)) return false;
    // DOS paths end at 79 characters.
    if (full.size() > 79) return false;
    return copy_out(full, out, out_size);
}

namespace {

// Copies text into a fixed field of PathParts, cut to fit.
template <size_t N>
void set_part(char (&part)[N], std::string_view text) {
    // N - 1 leaves room for the terminator. Longer text is cut without notice.
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(part, text.data(), length);
    part[length] = '\0';
}

// Appends text to out[length..], never past out_size - 1.
void append_cut(char* out, size_t out_size, size_t& length, std::string_view text) {
    // Full already. Returning here also keeps the subtraction below from wrapping round.
    if (length + 1 >= out_size) return;
    const size_t room = out_size - 1 - length;
    const size_t count = std::min(room, text.size());
    std::memcpy(out + length, text.data(), count);
    length += count;
    out[length] = '\0';
}

}  // namespace

void split_path(const char* path, PathParts& parts) {
    // Each part starts empty, so one missing from the path, or a null path, gives empty strings.
    parts.drive[0] = parts.dir[0] = parts.name[0] = parts.ext[0] = '\0';
    if (path == nullptr) return;
    std::string_view rest(path);
    if (rest.size() >= 2 && is_letter(rest[0]) && rest[1] == ':') {
        set_part(parts.drive, rest.substr(0, 2));
        rest.remove_prefix(2);
    }
    size_t base = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Ends up just past the last separator, or at 0 when there is none. The folder part keeps
        // its separator: "C:\LISTS\A.TXT" gives "C:", "\LISTS\", "A" and ".TXT".
        if (is_dos_separator(rest[i])) base = i + 1;
    }
    set_part(parts.dir, rest.substr(0, base));
    const std::string_view file = rest.substr(base);
    // "." and ".." are names of folders, not extensions.
    const size_t point = file == "." || file == ".." ? std::string_view::npos : file.rfind('.');
    if (point == std::string_view::npos) {
        set_part(parts.name, file);
        return;
    }
    set_part(parts.name, file.substr(0, point));
    set_part(parts.ext, file.substr(point));
}

void join_path(char* out, size_t out_size, const char* drive, const char* dir, const char* name,
               const char* ext) {
    if (out == nullptr || out_size == 0) return;
    out[0] = '\0';
    size_t length = 0;
    if (drive != nullptr && drive[0] != '\0') {
        // Only the first character of drive is used, so "C" and "C:" give the same.
        const char letter[3] = {drive[0], ':', '\0'};
        append_cut(out, out_size, length, letter);
    }
    if (dir != nullptr && dir[0] != '\0') {
        const std::string_view folder(dir);
        append_cut(out, out_size, length, folder);
        // Separator and dot are added only where missing, so parts from split_path and bare ones
        // such as "LISTS" and "TXT" can both be passed.
        if (!is_dos_separator(folder.back())) append_cut(out, out_size, length, "\\");
    }
    if (name != nullptr) append_cut(out, out_size, length, name);
    if (ext != nullptr && ext[0] != '\0') {
        if (ext[0] != '.') append_cut(out, out_size, length, ".");
        append_cut(out, out_size, length, ext);
    }
}

// --------------------------------------------------------- device errors

void install_critical_error_handler(CriticalErrorHandler handler) { installed_handler = handler; }

// Nothing to undo: the operation that called the handler fails on its own
// once the handler returns.
void fail_critical_error(uint16_t error_code) { static_cast<void>(error_code); }

// ------------------------------------------------------------ free space

bool disk_free_space(char letter, DiskFree& free) {
    free = DiskFree{0, 0, 0};
    // Without a current drive letter stays 0, which is no drive index, and use_drive reports an
    // unknown unit.
    if (letter == 0) letter = current_drive();
    const int index = drive_index(letter);
    if (!use_drive(index)) return false;
    const char drive = drive_letter(index);
    if (drive_read_only(drive)) {
        report_device_error(DEVICE_WRITE_PROTECTED);
        return false;
    }
    uint64_t fixed = 0;
    if (drive_free_space_fixed(drive, fixed)) {
        // One sector of one byte to a cluster, so that free_bytes_of gives back exactly the fixed
        // figure.
        free = DiskFree{fixed, 1, 1};
        return true;
    }
    struct statvfs status {};
    if (host_statvfs(drive_table[static_cast<size_t>(index)].folder.c_str(), &status) != 0) {
        const int error = errno;
        uint16_t code = DEVICE_NOT_READY;
        // A failure that is no device error in itself is still reported, as a drive that is not
        // ready.
        if (!device_error_of(error, code)) code = DEVICE_NOT_READY;
        report_device_error(code);
        return false;
    }
    if ((status.f_flag & ST_RDONLY) != 0) {
        report_device_error(DEVICE_WRITE_PROTECTED);
        return false;
    }
    // f_bavail counts units of f_frsize; f_bsize stands in where that is not filled in.
    const uint64_t unit = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    free = DiskFree{static_cast<uint64_t>(status.f_bavail), 1, unit};
    return true;
}

uint64_t free_bytes_of(const DiskFree& free) {
    uint64_t bytes = free.free_clusters;
    for (const uint64_t factor : {free.sectors_per_cluster, free.bytes_per_sector}) {
        // Held at the largest value instead of wrapping round. A factor of 0 skips the division
        // and makes the result 0. 5 clusters of 1 sector of 4096 bytes give 20480.
        if (factor != 0 && bytes > UINT64_MAX / factor) return UINT64_MAX;
        bytes *= factor;
    }
    return bytes;
}

// --------------------------------------------------------- file identity

bool file_size(const char* path, uint64_t& size) {
    HostFile file;
    if (!existing_host_file(path, file) || !S_ISREG(file.status.st_mode)) return false;
    size = static_cast<uint64_t>(file.status.st_size);
    return true;
}

bool same_file(const char* path_a, const char* path_b) {
    HostFile a;
    HostFile b;
    // Both files must exist. Device and inode together name a file, so links and different drive
    // letters make no difference.
    if (!existing_host_file(path_a, a) || !existing_host_file(path_b, b)) return false;
    return a.status.st_dev == b.status.st_dev && a.status.st_ino == b.status.st_ino;
}

FileIdentity identity_of_path(const char* path) {
    HostFile file;
    if (!existing_host_file(path, file)) return FileIdentity{0, 0, 0, 0, false};
    const struct stat& status = file.status;
    // One number in nanoseconds: 1 s and 5 ns give 1000000005.
    const int64_t modified =
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(status.st_mtim.tv_nsec);
    return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                        static_cast<uint64_t>(status.st_size), modified, true};
}

// ======================================================================
// Text files
// ======================================================================

namespace {

// Large enough that a pass over a big file makes few system calls.
constexpr size_t TEXT_BUFFER_SIZE = 64 * 1024;
// The DOS end-of-text character: reading stops at it even when more bytes follow.
constexpr char CTRL_Z = 0x1A;

}  // namespace

// An open text file. One buffer serves either reading or writing, as mode says, and the matching
// group of fields describes what is in it; the other group stays unused.
struct TextFile {
    int fd = -1;
    FileMode mode = FileMode::read;
    char letter = 0;
    // Stays set once an operation went wrong and stops further work on the file. Only a successful
    // rewind_text_file clears it.
    bool failed = false;
    // Closed by close_all_text_files: the record stays until its owner's
    // close_text_file, so that a handle still held is never left dangling.
    bool shut = false;
    TextFile* next_open = nullptr;
    // Reading: buffer[begin, end) not yet read.
    bool host_end = false;      // read() found the end
    // Kept apart from host_end, since a Ctrl-Z ends the text while bytes may still follow it in
    // the buffer or the file.
    bool text_end = false;      // a Ctrl-Z was met
    bool mark_pending = false;  // a byte-order mark may still start the data
    size_t begin = 0;
    size_t end = 0;
    // Writing: buffer[0, pending) not yet handed out, of which
    // [0, pending_lines) are whole lines.
    size_t pending = 0;
    // Never more than pending. The bytes between the two belong to a line not ended yet.
    size_t pending_lines = 0;
    uint64_t offset = 0;        // bytes handed to the OS
    // Where fail_writing cuts the file back to, so that no half line is left behind.
    uint64_t whole_offset = 0;  // just past the last line end handed to the OS
    // Not initialised; only the ranges given by the fields above hold data.
    std::array<char, TEXT_BUFFER_SIZE> buffer;
};

namespace {

// Every record not yet given back through close_text_file.
TextFile* open_files = nullptr;

// New files go to the head of the list. The list does not own them: close_text_file deletes.
void register_file(TextFile* file) {
    file->next_open = open_files;
    open_files = file;
}

void unregister_file(TextFile* file) {
    // Walks the links and not the records, so the head is taken out like any other. A file not in
    // the list changes nothing.
    for (TextFile** link = &open_files; *link != nullptr; link = &(*link)->next_open) {
        if (*link == file) {
            *link = file->next_open;
            return;
        }
    }
}

// ------------------------------------------------------------- reading

// Makes at least want bytes readable unless the file ends first, dropping a
// byte-order mark at its start. False after a read error.
bool fill(TextFile& file, size_t want) {
    static constexpr char MARK[3] = {'\xEF', '\xBB', '\xBF'};
    for (;;) {
        const size_t have = file.end - file.begin;
        // The mark takes three bytes to recognise, so while it is pending that many are asked for
        // whatever the caller wants.
        const size_t need = file.mark_pending ? sizeof MARK : want;
        if (have >= need || file.host_end) {
            if (!file.mark_pending) return true;
            // Cleared before going round again, so the mark is looked for once and the loop then
            // checks for want bytes.
            file.mark_pending = false;
            if (have >= sizeof MARK && std::memcmp(file.buffer.data() + file.begin, MARK, sizeof MARK) == 0) {
                file.begin += sizeof MARK;
            }
            continue;
        }
        // Unread bytes move to the front. They are fewer than need, so the read below has room,
        // and a result of 0 can only mean the end of the file.
        if (file.begin > 0) {
            std::memmove(file.buffer.data(), file.buffer.data() + file.begin, have);
            file.begin = 0;
            file.end = have;
        }
        const ssize_t got = host_read(file.fd, file.buffer.data() + file.end, file.buffer.size() - file.end);
        if (got < 0) {
            if (errno == EINTR) continue;
            file.failed = true;
            report_if_device_error(errno);
            return false;
        }
        if (got == 0) {
            file.host_end = true;
            continue;
        }
        file.end += static_cast<size_t>(got);
    }
}

// The next byte of the text, a CR LF pair reading as its LF; -1 at the end
// (or Ctrl-Z) and after an error. width: the bytes it takes in the buffer.
int peek_byte(TextFile& file, size_t& width) {
    width = 0;
    if (file.failed || file.text_end) return -1;
    // Two bytes, so that a carriage return's partner is in view.
    if (!fill(file, 2) || file.begin == file.end) return -1;
    const char ch = file.buffer[file.begin];
    if (ch == CTRL_Z) {
        file.text_end = true;
        return -1;
    }
    width = 1;
    // The byte is not consumed here: the caller adds width to begin, which steps over both bytes
    // of a pair at once. A carriage return alone is returned as itself.
    if (ch == '\r' && file.end - file.begin >= 2 && file.buffer[file.begin + 1] == '\n') {
        width = 2;
        return '\n';
    }
    // Through unsigned char, so that a byte of 0xFF reads as 255 and not as the -1 for the end.
    return static_cast<unsigned char>(ch);
}

// Takes an int, like the results of peek_byte. -1 is no space, which ends loops over white space
// at the end of the text.
bool is_space(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

bool is_digit(int ch) { return ch >= '0' && ch <= '9'; }

// The next byte that is not white space, or -1.
int skip_space(TextFile& file, size_t& width) {
    // The byte found is left in place, with its width, for the caller to consume.
    int ch = peek_byte(file, width);
    while (ch != -1 && is_space(ch)) {
        file.begin += width;
        ch = peek_byte(file, width);
    }
    return ch;
}

bool readable(const TextFile* file) {
    return file != nullptr && file->mode == FileMode::read && !file->failed && !file->shut;
}

// ------------------------------------------------------------- writing

size_t past_last_line_end(const char* data, size_t count) {
    // Searches backwards and gives a count, not an index: "AB\r\nC" gives 4, and 0 means that no
    // line ends here.
    for (size_t i = count; i > 0; --i) {
        if (data[i - 1] == '\n') return i;
    }
    return 0;
}

// A write failed: the file is cut back to its last whole line and stays in
// error.
void fail_writing(TextFile& file, int error) {
    // Only bytes after the last whole line are cut. They are handed to return_drive_space only if
    // the cut succeeded, and offset then follows.
    if (file.offset > file.whole_offset &&
        host_ftruncate(file.fd, static_cast<off_t>(file.whole_offset)) == 0) {
        return_drive_space(file.letter, file.offset - file.whole_offset);
        file.offset = file.whole_offset;
    }
    file.failed = true;
    // What is still buffered is dropped, so that closing does not try to write it again.
    file.pending = 0;
    file.pending_lines = 0;
    report_if_device_error(error);
}

// Hands buffer[0, count) to the OS and keeps the rest. False (the file in
// error) when a write fails.
bool hand_out(TextFile& file, size_t count) {
    size_t done = 0;
    int error = 0;
    while (done < count) {
        const ssize_t written = host_write(file.letter, file.fd, file.buffer.data() + done, count - done);
        // The system may take fewer bytes than offered; the loop offers the rest.
        if (written > 0) {
            done += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        // A write that takes nothing and gives no error would loop for ever, so it counts as a
        // full disk.
        error = written < 0 ? errno : ENOSPC;
        break;
    }
    const size_t line_end = past_last_line_end(file.buffer.data(), done);
    // Must come before offset moves on. With offset 100 and "AB\r\nCD" cut short after 5 bytes,
    // whole_offset becomes 104 and offset 105, and fail_writing then removes one byte.
    if (line_end > 0) file.whole_offset = file.offset + line_end;
    file.offset += done;
    if (done < count) {
        fail_writing(file, error);
        return false;
    }
    std::memmove(file.buffer.data(), file.buffer.data() + count, file.pending - count);
    file.pending -= count;
    // Whole lines lie at the front of the buffer, so they are the first to go out.
    file.pending_lines = file.pending_lines > count ? file.pending_lines - count : 0;
    return true;
}

// Room for at least one more byte (two where need says so): the whole
// lines go out, or the buffer as it is when a single line fills it.
bool make_room(TextFile& file, size_t need) {
    if (file.buffer.size() - file.pending >= need) return true;
    // Handing out whole lines where possible keeps the file ending on a line end between calls. A
    // line longer than the buffer has to go out in pieces.
    return hand_out(file, file.pending_lines > 0 ? file.pending_lines : file.pending);
}

bool append(TextFile& file, const char* data, size_t count) {
    // Text larger than the free space goes in by pieces, with make_room emptying the buffer
    // between them.
    while (count > 0) {
        if (!make_room(file, 1)) return false;
        const size_t part = std::min(count, file.buffer.size() - file.pending);
        std::memcpy(file.buffer.data() + file.pending, data, part);
        file.pending += part;
        data += part;
        count -= part;
    }
    return true;
}

bool append_line_end(TextFile& file) {
    // Both bytes are asked for at once, so that the pair is never parted by a hand-out between
    // them.
    if (!make_room(file, 2)) return false;
    file.buffer[file.pending++] = '\r';
    file.buffer[file.pending++] = '\n';
    // Everything buffered up to here now belongs to whole lines.
    file.pending_lines = file.pending;
    return true;
}

bool writable(const TextFile* file) {
    return file != nullptr && file->mode == FileMode::write && !file->failed && !file->shut;
}

// Closes the descriptor; false when close failed.
bool shut_file(TextFile& file) {
    bool closed = true;
    // On Linux the descriptor is gone even when close is interrupted, so EINTR is no failure, and
    // closing again could hit a descriptor opened since.
    if (file.fd >= 0 && host_close(file.fd) != 0 && errno != EINTR) {
        report_if_device_error(errno);
        closed = false;
    }
    file.fd = -1;
    file.shut = true;
    return closed;
}

TextFile* open_for_reading(const char* path) {
    HostFile host;
    if (!existing_host_file(path, host) || !S_ISREG(host.status.st_mode)) return nullptr;
    // Not blocking, so that a FIFO put in its place cannot hang the open.
    const int fd = host_open(host.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        report_if_device_error(errno);
        return nullptr;
    }
    struct stat status {};
    // Asked of the open descriptor, because the path may have come to name something else since it
    // was resolved.
    if (host_fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        report_if_device_error(errno);
        host_close(fd);
        return nullptr;
    }
    TextFile* file = new TextFile;
    file->fd = fd;
    file->mode = FileMode::read;
    file->letter = host.letter;
    file->mark_pending = true;
    return file;
}

TextFile* open_for_writing(const char* path) {
    HostFile host;
    // The last name may be missing; the file is then created as spelled in path. An existing file
    // keeps its own spelling.
    if (!resolve_host_file(path, true, host)) return nullptr;
    if (host.exists && !S_ISREG(host.status.st_mode)) return nullptr;
    // Tested before the open, which would already empty an existing file.
    if (drive_read_only(host.letter)) {
        report_device_error(DEVICE_WRITE_PROTECTED);
        return nullptr;
    }
    const int fd =
        host_open(host.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        report_if_device_error(errno);
        return nullptr;
    }
    struct stat status {};
    if (host_fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        report_if_device_error(errno);
        host_close(fd);
        return nullptr;
    }
    // O_TRUNC has dropped the old contents, so their size is handed back. It comes from the status
    // taken before the open, as the file is empty by now.
    if (host.exists) return_drive_space(host.letter, static_cast<uint64_t>(host.status.st_size));
    TextFile* file = new TextFile;
    file->fd = fd;
    file->mode = FileMode::write;
    file->letter = host.letter;
    return file;
}

}  // namespace

TextFile* open_text_file(const char* path, FileMode mode) {
    TextFile* file = mode == FileMode::read ? open_for_reading(path) : open_for_writing(path);
    // Only a file that opened enters the list; the caller then owes it a close_text_file.
    if (file != nullptr) register_file(file);
    return file;
}

bool close_text_file(TextFile* file) {
    if (file == nullptr) return true;
    // An earlier failure is remembered up to here, so a caller may write without checking each
    // call and look at this result alone.
    bool good = !file->failed;
    if (!file->shut) {
        // All pending bytes go out, including a last line without an end.
        if (file->mode == FileMode::write && good) good = hand_out(*file, file->pending);
        // shut_file stands first, so the descriptor is closed even when something failed before.
        good = shut_file(*file) && good;
    }
    unregister_file(file);
    delete file;
    return good;
}

void close_all_text_files() {
    // Nothing is deleted or taken out of the list here, so next_open stays usable throughout.
    for (TextFile* file = open_files; file != nullptr; file = file->next_open) {
        if (file->shut) continue;
        // A pass cut short keeps its whole lines only.
        if (file->mode == FileMode::write && !file->failed && hand_out(*file, file->pending_lines) &&
            file->offset > file->whole_offset) {
            // Part of a very long line had gone out already and is cut off again. 0 is no device
            // error, so the handler is not called.
            fail_writing(*file, 0);
        }
        // Remembered for the owner, whose later close_text_file has no descriptor left to test.
        if (!shut_file(*file)) file->failed = true;
    }
}

// Gives the bytes stored, the '\n' included. 0 means the end or an error, which text_file_error
// tells apart. A line too long for buffer continues in the next call: "AB\r\n" with size 3 gives
// "AB" and then "\n".
size_t read_text_line(TextFile* file, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    if (!readable(file)) return 0;
    TextFile& f = *file;
    const size_t limit = size - 1;
    size_t stored = 0;
    while (stored < limit && !f.text_end) {
        // A pending byte-order mark also leads through fill, the one place where it is dropped.
        if (f.begin == f.end || f.mark_pending) {
            if (!fill(f, 1)) {
                buffer[0] = '\0';
                return 0;
            }
            if (f.begin == f.end) break;
        }
        const char* start = f.buffer.data() + f.begin;
        // Looks no further than the bytes that still fit, so a whole span can be copied without
        // another check.
        const size_t window = std::min(f.end - f.begin, limit - stored);
        const auto* line_end = static_cast<const char*>(std::memchr(start, '\n', window));
        const size_t span = line_end != nullptr ? static_cast<size_t>(line_end - start) + 1 : window;
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', span));
        const auto* stop = static_cast<const char*>(std::memchr(start, CTRL_Z, span));
        // Whichever of carriage return and Ctrl-Z comes first decides; what lies after it is
        // handled on a later round.
        if (stop == nullptr || (cr != nullptr && cr < stop)) stop = cr;
        if (stop == nullptr) {
            std::memcpy(buffer + stored, start, span);
            stored += span;
            f.begin += span;
            if (line_end != nullptr) break;
            continue;
        }
        const size_t before = static_cast<size_t>(stop - start);
        std::memcpy(buffer + stored, start, before);
        stored += before;
        f.begin += before;
        if (*stop == CTRL_Z) {
            // The Ctrl-Z stays unread in the buffer; from here on this flag ends reading until a
            // rewind.
            f.text_end = true;
            break;
        }
        // A carriage return: dropped when a line feed follows it.
        if (!fill(f, 2)) {
            buffer[0] = '\0';
            return 0;
        }
        // fill may have moved the bytes, so start and stop are no longer used. The partner is
        // found from begin.
        if (f.end - f.begin >= 2 && f.buffer[f.begin + 1] == '\n') {
            buffer[stored++] = '\n';
            f.begin += 2;
            break;
        }
        // Without a line feed after it the carriage return is ordinary text, and the line goes on.
        buffer[stored++] = '\r';
        f.begin += 1;
    }
    buffer[stored] = '\0';
    return stored;
}

bool read_text_word(TextFile* file, char* word, size_t size) {
    if (word == nullptr || size == 0) return false;
    word[0] = '\0';
    if (!readable(file)) return false;
    size_t width = 0;
    int ch = skip_space(*file, width);
    size_t length = 0;
    // One place is kept for the terminator. A longer word is cut and its rest comes as the next
    // word: with size 4, "ABCDEF" gives "ABC" and then "DEF".
    while (ch != -1 && !is_space(ch) && length + 1 < size) {
        word[length++] = static_cast<char>(ch);
        file->begin += width;
        ch = peek_byte(*file, width);
    }
    word[length] = '\0';
    // A read error in the middle of a word makes the result false, though word holds what came
    // before it.
    return length > 0 && !file->failed;
}

bool read_text_number(TextFile* file, long& number) {
    // number is set only on success. Reading stops at the first byte that is no digit and leaves
    // it unread: "12AB" gives 12.
    if (!readable(file)) return false;
    TextFile& f = *file;
    size_t width = 0;
    int ch = skip_space(f, width);
    bool negative = false;
    if (ch == '+' || ch == '-') {
        // A sign counts only with a digit after it; fill(2) put it in view.
        if (f.end - f.begin < 2 || !is_digit(static_cast<unsigned char>(f.buffer[f.begin + 1]))) return false;
        negative = ch == '-';
        f.begin += width;
        ch = peek_byte(f, width);
    }
    if (!is_digit(ch)) return false;
    // The negative side reaches one further than the positive, so the limit depends on the sign.
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
    unsigned long magnitude = 0;
    while (is_digit(ch)) {
        // The test comes before the multiplication, so nothing overflows. With a limit of 127 and
        // 12 so far, a 7 passes, as (127 - 7) / 10 is 12, but an 8 gives 11 and the value is held
        // at 127.
        const auto digit = static_cast<unsigned long>(ch - '0');
        // Too large: held at the limit, as strtol does.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
        f.begin += width;
        ch = peek_byte(f, width);
    }
    if (f.failed) return false;
    if (!negative) {
        number = static_cast<long>(magnitude);
    } else {
        // The magnitude of LONG_MIN does not fit in a long, so it cannot be converted and then
        // negated like the others.
        number = magnitude == static_cast<unsigned long>(LONG_MAX) + 1 ? LONG_MIN : -static_cast<long>(magnitude);
    }
    return true;
}

bool rewind_text_file(TextFile* file) {
    // A failed file is accepted, unlike in the reading calls, since rewinding is how it recovers.
    if (file == nullptr || file->mode != FileMode::read || file->shut) return false;
    if (host_lseek(file->fd, 0, SEEK_SET) != 0) {
        report_if_device_error(errno);
        file->failed = true;
        return false;
    }
    file->failed = false;
    file->host_end = false;
    file->text_end = false;
    // The data starts afresh, and with it a byte-order mark that has to be dropped again.
    file->mark_pending = true;
    file->begin = 0;
    file->end = 0;
    return true;
}

bool text_file_error(const TextFile* file) { return file != nullptr && file->failed; }

bool write_text(TextFile* file, std::string_view text) {
    if (!writable(file)) return false;
    while (!text.empty()) {
        // Each '\n' becomes CR LF. "A\nB" buffers "A", the pair and "B", and B stays an unfinished
        // line until its own end or the close.
        const auto* line_end = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
        const size_t span = line_end != nullptr ? static_cast<size_t>(line_end - text.data()) : text.size();
        if (!append(*file, text.data(), span)) return false;
        if (line_end == nullptr) break;
        if (!append_line_end(*file)) return false;
        text.remove_prefix(span + 1);
    }
    return true;
}

bool write_format(TextFile* file, const char* format, ...) {
    if (!writable(file) || format == nullptr) return false;
    std::array<char, 1024> local{};
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args; a second pass over long output needs its own copy, made
    // beforehand.
    va_copy(again, args);
    const int length = std::vsnprintf(local.data(), local.size(), format, args);
    va_end(args);
    bool good = false;
    // length leaves out the terminator, so 1023 characters still fit and 1024 take the second
    // pass. A negative length is a formatting error, and nothing is written.
    if (length >= 0 && static_cast<size_t>(length) < local.size()) {
        good = write_text(file, std::string_view(local.data(), static_cast<size_t>(length)));
    } else if (length >= 0) {
        // One more than length, since vsnprintf also writes a terminator, which is then left out
        // of the text.
        std::string large(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, again);
        good = write_text(file, std::string_view(large.data(), static_cast<size_t>(length)));
    }
    va_end(again);
    return good;
}
