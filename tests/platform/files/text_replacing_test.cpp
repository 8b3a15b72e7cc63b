// Files replaced only whole: written beside the target under a temporary
// name and renamed over it at a close that found no failure; any failure,
// a discard or the shut-down leaves the old file exactly as it was.
#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/host_fifo.h"
#include "platform/files/temp_drives.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;
using Codes = std::vector<uint16_t>;

const std::string OLD = "old contents\r\n";

class ReplacedFiles : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        c = map('C', "c");
        set_working_directory(c.c_str());
    }

    static uint64_t free_now() {
        DiskFree free{};
        EXPECT_TRUE(disk_free_space('C', free));
        return free_bytes_of(free);
    }

    fs::path c;
};

TEST_F(ReplacedFiles, TheNewFileTakesTheOldOnesPlaceOnlyAtClose) {
    write_bytes(c / "out.txt", OLD);
    TextFile* file = open_text_file("c:\\out.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "new\nlines\n"));
    EXPECT_TRUE(write_format(file, "%d\n", 42));

    // Meanwhile the old file is whole, and the new one lies beside it under
    // a name of its own.
    EXPECT_EQ(read_bytes(c / "out.txt"), OLD);
    const Names during = entries(c);
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0], "out.txt");
    EXPECT_EQ(during[1].rfind("out.txt.~", 0), 0u) << during[1];

    EXPECT_TRUE(close_text_file(file));
    EXPECT_EQ(read_bytes(c / "out.txt"), "new\r\nlines\r\n42\r\n");
    EXPECT_EQ(entries(c), Names{"out.txt"});
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(ReplacedFiles, ANewFileAndAnOldOneSpelledInAnotherCase) {
    struct Case {
        const char* path;
        const char* existing;  // null: none
        Names after;
    };
    const Case cases[] = {
        {"c:\\new.fld", nullptr, {"new.fld"}},
        {"c:\\LIST.FLD", "list.fld", {"list.fld"}},
        {"c:\\list.jlt", "List.JLT", {"List.JLT"}},
    };
    for (const Case& each : cases) {
        fs::remove_all(c);
        fs::create_directory(c);
        if (each.existing != nullptr) write_bytes(c / each.existing, OLD);
        TextFile* file = open_text_file(each.path, FileMode::replace);
        ASSERT_NE(file, nullptr) << each.path;
        EXPECT_TRUE(write_text(file, "new\n"));
        EXPECT_TRUE(close_text_file(file)) << each.path;
        EXPECT_EQ(entries(c), each.after) << each.path;
        EXPECT_EQ(read_bytes(c / each.after[0]), "new\r\n") << each.path;
    }
}

TEST_F(ReplacedFiles, AnyFailureLeavesTheOldFileAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // after the open
        size_t bytes;                   // written in lines of 100
        bool writes_succeed;
        Codes codes;
    };
    const size_t small = 1000;
    const size_t large = TEXT_WRITE_BUFFER_SIZE + 50000;  // part goes out before the close
    const std::vector<Case> cases = {
        {"disk full at close", [] { fail_host_call(HostCall::write, 1, ENOSPC); }, small, true, {}},
        {"I/O error during the pass", [] { fail_host_call(HostCall::write, 1, EIO); }, large, false,
         {DEVICE_GENERAL_FAILURE}},
        {"fixed free space runs out", [] { set_drive_free_space('C', 5000); }, small * 10, true, {}},
        {"fsync fails", [] { fail_host_call(HostCall::fsync, 1, EIO); }, small, true, {DEVICE_GENERAL_FAILURE}},
        {"close fails", [] { fail_host_call(HostCall::close, 1, EIO); }, small, true, {DEVICE_GENERAL_FAILURE}},
        {"rename refused", [] { fail_host_call(HostCall::renameat, 1, EACCES); }, small, true, {}},
        {"rename I/O error", [] { fail_host_call(HostCall::renameat, 1, EIO); }, small, true,
         {DEVICE_GENERAL_FAILURE}},
        {"read-only at rename", [] { fail_host_call(HostCall::renameat, 1, EROFS); }, small, true,
         {DEVICE_WRITE_PROTECTED}},
    };
    const std::string line = std::string(98, 'n') + "\n";
    for (const Case& each : cases) {
        clear_host_call_failures();
        clear_drive_overrides();
        device_errors().clear();
        write_bytes(c / "out.txt", OLD);
        TextFile* file = open_text_file("c:\\out.txt", FileMode::replace);
        ASSERT_NE(file, nullptr) << each.name;
        each.arrange();
        bool written = true;
        for (size_t done = 0; done < each.bytes && written; done += 100) written = write_text(file, line);
        EXPECT_EQ(written, each.writes_succeed) << each.name;
        EXPECT_FALSE(close_text_file(file)) << each.name;
        EXPECT_EQ(read_bytes(c / "out.txt"), OLD) << each.name;
        EXPECT_EQ(entries(c), Names{"out.txt"}) << each.name;
        EXPECT_EQ(device_errors(), each.codes) << each.name;
    }
}

