// DOS path strings: full paths against the current drives and directories,
// and the parts of a path.
#include "platform/files/dos_paths.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/files/drives.h"
#include "platform/files/files_internal.h"

using namespace files_internal;

// ------------------------------------------------ shared with the file layer

bool files_internal::dos_full_path(std::string_view path, std::string& out, char& named) {
    size_t at = 0;
    char letter = 0;
    // Only a letter followed by a colon names a drive; any other path belongs to the current
    // drive.
    if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') {
        letter = upper(path[0]);
        at = 2;
    } else {
        letter = current_drive();
    }
    // Set before the drive is checked, so the caller has the letter even when false is returned;
    // out is still untouched then.
    named = letter;
    const int index = drive_index(letter);
    if (!drive_mapped(index)) return false;

    out.clear();
    out += letter;
    out += ':';
    // Adds one part to out, which holds the drive and the parts so far with no trailing separator.
    // Empty parts, from doubled or trailing separators, and "." add nothing. A ".." at the root
    // finds no backslash to cut at and is dropped.
    const auto add_part = [&out](std::string_view part) {
        if (part.empty() || part == ".") return;
        if (part == "..") {
            const size_t cut = out.rfind('\\');
            // After a link (or a ".." kept after one) ".." goes where the
            // system takes it: kept, for the host path to resolve.
            const bool after_kept = cut != std::string::npos && out.compare(cut + 1, std::string::npos, "..") == 0;
            // Without after_kept, a second ".." would cut off the kept one and so undo it:
            // "C:\link\.." has to become "C:\link\..\..", not "C:\link".
            if (cut != std::string::npos && (after_kept || dos_prefix_is_link(out))) {
                out += "\\..";
            } else if (cut != std::string::npos) {
                out.resize(cut);
            }
            return;
        }
        out += '\\';
        out.append(part);
    };
    // Host parts are split at '/' alone, so that a backslash inside a host name stays part of that
    // name. The end of the string counts as a separator, which adds the last part too.
    const auto add_parts = [&add_part](std::string_view parts, bool host) {
        size_t from = 0;
        for (size_t i = 0; i <= parts.size(); ++i) {
            const bool separator = i == parts.size() || (host ? parts[i] == '/' : is_dos_separator(parts[i]));
            if (!separator) continue;
            add_part(parts.substr(from, i - from));
            from = i + 1;
        }
    };
    const std::string_view rest = path.substr(at);
    // A path with no leading separator starts from its drive's current place, also after a drive
    // letter: with "data/lists" current on C, "c:..\x.txt" passes through "C:\data\lists" and
    // "C:\data" to "C:\data\x.txt".
    if (rest.empty() || !is_dos_separator(rest[0])) add_parts(current_place(index), true);
    add_parts(rest, false);
    // With no parts left, "C:" alone would mean the drive's current directory; the root needs its
    // backslash.
    if (out.size() == 2) out += '\\';
    return true;
}

// ----------------------------------------------------------------- paths

bool full_path(const char* path, char* out, size_t out_size) {
    // Emptied first, so that a failure in the checks below leaves an empty string.
    if (out != nullptr && out_size > 0) out[0] = '\0';
    if (path == nullptr || out == nullptr || out_size == 0) return false;
    std::string full;
    char named = 0;
    if (!dos_full_path(path, full, named)) return false;
    // DOS paths end at 79 characters.
    if (full.size() > 79) return false;
    return copy_out(full, out, out_size);
}

namespace {

// Copies text into a fixed field of PathParts, cut to fit.
template <size_t N>
void set_part(char (&part)[N], std::string_view text) {
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(part, text.data(), length);
    part[length] = '\0';
}

// Appends text to out[length..], never past out_size - 1.
void append_cut(char* out, size_t out_size, size_t& length, std::string_view text) {
    // Also keeps the subtraction below from wrapping round when out_size is 0.
    if (length + 1 >= out_size) return;
    const size_t room = out_size - 1 - length;
    const size_t count = std::min(room, text.size());
    std::memcpy(out + length, text.data(), count);
    length += count;
    out[length] = '\0';
}

}  // namespace

void split_path(const char* path, PathParts& parts) {
    parts.drive[0] = parts.dir[0] = parts.name[0] = parts.ext[0] = '\0';
    if (path == nullptr) return;
    std::string_view rest(path);
    if (rest.size() >= 2 && is_letter(rest[0]) && rest[1] == ':') {
        set_part(parts.drive, rest.substr(0, 2));
        rest.remove_prefix(2);
    }
    size_t base = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (is_dos_separator(rest[i])) base = i + 1;
    }
    // The folder keeps its last separator, which tells the root "\" from no folder at all.
    set_part(parts.dir, rest.substr(0, base));
    const std::string_view file = rest.substr(base);
    // "." and ".." are names of folders, not extensions.
    const size_t point = file == "." || file == ".." ? std::string_view::npos : file.rfind('.');
    if (point == std::string_view::npos) {
        set_part(parts.name, file);
        return;
    }
    // The last point divides, and goes with the extension: "a.tar.gz" gives "a.tar" and ".gz",
    // while ".profile" gives an empty name.
    set_part(parts.name, file.substr(0, point));
    set_part(parts.ext, file.substr(point));
}

// The reverse of split_path, adding the colon, backslash or point a part lacks. A result too long
// for out is cut without notice.
void join_path(char* out, size_t out_size, const char* drive, const char* dir, const char* name,
               const char* ext) {
    if (out == nullptr || out_size == 0) return;
    out[0] = '\0';
    size_t length = 0;
    if (drive != nullptr && drive[0] != '\0') {
        const char letter[3] = {drive[0], ':', '\0'};
        append_cut(out, out_size, length, letter);
    }
    if (dir != nullptr && dir[0] != '\0') {
        const std::string_view folder(dir);
        append_cut(out, out_size, length, folder);
        if (!is_dos_separator(folder.back())) append_cut(out, out_size, length, "\\");
    }
    if (name != nullptr) append_cut(out, out_size, length, name);
    if (ext != nullptr && ext[0] != '\0') {
        if (ext[0] != '.') append_cut(out, out_size, length, ".");
        append_cut(out, out_size, length, ext);
    }
}
