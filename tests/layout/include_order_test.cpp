// The program's folders depend on each other one way only: shell on ui and
// batch (the commands run without the screens), those on send and receive,
// which meet only through files, those on job, job on text, text on
// platform; ui on screen, screen on text and platform. Only ui/, screen/ and
// shell/ draw or read keys: no other unit includes a header of theirs or of
// the console, whatever its name; the work reports, and the screens and the
// batch commands answer. platform/ keeps its two kinds apart, and only it
// speaks to the operating system and the terminal directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Folder {
    const char* name;
    std::array<const char*, 8> includes;  // the folders its units may include, its own aside
};

constexpr std::array<Folder, 9> FOLDERS{{
    {"platform", {}},
    {"text", {"platform"}},
    {"job", {"text", "platform"}},
    {"send", {"job", "text", "platform"}},
    {"receive", {"job", "text", "platform"}},
    {"batch", {"send", "receive", "job", "text", "platform"}},
    {"screen", {"text", "platform"}},
    {"ui", {"screen", "send", "receive", "job", "text", "platform"}},
    {"shell", {"ui", "batch", "screen", "send", "receive", "job", "text", "platform"}},
}};

const Folder* folder_named(std::string_view name) {
    for (const Folder& f : FOLDERS) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

bool may_include(const Folder& from, std::string_view target) {
    if (target == from.name) return true;
    return std::any_of(from.includes.begin(), from.includes.end(),
                       [&](const char* name) { return name != nullptr && target == name; });
}

// The folders that draw and read keys, and the console's own.
bool draws(const std::string& unit) {
    for (const char* prefix : {"ui/", "screen/", "shell/", "platform/terminal/"}) {
        if (unit.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// A header of a screen or of the console: everything in those folders but
// the code page table, which is data the rules of letters read too.
bool is_screen_header(const std::string& header) {
    if (header == "platform/terminal/cp437.h") return false;
    return draws(header) && header.rfind("shell/", 0) != 0;
}

// System headers that only platform/ may include.
bool is_system_interface(const std::string& header) {
    static const std::regex pattern(
        R"(^(n?curses(w)?[./].*|n?curses\.h|ncursesw/.*|term\.h|unistd\.h|fcntl\.h|dirent\.h|termios\.h|poll\.h|)"
        R"(signal\.h|pthread\.h|pwd\.h|dlfcn\.h|langinfo\.h|sys/.*|filesystem|thread)$)");
    return std::regex_match(header, pattern);
}

// The kinds of the platform seam, one folder each, and the part they share.
// The two kinds meet only through the program above them; the shared part
// knows neither.
constexpr std::array<const char*, 3> PLATFORM_PARTS{"terminal", "files", "process"};

bool is_platform_part(const std::string& part) {
    return std::find(PLATFORM_PARTS.begin(), PLATFORM_PARTS.end(), part) != PLATFORM_PARTS.end();
}

// Why a unit of platform part `from` may not include a header of part `to`;
// empty when it may.
std::string platform_part_fault(const std::string& from, const std::string& to) {
    if (from == to || to == "process") return {};
    if (from == "process") return "the shared part knows neither kind";
    return "the kinds of the platform meet only through the program";
}

// Lines that read the environment, which only platform/ does.
std::vector<int> environment_reads(const fs::path& file) {
    static const std::regex read(R"(\bgetenv\s*\()");
    std::vector<int> lines;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (std::regex_search(text, read)) lines.push_back(line);
    }
    return lines;
}

// The header is kept without its marks; quoted tells "..." from <...>, and lines count from 1.
struct Include {
    std::string header;
    bool quoted;
    int line;
};

std::vector<Include> includes_of(const fs::path& file) {
    // Group 1 is the opening mark, group 2 the path. Blanks may stand around the #, but nothing
    // else before it, so an include behind // is not taken.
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

// A set is sorted, so the same members give the same text in whatever order they were met.
std::string joined_set(const std::set<std::string>& members) {
    std::string all;
    for (const std::string& member : members) all += member + " ";
    return all;
}

// Every problem found under a source tree, as "file:line: why".
std::vector<std::string> layering_faults(const fs::path& src) {
    std::vector<std::string> faults;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), src);
        const std::string folder = relative.begin()->string();
        const Folder* from = folder_named(folder);
        if (from == nullptr) {
            faults.push_back(relative.string() + ": a folder the layering does not know");
            continue;
        }
        std::string part;
        if (folder == "platform") {
            part = std::next(relative.begin())->string();
            if (!is_platform_part(part) || std::distance(relative.begin(), relative.end()) != 3) {
                faults.push_back(relative.string() + ": platform/ keeps its units in terminal/, files/ or process/");
            }
        } else {
            for (const int line : environment_reads(entry.path())) {
                faults.push_back(relative.string() + ":" + std::to_string(line) + ": the environment is read by platform/ only");
            }
        }
        // Inside platform/ the rule of its parts keeps the console to its own.
        const bool drawing = draws(relative.string()) || folder == "platform";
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
            if (!drawing && is_screen_header(inc.header)) {
                faults.push_back(where + "the work includes " + inc.header + ", a screen's: it reports instead");
            }
            if (folder == "platform" && target == "platform" && slash != std::string::npos) {
                const std::string to = inc.header.substr(slash + 1, inc.header.find('/', slash + 1) - slash - 1);
                const std::string why = platform_part_fault(part, to);
                if (!why.empty()) faults.push_back(where + "platform/" + part + "/ includes " + inc.header + ": " + why);
            }
            const Folder* to = folder_named(target);
            if (slash == std::string::npos || to == nullptr) {
                faults.push_back(where + "\"" + inc.header + "\" names no folder of the program");
            } else if ((folder == "send" && target == "receive") || (folder == "receive" && target == "send")) {
                faults.push_back(where + folder + "/ includes " + inc.header + ": they meet only through files");
            } else if (!may_include(*from, target)) {
                faults.push_back(where + folder + "/ includes " + inc.header + ", which is not below it");
            }
        }
    }
    return faults;
}

