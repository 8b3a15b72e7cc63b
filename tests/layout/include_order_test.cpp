// The program's folders depend on each other one way only: shell on send
// and receive, those on job, job on screen, screen on text, text on
// platform; send and receive meet only through files. And only platform/
// speaks to the operating system and the terminal directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Folder {
    const char* name;
    int level;  // may include its own level and those below
};

constexpr std::array<Folder, 7> FOLDERS{{
    {"platform", 0},
    {"text", 1},
    {"screen", 2},
    {"job", 3},
    {"send", 4},
    {"receive", 4},
    {"shell", 5},
}};

int level_of(std::string_view folder) {
    for (const Folder& f : FOLDERS) {
        if (folder == f.name) return f.level;
    }
    return -1;
}

// System headers that only platform/ may include.
bool is_system_interface(const std::string& header) {
    static const std::regex pattern(
        R"(^(n?curses(w)?[./].*|n?curses\.h|ncursesw/.*|term\.h|unistd\.h|fcntl\.h|dirent\.h|termios\.h|poll\.h|)"
        R"(signal\.h|pthread\.h|pwd\.h|dlfcn\.h|langinfo\.h|sys/.*)$)");
    return std::regex_match(header, pattern);
}

struct Include {
    std::string header;
    bool quoted;
    int line;
};

std::vector<Include> includes_of(const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch match;
        if (std::regex_search(text, match, include)) found.push_back({match[2].str(), match[1].str() == "\"", line});
    }
    return found;
}

// Every problem found under a source tree, as "file:line: why".
std::vector<std::string> layering_faults(const fs::path& src) {
    std::vector<std::string> faults;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), src);
        const std::string folder = relative.begin()->string();
        const int level = level_of(folder);
        if (level < 0) {
            faults.push_back(relative.string() + ": a folder the layering does not know");
            continue;
        }
        for (const Include& inc : includes_of(entry.path())) {
            const std::string where = relative.string() + ":" + std::to_string(inc.line) + ": ";
            if (!inc.quoted) {
                if (folder != "platform" && is_system_interface(inc.header)) {
                    faults.push_back(where + "<" + inc.header + "> is for platform/ only");
                }
                continue;
            }
            const size_t slash = inc.header.find('/');
            const std::string target = inc.header.substr(0, slash);
            const int target_level = level_of(target);
            if (slash == std::string::npos || target_level < 0) {
                faults.push_back(where + "\"" + inc.header + "\" names no folder of the program");
            } else if (target_level > level) {
                faults.push_back(where + folder + "/ includes " + inc.header + ", which is above it");
            } else if (target != folder && target_level == level) {
                faults.push_back(where + folder + "/ includes " + inc.header + ": they meet only through files");
            }
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(IncludeOrder, EveryFolderIncludesOnlyWhatLiesBelowIt) {
    const fs::path src = fs::path(TARVENO_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::vector<std::string> faults = layering_faults(src);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The check itself, on a small tree with one fault of every kind.
TEST(IncludeOrder, TheCheckNamesTheFileAndLineOfEachFault) {
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("tarveno-layering-" + std::to_string(random()));
    fs::remove_all(root);
    for (const char* folder : {"platform", "text", "screen", "job", "send", "receive", "shell"}) {
        fs::create_directories(root / folder);
    }
    auto write = [&](const char* name, const char* text) { std::ofstream(root / name) << text; };
    write("text/fine.cpp", "#include \"text/fine.h\"\n#include \"platform/files.h\"\n#include <string>\n");
    write("text/up.cpp", "#include <cstdio>\n\n#include \"screen/widgets.h\"\n");
    write("send/peer.cpp", "#include \"receive/receive_screen.h\"\n");
    write("receive/peer.cpp", "  #  include \"send/writer.h\"\n");
    write("job/posix.cpp", "#include <unistd.h>\n#include <sys/stat.h>\n#include <ncursesw/curses.h>\n");
    write("platform/posix.cpp", "#include <unistd.h>\n#include <curses.h>\n");
    write("shell/all.cpp", "#include \"send/send_screen.h\"\n#include \"receive/receive_screen.h\"\n#include \"platform/console.h\"\n");
    std::vector<std::string> faults = layering_faults(root);
    std::sort(faults.begin(), faults.end());
    fs::remove_all(root);
    const std::vector<std::string> expected = {
        "job/posix.cpp:1: <unistd.h> is for platform/ only",
        "job/posix.cpp:2: <sys/stat.h> is for platform/ only",
        "job/posix.cpp:3: <ncursesw/curses.h> is for platform/ only",
        "receive/peer.cpp:1: receive/ includes send/writer.h: they meet only through files",
        "send/peer.cpp:1: send/ includes receive/receive_screen.h: they meet only through files",
        "text/up.cpp:3: text/ includes screen/widgets.h, which is above it",
    };
    EXPECT_EQ(faults, expected);
}

}  // namespace
