#include "job/drive_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/headless.h"

namespace fs = std::filesystem;

namespace {

// The SOURCE path both screens start from: the current directory with its
// backslash, as long as the field's request allows it, else the root.
TEST(StartSourcePath, IsTheCurrentDirectoryWithItsBackslash) {
    struct Case {
        size_t name_length;  // of a folder under C:'s root: "c:\\" and the name
        bool fits;           // at most the 45 characters the request allows
    };
    const Case cases[] = {{41, true}, {42, true}, {43, false}};
    for (const Case& c : cases) {
        Headless h;
        const std::string name(c.name_length, 'd');
        fs::create_directory(h.drive('C') / name);
        h.set_working_directory(h.drive('C') / name);
        char path[80];
        start_source_path(path, sizeof path, 45);
        EXPECT_EQ(std::string(path), c.fits ? "c:\\" + name + "\\" : std::string("c:\\")) << c.name_length;
    }
}

TEST(ProposeDrivePath, KeepsAPathOnTheDriveElseBuildsOneInLowerCase) {
    struct Case {
        const char* path;
        char drive;
        const char* directory;
        const char* expected;
    };
    const Case cases[] = {
        {"", 'A', "", "a:\\list.fix"},
        {"a:\\other.fix", 'A', "", "a:\\other.fix"},
        {"A:\\OTHER.FIX", 'A', "", "a:\\other.fix"},
        {"a:\\other.fix", 'H', "H:\\LISTS", "h:\\lists\\list.fix"},
        {"", 'D', "D:\\", "d:\\list.fix"},
    };
    for (const Case& c : cases) {
        char path[82];
        std::snprintf(path, sizeof path, "%s", c.path);
        propose_drive_path(path, sizeof path, c.drive, c.directory, "LIST", ".fix", 25);
        EXPECT_STREQ(path, c.expected) << c.path << " on " << c.drive;
    }
    // Longer than the field: the name gives way and the extension stays; a
    // folder with no room for a name is proposed alone, and names no file.
    struct Long {
        const char* directory;
        const char* name;
        const char* expected;
    };
    const Long longs[] = {
        {"h:\\lists", "contacts_exports_2026", "h:\\lists\\contacts_exp.fix"},
        {"h:\\lists", "contacts", "h:\\lists\\contacts.fix"},
        {"h:\\exports\\crm\\2026\\jan", "members", "h:\\exports\\crm\\2026\\jan\\"},
        {"h:\\exports\\contacts\\2026\\january", "members", "h:\\exports\\contacts\\2026\\"},
    };
    for (const Long& c : longs) {
        char path[82] = "";
        propose_drive_path(path, sizeof path, 'H', c.directory, c.name, ".fix", 25);
        EXPECT_STREQ(path, c.expected) << c.directory << " " << c.name;
        EXPECT_LE(std::strlen(path), 25u) << c.directory;
    }
}

}  // namespace