// The units of one folder (a header with its source file, by name) and
// the units of the same folder each includes, in its header or its source.
using UnitIncludes = std::map<std::string, std::set<std::string>>;

std::map<std::string, UnitIncludes> units_of(const fs::path& src) {
    std::map<std::string, UnitIncludes> folders;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), src);
        const std::string folder = relative.begin()->string();
        // The name without its extension, so send/writer.h and send/writer.cpp fill one set.
        const std::string unit = relative.stem().string();
        UnitIncludes& units = folders[folder];
        // Enters the unit even if it includes nothing from its own folder.
        units[unit];
        for (const Include& inc : includes_of(entry.path())) {
            const fs::path header(inc.header);
            // Includes of other folders are left to the layering check.
            if (!inc.quoted || header.begin()->string() != folder || header.extension() != ".h") continue;
            const std::string target = header.stem().string();
            // A source including its own header is normal and must not look like a cycle of one
            // unit.
            if (target != unit) units[unit].insert(target);
        }
    }
    return folders;
}

// Every cycle of includes between the units of one folder, as
// "folder: a -> b -> a", each found once from its first unit by name.
std::vector<std::string> unit_cycles(const fs::path& src) {
    std::vector<std::string> cycles;
    for (const auto& [folder, units] : units_of(src)) {
        // Member sets already reported in this folder. A cycle of three units is met from three
        // starts, and only the first is kept.
        std::set<std::string> reported;
        for (const auto& [start, _] : units) {
            // The shortest way back to start, breadth first.
            std::map<std::string, std::string> came_from;
            std::vector<std::string> frontier{start};
            bool found = false;
            while (!frontier.empty() && !found) {
                std::vector<std::string> after;
                for (const std::string& unit : frontier) {
                    const auto includes = units.find(unit);
                    if (includes == units.end()) continue;
                    for (const std::string& target : includes->second) {
                        if (target == start) {
                            std::vector<std::string> path{start};
                            // Goes back from the last unit to start, putting each one right behind
                            // start, so the path ends up in the order of the includes. With start
                            // disks and last unit records, the path grows from "disks records" to
                            // "disks writer records".
                            for (std::string at = unit; at != start; at = came_from[at]) path.insert(path.begin() + 1, at);
                            std::set<std::string> members(path.begin(), path.end());
                            const std::string key = joined_set(members);
                            if (reported.insert(key).second) {
                                std::string text = folder + ": ";
                                for (const std::string& member : path) text += member + " -> ";
                                cycles.push_back(text + start);
                            }
                            // Finding the way ends three loops: this break leaves the targets, the
                            // next one the frontier, and the flag stops the while.
                            found = true;
                            break;
                        }
                        // Only the first arrival at a unit is entered. That keeps the shortest way
                        // and lets the search end even when it meets a cycle that does not pass
                        // through start.
                        if (target != start && came_from.emplace(target, unit).second) after.push_back(target);
                    }
                    if (found) break;
                }
                // An empty list means every unit within reach was seen and none led back to start.
                frontier = std::move(after);
            }
        }
    }
    return cycles;
}

