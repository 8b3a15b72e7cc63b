// The paths of a batch command: a path as the user gave it (this system's,
// relative or absolute, or a DOS path) made the DOS path the file layer
// takes, a folder no drive names short enough getting a letter of its own
// for the run; and DOS paths spelt back as this system spells them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class BatchPaths {
public:
    // The DOS path for given, in fewer than limit characters; false with the
    // reason.
    bool dos_path_of(const std::string& given, size_t limit, std::string& dos, std::string& error);
    // The line that refuses a path given as `what` (its option, or nothing
    // for the SOURCE) for that reason: "--to x: ..." or "path too long: x".
    static std::string refusal(const std::string& what, const std::string& given, const std::string& error);

private:
    // Where a host file's folder is mapped for this run.
    struct Place {
        char letter;
        std::string folder;
    };
    std::vector<Place> places;
};

bool is_dos_path(const std::string& path);
// The drive letter of a DOS path, in upper case.
char drive_of(const std::string& dos);
// Whether a path as given lies on A: or B:, or in the folder either is
// mapped to.
bool on_diskette_drive(const std::string& given);

// A DOS path as this system spells it: the drive's folder and the rest with
// slashes ("c:\lists\a.txt" is "/lists/a.txt"); a text that holds such paths
// gets each of them so.
std::string host_spelling(const std::string& text);
