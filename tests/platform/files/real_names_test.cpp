// Names that differ only in letter case on the case-sensitive host, and the
// paths the program prints: each name as the disk has it.
#include <array>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/real_names.h"
#include "platform/files/temp_drives.h"

namespace {

namespace fs = std::filesystem;

using Paths = std::vector<std::string>;

class CaseNames : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        c = map('C', "c");
        set_working_directory(c.c_str());
    }

    // The first line of the file at path; "(refused)" or "(several)" when it
    // cannot be opened.
    static std::string first_line(const char* path) {
        TextFile* file = open_text_file(path, FileMode::read);
        if (file == nullptr) return last_open_failure() == OpenFailure::several_names ? "(several)" : "(refused)";
        std::array<char, 64> line{};
        read_text_line(file, line.data(), line.size());
        EXPECT_TRUE(close_text_file(file));
        return line.data();
    }

    std::string host(const std::string& relative) const { return (c / relative).string(); }

    fs::path c;
};

TEST_F(CaseNames, FoldersThatDifferOnlyInCase) {
    folder("c/Lists");
    folder("c/lists");
    folder("c/Only");
    write_bytes(c / "Lists/sample.txt", "capital\n");
    write_bytes(c / "lists/sample.txt", "lower\n");
    write_bytes(c / "Only/Single.TXT", "single\n");
    struct Case {
        PathCase path_case;
        const char* path;
        const char* line;
    };
    const Case cases[] = {
        // Lower-cased by the screens, an exact lower-case name says nothing
        // of which one was meant.
        {PathCase::lowered, "c:\\lists\\sample.txt", "(several)"},
        {PathCase::lowered, "C:\\LISTS\\SAMPLE.TXT", "(several)"},
        // Given in its case, an exact name is the one meant; a spelling that
        // is neither fits both.
        {PathCase::as_typed, "c:\\lists\\sample.txt", "lower\n"},
        {PathCase::as_typed, "c:\\Lists\\sample.txt", "capital\n"},
        {PathCase::as_typed, "c:\\LISTS\\sample.txt", "(several)"},
        // One name in another case is found either way.
        {PathCase::lowered, "c:\\only\\single.txt", "single\n"},
        {PathCase::as_typed, "c:\\ONLY\\single.txt", "single\n"},
        {PathCase::as_typed, "c:\\lists\\none.txt", "(refused)"},
    };
    for (const Case& each : cases) {
        set_path_case(each.path_case);
        EXPECT_EQ(first_line(each.path), each.line) << each.path;
        // Nor is anything written where the name is in doubt.
        if (std::string(each.line) != "(several)") continue;
        for (const FileMode mode : {FileMode::write, FileMode::replace}) {
            EXPECT_EQ(open_text_file(each.path, mode), nullptr) << each.path;
            EXPECT_EQ(last_open_failure(), OpenFailure::several_names) << each.path;
        }
    }
    EXPECT_EQ(read_bytes(c / "Lists/sample.txt"), "capital\n");
    EXPECT_EQ(read_bytes(c / "lists/sample.txt"), "lower\n");

    // A new file goes into the folder spelled exactly.
    set_path_case(PathCase::as_typed);
    TextFile* file = open_text_file("c:\\lists\\new.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(close_text_file(file));
    EXPECT_TRUE(fs::exists(c / "lists/new.txt"));
    EXPECT_FALSE(fs::exists(c / "Lists/new.txt"));

    // The next run starts lowered again.
    clear_drive_table();
    EXPECT_EQ(paths_case(), PathCase::lowered);
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(CaseNames, TheNamesAPathFitsAreListedInByteOrder) {
    for (const char* name : {"c/lists", "c/Lists", "c/LISTS", "c/Only", "c/lists/Box"}) folder(name);
    for (const char* name : {"Only/dup.TXT", "Only/Dup.txt", "Only/DUP.txt", "Only/Single.txt", "lists/Box/ab",
                             "lists/Box/AB"}) {
        write_bytes(c / name, "x\n");
    }
    struct Case {
        PathCase path_case;
        const char* path;
        Paths fit;
    };
    const Case cases[] = {
        // The rest of the path as given.
        {PathCase::lowered, "c:\\lists\\Sample.TXT",
         {host("LISTS/Sample.TXT"), host("Lists/Sample.TXT"), host("lists/Sample.TXT")}},
        // Below a folder found in another case.
        {PathCase::lowered, "c:\\only\\dup.txt", {host("Only/DUP.txt"), host("Only/Dup.txt"), host("Only/dup.TXT")}},
        // Given in its case, an exact folder is the one meant: the names
        // that fit are where the open met several.
        {PathCase::as_typed, "c:\\lists\\box\\Ab", {host("lists/Box/AB"), host("lists/Box/ab")}},
        {PathCase::lowered, "c:\\only\\single.txt", {}},
        {PathCase::lowered, "c:\\none\\x.txt", {}},
        {PathCase::lowered, "q:\\x.txt", {}},
    };
    for (const Case& each : cases) {
        set_path_case(each.path_case);
        EXPECT_EQ(names_that_fit(each.path), each.fit) << each.path;
        // They explain why the open was refused.
        if (each.fit.empty()) continue;
        EXPECT_EQ(open_text_file(each.path, FileMode::read), nullptr) << each.path;
        EXPECT_EQ(last_open_failure(), OpenFailure::several_names) << each.path;
    }
}

// What the program prints of a path: each name as it is on disk; on a drive
// it mapped for itself, the host path.
TEST_F(CaseNames, PathsAreShownAsTheDiskHasThem) {
    folder("c/MixedCase");
    write_bytes(c / "MixedCase/X.txt", "x\n");
    set_drive_folder('D', "/", false);
    const char own = map_free_drive((c / "MixedCase").c_str());
    ASSERT_NE(own, 0);
    const std::string own_drive = std::string(1, own) + ":\\";
    // The host root as a DOS path on D:.
    std::string host_root = "d:";
    for (const char ch : c.string()) host_root += ch == '/' ? '\\' : ch;
    struct Case {
        std::string path;
        std::string shown;
        std::string host;
    };
    const Case cases[] = {
        {"c:\\mixedcase\\x.txt", "c:\\MixedCase\\X.txt", host("MixedCase/X.txt")},
        {"C:\\MIXEDCASE\\X.TXT", "c:\\MixedCase\\X.txt", host("MixedCase/X.txt")},
        {"mixedcase\\x.txt", "c:\\MixedCase\\X.txt", host("MixedCase/X.txt")},
        {"mixedcase\\..\\MIXEDCASE\\.\\x.txt", "c:\\MixedCase\\X.txt", host("MixedCase/X.txt")},
        // A name not on disk stays as given.
        {"C:\\MIXEDCASE\\New.Txt", "c:\\MixedCase\\New.Txt", host("MixedCase/New.Txt")},
        {"c:\\", "c:\\", c.string()},
        // On a drive of the host root.
        {host_root + "\\mixedcase\\x.txt", host_root + "\\MixedCase\\X.txt", host("MixedCase/X.txt")},
        // A letter the user never chose: the folder it stands for.
        {own_drive + "x.txt", host("MixedCase/X.txt"), host("MixedCase/X.txt")},
        {own_drive + "new.txt", host("MixedCase/new.txt"), host("MixedCase/new.txt")},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(shown_path(each.path.c_str()), each.shown) << each.path;
        EXPECT_EQ(host_path_of(each.path.c_str()), each.host) << each.path;
    }
    EXPECT_TRUE(device_errors().empty());
}

}  // namespace