// Source files without a header of their own (the entry point aside), and
// files longer than a reader takes in at once (a generated table aside).
std::vector<std::string> unit_shape_faults(const fs::path& src) {
    constexpr int MOST_LINES = 600;
    std::vector<std::string> faults;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), src);
        // The header must lie in the same folder under the same name.
        if (entry.path().extension() == ".cpp" && relative != fs::path("shell/main.cpp") &&
            !fs::exists(fs::path(entry.path()).replace_extension(".h"))) {
            faults.push_back(relative.string() + ": no header of its own");
        }
        std::ifstream in(entry.path());
        std::string line;
        int lines = 0;
        bool generated = false;
        while (std::getline(in, line)) {
            // The count goes up first, as the rest of the condition may be skipped. The mark
            // counts only at the very start of one of the first three lines.
            if (++lines <= 3 && line.rfind("// Generated by ", 0) == 0) generated = true;
        }
        // 600 lines still pass, 601 do not.
        if (lines > MOST_LINES && !generated) {
            faults.push_back(relative.string() + ": " + std::to_string(lines) + " lines");
        }
    }
    return faults;
}

// Whether a line runs on into the next as part of one declaration.
bool continues(const std::string& line) {
    const size_t last = line.find_last_not_of(' ');
    const size_t text = line.find_first_not_of(' ');
    if (last == std::string::npos || line.compare(text, 2, "//") == 0 || line[text] == '#') return false;
    return std::string(";{}:").find(line[last]) == std::string::npos;
}

// Functions longer than a reader takes in at once, as "file:line: name n
// lines". A function is a line that ends in ") {" (after const or
// override, with an initializer list or without), not a statement or a
// lambda, up to the brace that closes it at its own indent.
std::vector<std::string> long_functions(const fs::path& src) {
    constexpr int MOST_LINES = 60;
    static const std::regex start(R"(^(\s*)[A-Za-z_~][^;=\[]*\)\s*(const\s*)?(override\s*)?(noexcept\s*)?(:.*)?\{\s*$)");
    static const std::regex statement(R"(^\s*(if|for|while|switch|else|do|catch|return|namespace|struct|class)\b)");
    std::vector<std::string> faults;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        for (size_t i = 0; i < lines.size(); ++i) {
            std::smatch match;
            if (!std::regex_match(lines[i], match, start) || std::regex_search(lines[i], statement)) continue;
            // A declaration over several lines closes at the indent of its first.
            size_t first = i;
            while (first > 0 && continues(lines[first - 1])) --first;
            const std::string indent = lines[first].substr(0, lines[first].find_first_not_of(' '));
            const std::string end = indent + "}";
            size_t j = i + 1;
            while (j < lines.size() && lines[j].rfind(end, 0) != 0) ++j;
            if (j - first + 1 > MOST_LINES) {
                faults.push_back(fs::relative(entry.path(), src).string() + ":" + std::to_string(first + 1) + ": " +
                                 std::to_string(j - first + 1) + " lines");
            }
            i = j;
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
    // Stops with the path shown, before the directory walk would throw on a missing folder.
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::vector<std::string> faults = layering_faults(src);
    // Puts one fault on each line of the failure message.
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(IncludeOrder, NoCycleOfIncludesBetweenTheUnitsOfAFolder) {
    const fs::path src = fs::path(TARVENO_SOURCE_DIR) / "src";
    const std::vector<std::string> cycles = unit_cycles(src);
    EXPECT_TRUE(cycles.empty()) << joined(cycles);
}

TEST(IncludeOrder, EverySourceHasItsHeaderAndNoneIsTooLong) {
    const fs::path src = fs::path(TARVENO_SOURCE_DIR) / "src";
    const std::vector<std::string> faults = unit_shape_faults(src);
    EXPECT_TRUE(faults.empty()) << joined(faults);
    const std::vector<std::string> functions = long_functions(src);
    EXPECT_TRUE(functions.empty()) << joined(functions);
}

// Where the README's map says a unit without a test file of its own name is
// tested: its rows of "| `unit`, `unit` | `tests/...`, `tests/...` |".
std::map<std::string, std::vector<std::string>> tested_in(const fs::path& readme) {
    static const std::regex row(R"(^\| (`[a-z_/]+`(, `[a-z_/]+`)*) \| (`tests/[^|]*) \|$)");
    static const std::regex quoted("`([^`]+)`");
    std::map<std::string, std::vector<std::string>> map;
    std::ifstream in(readme);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, row)) continue;
        std::vector<std::string> places;
        const std::string tests = match[3].str();
        for (std::sregex_iterator it(tests.begin(), tests.end(), quoted), end; it != end; ++it) {
            places.push_back((*it)[1].str());
        }
        const std::string units = match[1].str();
        for (std::sregex_iterator it(units.begin(), units.end(), quoted), end; it != end; ++it) {
            map[(*it)[1].str()] = places;
        }
    }
    return map;
}

