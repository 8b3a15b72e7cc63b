/*
 * Checks how the names of a job's files follow from its SOURCE path, which drive letters count as
 * diskettes, and when two paths mean one file. The name cases pass each path through split_path
 * and hand the parts to job_file_path. The comparison cases need real files and folders, which
 * they create under the drives Headless provides.
 */
#include "job/job_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/headless.h"

namespace {

// Only the last extension gives way: "c:\\list.tar.txt" becomes "c:\\list.tar.prt". A name without
// one, such as "a:\\list", simply gains it.
TEST(JobFilePath, TheSourceNameWithTheJobsExtension) {
    Headless h;
    struct Case {
        const char* source;
        const char* extension;
        const char* path;
    };
    const Case cases[] = {
        {"c:\\lists\\members.txt", LAYOUT_EXTENSION, "c:\\lists\\members.jlt"},
        {"c:\\work\\list.txt", FORWARD_EXTENSION, "c:\\work\\list.fwd"},
        {"a:\\list", FIELD_MAP_EXTENSION, "a:\\list.fld"},
        {"c:\\list.tar.txt", SAMPLE_EXTENSION, "c:\\list.tar.prt"},
        {"c:\\work\\list.txt", SUMMARY_EXTENSION, "c:\\work\\list.sum"},
    };
    for (const Case& c : cases) {
        PathParts parts{};
        split_path(c.source, parts);
        char path[80];
        job_file_path(path, sizeof path, parts, c.extension);
        EXPECT_STREQ(path, c.path) << c.source;
    }
}

TEST(IsDisketteDrive, OnlyAAndB) {
    for (char drive = 'A'; drive <= 'Z'; ++drive) EXPECT_EQ(is_diskette_drive(drive), drive <= 'B') << drive;
}

TEST(SameFileOrName, ComparesFilesAndNotSpellings) {
    Headless h;
    std::filesystem::create_directory(h.drive('C') / "lists");
    Headless::write_file(h.drive('C') / "lists" / "members.txt", "x\n");
    // Gives the case with "other\\.." a real folder to step through.
    std::filesystem::create_directory(h.drive('C') / "other");
    // A: holds the same folder as C:, so one file has two drive letters.
    h.map_drive('A', h.drive('C'));
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"c:\\lists\\members.txt", "c:\\lists\\members.txt", true},
        {"c:\\LISTS\\Members.TXT", "c:\\lists\\members.txt", true},
        {"c:\\other\\..\\lists\\members.txt", "c:\\lists\\members.txt", true},
        {"a:\\lists\\members.txt", "c:\\lists\\members.txt", true},
        {"c:\\lists\\MEMBERS.JLT", "c:\\lists\\members.jlt", true},  // neither exists yet
        {"c:\\lists\\members.prt", "c:\\lists\\members.jlt", false},
        {"c:\\other\\members.txt", "c:\\lists\\members.txt", false},
        {"b:\\lists\\members.txt", "c:\\lists\\members.txt", false},
    };
    // Only lists\\members.txt exists, so the members.jlt and members.prt cases must be settled by
    // name, ignoring case.
    for (const Case& c : cases) EXPECT_EQ(same_file_or_name(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