TEST_F(ReplacedFiles, ADiscardKeepsNothingOfTheNewFile) {
    set_drive_free_space('C', 10 * TEXT_WRITE_BUFFER_SIZE);
    write_bytes(c / "out.txt", OLD);
    const uint64_t before = free_now();
    TextFile* file = open_text_file("c:\\out.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    // More than a buffer, so that part of it is on the disk already.
    ASSERT_TRUE(write_text(file, std::string(TEXT_WRITE_BUFFER_SIZE + 10, 'd') + "\n"));
    ASSERT_TRUE(write_text(file, "more\n"));
    EXPECT_LT(free_now(), before);
    discard_text_file(file);
    EXPECT_EQ(read_bytes(c / "out.txt"), OLD);
    EXPECT_EQ(entries(c), Names{"out.txt"});
    EXPECT_EQ(free_now(), before);

    // A new name: nothing is left at all.
    file = open_text_file("c:\\new.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "x\n"));
    discard_text_file(file);
    EXPECT_EQ(entries(c), Names{"out.txt"});
    discard_text_file(nullptr);
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(ReplacedFiles, DiscardingAFileOfAnotherModeClosesIt) {
    write_bytes(c / "in.txt", "line\r\n");
    TextFile* written = open_text_file("c:\\out.txt", FileMode::write);
    TextFile* read = open_text_file("c:\\in.txt", FileMode::read);
    ASSERT_NE(written, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(write_text(written, "kept\nend"));
    discard_text_file(written);
    discard_text_file(read);
    EXPECT_EQ(read_bytes(c / "out.txt"), "kept\r\nend");
    EXPECT_EQ(entries(c), (Names{"in.txt", "out.txt"}));
    // Both were closed: their descriptors are given back (nothing is left to
    // close at shut-down).
    const long closes = host_call_count(HostCall::close);
    close_all_text_files();
    EXPECT_EQ(host_call_count(HostCall::close), closes);
}

TEST_F(ReplacedFiles, ShutDownDiscardsFilesBeingReplaced) {
    write_bytes(c / "small.fld", OLD);
    TextFile* replaced = open_text_file("c:\\small.fld", FileMode::replace);
    TextFile* pass = open_text_file("c:\\big.fix", FileMode::write);
    ASSERT_NE(replaced, nullptr);
    ASSERT_NE(pass, nullptr);
    EXPECT_TRUE(write_text(replaced, "new\nhalf"));
    EXPECT_TRUE(write_text(pass, "one\ntwo\nhal"));
    close_all_text_files();
    EXPECT_EQ(read_bytes(c / "small.fld"), OLD);
    EXPECT_EQ(read_bytes(c / "big.fix"), "one\r\ntwo\r\n");
    EXPECT_EQ(entries(c), (Names{"big.fix", "small.fld"}));
    // The handles are safe to give back; nothing of the replacement was kept.
    EXPECT_FALSE(write_text(replaced, "late\n"));
    EXPECT_FALSE(close_text_file(replaced));
    EXPECT_TRUE(close_text_file(pass));
    EXPECT_EQ(read_bytes(c / "small.fld"), OLD);
}

TEST_F(ReplacedFiles, FixedFreeSpaceCountsBothFilesUntilTheRename) {
    set_drive_free_space('C', 1000);
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, std::string(298, 'o') + "\n"));
    EXPECT_TRUE(close_text_file(file));
    EXPECT_EQ(free_now(), 700u);

    // The old file's bytes are free only once the new file took its place.
    file = open_text_file("c:\\out.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(free_now(), 700u);
    EXPECT_TRUE(write_text(file, std::string(198, 'n') + "\n"));
    EXPECT_TRUE(close_text_file(file));
    EXPECT_EQ(free_now(), 800u);
    EXPECT_EQ(read_bytes(c / "out.txt").size(), 200u);

    // Too large to fit beside the old file: the old file and the space stay.
    file = open_text_file("c:\\out.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, std::string(850, 'x') + "\n"));
    EXPECT_FALSE(close_text_file(file));
    EXPECT_EQ(free_now(), 800u);
    EXPECT_EQ(read_bytes(c / "out.txt"), std::string(198, 'n') + "\r\n");
    EXPECT_EQ(entries(c), Names{"out.txt"});
}

TEST_F(ReplacedFiles, TargetsThatCannotBeReplacedAreRefusedAtOpen) {
    folder("c/folder.fld");
    ASSERT_TRUE(create_fifo((c / "pipe.fld").c_str()));
    for (const char* path : {"c:\\folder.fld", "c:\\pipe.fld", "c:\\", "c:\\none\\x.fld"}) {
        EXPECT_EQ(open_text_file(path, FileMode::replace), nullptr) << path;
    }
    EXPECT_TRUE(device_errors().empty());

    set_drive_read_only('C', true);
    EXPECT_EQ(open_text_file("c:\\new.fld", FileMode::replace), nullptr);
    EXPECT_EQ(device_errors(), Codes{DEVICE_WRITE_PROTECTED});
    clear_drive_overrides();

    // The temporary file cannot be made: nothing is left behind.
    fail_host_call(HostCall::openat, 1, EACCES);
    EXPECT_EQ(open_text_file("c:\\new.fld", FileMode::replace), nullptr);
    EXPECT_EQ(entries(c), (Names{"folder.fld", "pipe.fld"}));
}

TEST_F(ReplacedFiles, ANameTakenAlreadyIsNeverUsed) {
    write_bytes(c / "out.txt", OLD);
    // Three temporary names are found taken; the fourth is free. The first
    // open makes the lock file beside out.txt, the second looks whether
    // another run writes out.txt in place.
    fail_host_call(HostCall::openat, 3, EEXIST, 3);
    TextFile* file = open_text_file("c:\\out.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(host_call_count(HostCall::openat), 6);
    EXPECT_TRUE(write_text(file, "new\n"));
    EXPECT_TRUE(close_text_file(file));
    EXPECT_EQ(read_bytes(c / "out.txt"), "new\r\n");

    // Always taken: the open fails in the end instead of trying for ever.
    fail_host_call(HostCall::openat, 1, EEXIST, -1);
    EXPECT_EQ(open_text_file("c:\\out.txt", FileMode::replace), nullptr);
    clear_host_call_failures();
    EXPECT_EQ(entries(c), Names{"out.txt"});
}

TEST_F(ReplacedFiles, TheNewFileKeepsTheOldOnesPermissions) {
    write_bytes(c / "out.txt", OLD);
    const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(c / "out.txt", kept);
    TextFile* file = open_text_file("c:\\out.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "new\n"));
    EXPECT_TRUE(close_text_file(file));
    EXPECT_EQ(fs::status(c / "out.txt").permissions(), kept);
    EXPECT_EQ(host_call_count(HostCall::fchmod), 1);

    // Where they cannot be given, the file is replaced all the same.
    fail_host_call(HostCall::fchmod, 1, EPERM);
    file = open_text_file("c:\\out.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "newer\n"));
    EXPECT_TRUE(close_text_file(file));
    EXPECT_EQ(read_bytes(c / "out.txt"), "newer\r\n");
}

TEST_F(ReplacedFiles, ALinkStaysALinkToTheReplacedFile) {
    folder("c/real");
    write_bytes(c / "real/list.fld", OLD);
    fs::create_symlink(c / "real/list.fld", c / "link.fld");
    TextFile* file = open_text_file("c:\\link.fld", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "new\n"));
    EXPECT_TRUE(close_text_file(file));
    EXPECT_TRUE(fs::is_symlink(c / "link.fld"));
    EXPECT_EQ(read_bytes(c / "real/list.fld"), "new\r\n");
    EXPECT_EQ(entries(c / "real"), Names{"list.fld"});
}

}  // namespace