TEST(IncludeOrder, EveryUnitsTestsAreFoundByItsName) {
    const fs::path root(TARVENO_SOURCE_DIR);
    const auto map = tested_in(root / "README.md");
    std::set<std::string> units;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "src")) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), root / "src");
        units.insert((relative.parent_path() / relative.stem()).string());
    }
    std::vector<std::string> faults;
    for (const std::string& unit : units) {
        if (fs::exists(root / "tests" / (unit + "_test.cpp"))) continue;
        const auto found = map.find(unit);
        if (found == map.end()) {
            faults.push_back(unit + ": no tests/" + unit + "_test.cpp, and the README's map names none");
            continue;
        }
        for (const std::string& place : found->second) {
            if (!fs::exists(root / place)) faults.push_back(unit + ": the README's map names " + place + ", which is not there");
        }
    }
    for (const auto& [unit, _] : map) {
        if (units.count(unit) == 0) faults.push_back(unit + ": in the README's map, but no such unit");
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The length check on a small tree: a function of 61 lines, one of 60, a
// member, and a lambda and a statement that are no function of their own.
TEST(IncludeOrder, TheLengthCheckFindsFunctionsLongerThanSixtyLines) {
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("tarveno-lengths-" + std::to_string(random()));
    fs::create_directories(root / "job");
    std::string text;
    const auto body = [](int lines, const std::string& indent) {
        std::string lines_of;
        for (int i = 0; i < lines - 2; ++i) lines_of += indent + "    ++x;\n";
        return lines_of;
    };
    text += "int long_one(int x) {\n" + body(61, "") + "}\n";
    text += "int fits(int x) const {\n" + body(60, "") + "}\n";
    text += "struct S {\n    void member(int x) override {\n" + body(61, "    ") + "    }\n};\n";
    text += "auto f = [](int x) {\n" + body(70, "") + "};\n";
    text += "void g(int x) {\n    if (x) {\n" + body(10, "    ") + "    }\n}\n";
    text += "void two_lines(int x,\n            int y) {\n" + body(62, "") + "}\n";
    std::ofstream(root / "job" / "lengths.cpp") << text;
    const std::vector<std::string> faults = long_functions(root);
    fs::remove_all(root);
    EXPECT_EQ(faults, (std::vector<std::string>{"job/lengths.cpp:1: 61 lines", "job/lengths.cpp:123: 61 lines",
                                                "job/lengths.cpp:267: 63 lines"}));
}

// The cycle check on a small tree: a cycle through three units (one link
// from a source file), a unit that includes itself, and a folder without one.
TEST(IncludeOrder, TheCycleCheckNamesEachCycleOnce) {
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("tarveno-cycles-" + std::to_string(random()));
    fs::remove_all(root);
    for (const char* folder : {"job", "send"}) fs::create_directories(root / folder);
    auto write = [&](const char* name, const char* text) { std::ofstream(root / name) << text; };
    write("send/writer.h", "#include \"send/records.h\"\n");
    write("send/writer.cpp", "#include \"send/writer.h\"\n");
    write("send/records.h", "#include \"job/job.h\"\n");
    write("send/records.cpp", "#include \"send/records.h\"\n#include \"send/disks.h\"\n");
    write("send/disks.h", "#include \"send/writer.h\"\n");
    write("job/job_record.h", "#include \"job/job.h\"\n#include <array>\n");
    write("job/team.h", "#include \"job/job.h\"\n");
    const std::vector<std::string> cycles = unit_cycles(root);
    fs::remove_all(root);
    EXPECT_EQ(cycles, std::vector<std::string>{"send: disks -> writer -> records -> disks"});
}

// The check itself, on a small tree with one fault of every kind, and units
// that are fine as they are.
TEST(IncludeOrder, TheCheckNamesTheFileAndLineOfEachFault) {
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("tarveno-layering-" + std::to_string(random()));
    fs::remove_all(root);
    for (const char* folder : {"platform/terminal", "platform/files", "platform/process", "text", "screen", "job", "send",
                               "receive", "batch", "ui", "shell"}) {
        fs::create_directories(root / folder);
    }
    auto write = [&](const char* name, const char* text) { std::ofstream(root / name) << text; };
    write("text/fine.cpp", "#include \"text/fine.h\"\n#include \"platform/files/files.h\"\n#include <string>\n");
    write("text/letters.cpp", "#include \"platform/terminal/cp437.h\"\n");
    write("text/up.cpp", "#include <cstdio>\n\n#include \"job/job_record.h\"\n");
    write("send/peer.cpp", "#include \"receive/reading_pass.h\"\n");
    write("receive/peer.cpp", "  #  include \"send/write_pass.h\"\n");
    write("job/posix.cpp", "#include <unistd.h>\n#include <sys/stat.h>\n#include <ncursesw/curses.h>\n");
    write("platform/terminal/posix.cpp", "#include <unistd.h>\n#include <curses.h>\n#include \"platform/process/threads.h\"\n");
    write("platform/terminal/shell.cpp", "#include \"platform/files/host_table.h\"\n");
    write("platform/process/env.cpp", "#include \"platform/terminal/console.h\"\n");
    write("platform/flat.cpp", "#include <unistd.h>\n");
    write("job/team.cpp", "#include <thread>\n#include <filesystem>\nconst char* helpers = std::getenv(\"N\");\n");
    // The work that draws, whatever its name: through the console, a screen
    // named like a screen in send/, a batch command that reads a screen.
    write("job/progress.cpp", "#include \"platform/terminal/console.h\"\nvoid f() { clear_screen(); }\n");
    write("send/send_screen.cpp", "#include \"screen/widgets.h\"\n#include \"send/write_pass.h\"\n");
    write("batch/batch_job.cpp", "#include \"ui/send_screen.h\"\n#include \"send/write_pass.h\"\n");
    write("receive/summary.cpp", "#include \"platform/terminal/quiet_console.h\"\n");
    // A screen toolkit that knows the work; the screens that may.
    write("screen/widgets.cpp", "#include \"platform/terminal/console.h\"\n#include \"job/job_record.h\"\n");
    write("ui/send_screen.cpp", "#include \"screen/widgets.h\"\n#include \"send/write_pass.h\"\n#include \"platform/terminal/console.h\"\n");
    write("shell/program.cpp", "#include \"ui/send_screen.h\"\n#include \"batch/batch_job.h\"\n#include \"platform/terminal/console.h\"\n");
    write("ui/main_menu.cpp", "#include \"shell/program.h\"\n");
    std::vector<std::string> faults = layering_faults(root);
    std::sort(faults.begin(), faults.end());
    fs::remove_all(root);
    const std::vector<std::string> expected = {
        "batch/batch_job.cpp:1: batch/ includes ui/send_screen.h, which is not below it",
        "batch/batch_job.cpp:1: the work includes ui/send_screen.h, a screen's: it reports instead",
        "job/posix.cpp:1: <unistd.h> is for platform/ only",
        "job/posix.cpp:2: <sys/stat.h> is for platform/ only",
        "job/posix.cpp:3: <ncursesw/curses.h> is for platform/ only",
        "job/progress.cpp:1: the work includes platform/terminal/console.h, a screen's: it reports instead",
        "job/team.cpp:1: <thread> is for platform/ only",
        "job/team.cpp:2: <filesystem> is for platform/ only",
        "job/team.cpp:3: the environment is read by platform/ only",
        "platform/flat.cpp: platform/ keeps its units in terminal/, files/ or process/",
        "platform/process/env.cpp:1: platform/process/ includes platform/terminal/console.h: the shared part knows neither kind",
        "platform/terminal/shell.cpp:1: platform/terminal/ includes platform/files/host_table.h: the kinds of the platform meet only through the program",
        "receive/peer.cpp:1: receive/ includes send/write_pass.h: they meet only through files",
        "receive/summary.cpp:1: the work includes platform/terminal/quiet_console.h, a screen's: it reports instead",
        "screen/widgets.cpp:2: screen/ includes job/job_record.h, which is not below it",
        "send/peer.cpp:1: send/ includes receive/reading_pass.h: they meet only through files",
        "send/send_screen.cpp:1: send/ includes screen/widgets.h, which is not below it",
        "send/send_screen.cpp:1: the work includes screen/widgets.h, a screen's: it reports instead",
        "text/up.cpp:3: text/ includes job/job_record.h, which is not below it",
        "ui/main_menu.cpp:1: ui/ includes shell/program.h, which is not below it",
    };
    EXPECT_EQ(faults, expected);
}

}  // namespace
