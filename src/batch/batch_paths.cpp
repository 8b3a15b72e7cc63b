#include "batch/batch_paths.h"

#include <cctype>
#include <regex>

#include "job/job_files.h"
#include "platform/files/files.h"
#include "platform/files/host_paths.h"
#include "platform/files/real_names.h"

namespace {

// The folder a drive is mapped to, without a slash at its end (the root is
// ""); false when the drive maps to none.
bool host_folder_of(char letter, std::string& folder) {
    char mapped[4096];
    if (!drive_folder(letter, mapped, sizeof mapped)) return false;
    folder = mapped;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return true;
}

// "h:" for drive H.
std::string drive_prefix(char letter) {
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))) + ":";
}

// The path as a drive the user knows spells it (H: for the home folder, C:
// for the root), the shortest one; empty when none does in fewer than limit
// characters, or only with a blank, which a DOS path cannot hold.
std::string known_spelling(const std::string& path, size_t limit) {
    std::string best;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        std::string folder;
        if (!host_folder_of(letter, folder)) continue;
        if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
            path[folder.size()] != '/') {
            continue;
        }
        std::string dos = drive_prefix(letter);
        for (size_t i = folder.size(); i < path.size(); ++i) dos += path[i] == '/' ? '\\' : path[i];
        if (dos.find(' ') == std::string::npos && dos.size() < limit && (best.empty() || dos.size() < best.size())) {
            best = dos;
        }
    }
    return best;
}

}  // namespace

bool BatchPaths::dos_path_of(const std::string& given, size_t limit, std::string& dos, std::string& error) {
    if (is_dos_path(given)) {
        dos = given;
        return true;
    }
    std::string folder;
    std::string name;
    if (!absolute_host_path(given, folder, name)) {
        error = "'" + given + "' names no file";
        return false;
    }
    // Refused as the system would refuse it, not under a drive of its own.
    if (host_path_too_long(folder + "/" + name)) {
        error = "path too long: " + given;
        return false;
    }
    dos = known_spelling(folder + "/" + name, limit);
    if (!dos.empty()) return true;
    if (folder.empty()) folder = "/";
    char letter = 0;
    for (const Place& place : places) {
        if (place.folder == folder) letter = place.letter;
    }
    if (letter == 0) {
        letter = map_free_drive(folder.c_str());
        if (letter == 0) {
            error = "no drive letter is free for " + folder;
            return false;
        }
        places.push_back({letter, folder});
    }
    dos = drive_prefix(letter) + "\\" + name;
    return true;
}

std::string BatchPaths::refusal(const std::string& what, const std::string& given, const std::string& error) {
    // A path too long is named as given, whatever asked for it.
    if (error.rfind("path too long", 0) == 0) return error;
    return (what.empty() ? "" : what + " ") + given + ": " + error;
}

bool is_dos_path(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':';
}

char drive_of(const std::string& dos) { return static_cast<char>(std::toupper(static_cast<unsigned char>(dos[0]))); }

bool on_diskette_drive(const std::string& given) {
    if (is_dos_path(given)) return is_diskette_drive(drive_of(given));
    std::string folder;
    std::string name;
    const bool named = absolute_host_path(given, folder, name);
    bool diskette = false;
    for (const char drive : {'A', 'B'}) {
        char mapped[4096];
        if (!drive_folder(drive, mapped, sizeof mapped)) continue;
        diskette = diskette || (named && same_host_folder(folder, mapped));
    }
    return diskette;
}

std::string host_spelling(const std::string& text) {
    // A path alone, whatever its names hold.
    std::string folder;
    if (is_dos_path(text) && text.size() > 2 && text[2] == '\\' && host_folder_of(text[0], folder)) {
        return host_path_of(text.c_str());
    }
    static const std::regex dos_path(R"(([A-Za-z]):\\([^"\s|;,]*))");
    std::string out;
    auto at = text.cbegin();
    for (std::sregex_iterator match(text.begin(), text.end(), dos_path), end; match != end; ++match) {
        out.append(at, text.cbegin() + match->position());
        at = text.cbegin() + match->position() + match->length();
        std::string folder;
        if (!host_folder_of((*match)[1].str()[0], folder)) {
            out += match->str();
            continue;
        }
        // The file's own name on disk, in its case.
        out += host_path_of(match->str().c_str());
    }
    out.append(at, text.cend());
    return out;
}
