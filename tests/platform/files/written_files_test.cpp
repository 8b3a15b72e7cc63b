// Files being written: one run at a time writes a file, in place or beside
// it; temporary files that a killed run left are cleared away; a
// replacement reaches its folder even when the folder was renamed meanwhile;
// and a file grown past the host's size limit keeps what it should.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/temp_drives.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

const std::string OLD = "old contents\r\n";

// Lines of 100 bytes on disk, more than a buffer of them: part of a file
// written so is on the disk before its close.
const std::string LINE = std::string(98, 'w') + "\n";
const size_t LINES = TEXT_WRITE_BUFFER_SIZE / 100 + 50;

class WrittenFiles : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        c = map('C', "c");
        set_working_directory(c.c_str());
    }

    // The folder emptied, with the old file in it.
    void start_over() {
        fs::remove_all(c);
        fs::create_directory(c);
        write_bytes(c / "out.txt", OLD);
    }

    static bool write_lines(TextFile* file, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (!write_text(file, LINE)) return false;
        }
        return true;
    }

    static std::string lines_on_disk(size_t count) {
        std::string bytes;
        for (size_t i = 0; i < count; ++i) bytes += std::string(98, 'w') + "\r\n";
        return bytes;
    }

    fs::path c;
};

const char* mode_name(FileMode mode) { return mode == FileMode::write ? "write" : "replace"; }

// ------------------------------------------------------ one run at a time

TEST_F(WrittenFiles, AFileBeingWrittenIsBusyForAnyOtherWriter) {
    struct Case {
        FileMode first;
        FileMode second;
        bool old_file;  // else the first run makes the file
    };
    const Case cases[] = {
        {FileMode::write, FileMode::write, true},     {FileMode::write, FileMode::replace, true},
        {FileMode::replace, FileMode::replace, true}, {FileMode::replace, FileMode::write, true},
        {FileMode::replace, FileMode::replace, false}, {FileMode::replace, FileMode::write, false},
    };
    for (const Case& each : cases) {
        const std::string name = std::string(mode_name(each.second)) + " while " + mode_name(each.first) +
                                 (each.old_file ? ", old file" : ", new file");
        start_over();
        if (!each.old_file) fs::remove(c / "out.txt");
        TextFile* first = open_text_file("c:\\out.txt", each.first);
        ASSERT_NE(first, nullptr) << name;
        ASSERT_TRUE(write_lines(first, LINES)) << name;
        const Names names = entries(c);
        const std::string so_far = read_bytes(c / "out.txt");
        // Written in place, part of the file is there already; a
        // replacement leaves the old file as it was until its close.
        if (each.first == FileMode::write) {
            EXPECT_FALSE(so_far.empty()) << name;
            EXPECT_EQ(so_far.size() % 100, 0u) << name;
        } else {
            EXPECT_EQ(so_far, each.old_file ? OLD : "") << name;
        }

        // Spelled in another case, a file on disk is the same file.
        EXPECT_EQ(open_text_file(each.old_file ? "c:\\OUT.TXT" : "c:\\out.txt", each.second), nullptr) << name;
        EXPECT_EQ(last_open_failure(), OpenFailure::busy) << name;
        EXPECT_EQ(entries(c), names) << name;
        EXPECT_EQ(read_bytes(c / "out.txt"), so_far) << name;

        // The first run goes on and ends with its own file.
        EXPECT_TRUE(write_text(first, "end\n")) << name;
        EXPECT_TRUE(close_text_file(first)) << name;
        EXPECT_EQ(read_bytes(c / "out.txt"), lines_on_disk(LINES) + "end\r\n") << name;
        EXPECT_EQ(entries(c), Names{"out.txt"}) << name;
    }
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(WrittenFiles, ALockEndsWithItsFile) {
    struct Ending {
        const char* name;
        std::function<void(TextFile*)> end;
    };
    const Ending endings[] = {
        {"close", [](TextFile* file) { EXPECT_TRUE(close_text_file(file)); }},
        {"discard", [](TextFile* file) { discard_text_file(file); }},
        {"shut-down",
         [](TextFile* file) {
             close_all_text_files();
             close_text_file(file);
         }},
        {"failed close",
         [](TextFile* file) {
             fail_host_call(HostCall::close, 1, EIO);
             EXPECT_FALSE(close_text_file(file));
         }},
    };
    for (const FileMode mode : {FileMode::write, FileMode::replace}) {
        for (const Ending& ending : endings) {
            const std::string name = std::string(mode_name(mode)) + ", " + ending.name;
            start_over();
            clear_host_call_failures();
            TextFile* file = open_text_file("c:\\out.txt", mode);
            ASSERT_NE(file, nullptr) << name;
            EXPECT_TRUE(write_text(file, "first\n")) << name;
            ending.end(file);
            // The next run of either kind is free to write the file.
            for (const FileMode next_mode : {FileMode::write, FileMode::replace}) {
                TextFile* next = open_text_file("c:\\out.txt", next_mode);
                ASSERT_NE(next, nullptr) << name << ", then " << mode_name(next_mode);
                EXPECT_TRUE(write_text(next, "next\n")) << name;
                EXPECT_TRUE(close_text_file(next)) << name;
                EXPECT_EQ(read_bytes(c / "out.txt"), "next\r\n") << name;
            }
            EXPECT_EQ(entries(c), Names{"out.txt"}) << name;
        }
    }
}

// A shell started while a file is written must not hold its lock on after
// the file is closed: no descriptor of a file being written is inherited.
TEST_F(WrittenFiles, NoDescriptorOfAWrittenFileGoesToAProgramStarted) {
    write_bytes(c / "in.txt", "in\n");
    write_bytes(c / "out.txt", OLD);
    TextFile* files[] = {open_text_file("c:\\in.txt", FileMode::read),
                         open_text_file("c:\\pass.txt", FileMode::write),
                         open_text_file("c:\\out.txt", FileMode::replace)};
    for (TextFile* file : files) ASSERT_NE(file, nullptr);
    int seen = 0;
    const std::string under = fs::canonical(c).string();
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (error || target.rfind(under, 0) != 0) continue;
        const int fd = std::stoi(entry.path().filename().string());
        const int flags = fcntl(fd, F_GETFD);
        ASSERT_GE(flags, 0) << target;
        EXPECT_NE(flags & FD_CLOEXEC, 0) << "descriptor " << fd << " of " << target;
        ++seen;
    }
    // The read, the written, the temporary file and its folder at least.
    EXPECT_GE(seen, 4);
    for (TextFile* file : files) EXPECT_TRUE(close_text_file(file));
}

// ------------------------------------------------- left-over temporaries

TEST_F(WrittenFiles, TemporariesAKilledRunLeftAreRemovedAtTheNextReplacement) {
    // Named like temporary files of out.txt, locked by nobody: left over.
    const Names left_over = {"out.txt.~1a2b0003", "out.txt.~ff"};
    // Temporary files of other names, and names that are none.
    const Names others = {"OUT.TXT.~1a2b0003", "other.txt.~1a2b0003", "out.tx.~12",      "out.txt.~",
                          "out.txt.~1A2B",     "out.txt.~1a2b.bak",   "out.txt.~xyz",    "out.txt~1a2b",
                          "xout.txt.~12"};
    for (const bool old_file : {true, false}) {
        fs::remove_all(c);
        fs::create_directory(c);
        if (old_file) write_bytes(c / "out.txt", OLD);
        for (const std::string& name : left_over) write_bytes(c / name, "half a file");
        for (const std::string& name : others) write_bytes(c / name, "kept");

        TextFile* file = open_text_file("c:\\out.txt", FileMode::replace);
        ASSERT_NE(file, nullptr) << old_file;
        EXPECT_TRUE(write_text(file, "new\n"));
        EXPECT_TRUE(close_text_file(file));
        Names expected = others;
        expected.push_back("out.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries(c), expected) << old_file;
        EXPECT_EQ(read_bytes(c / "out.txt"), "new\r\n");
        for (const std::string& name : others) EXPECT_EQ(read_bytes(c / name), "kept") << name;
    }
}

// Another run's write lock on the target's lock file: the target is being
// written, and no run writes or reads it beside that one.
TEST_F(WrittenFiles, ALockFileLockedIsAnotherRunWriting) {
    write_bytes(c / "out.txt", OLD);
    const fs::path running = c / "out.txt.~4d2000a";
    write_bytes(running, "being written");
    const int other = ::open((c / ".out.txt.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(other, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);

    for (const FileMode mode : {FileMode::replace, FileMode::write, FileMode::read}) {
        EXPECT_EQ(open_text_file("c:\\out.txt", mode), nullptr) << mode_name(mode);
        EXPECT_EQ(last_open_failure(), OpenFailure::busy) << mode_name(mode);
    }
    EXPECT_EQ(entries(c), (Names{"out.txt", "out.txt.~4d2000a"}));
    EXPECT_EQ(read_bytes(c / "out.txt"), OLD);
    EXPECT_EQ(read_bytes(running), "being written");
    // Another file of the folder is free.
    TextFile* beside = open_text_file("c:\\out.tx", FileMode::replace);
    ASSERT_NE(beside, nullptr);
    EXPECT_TRUE(close_text_file(beside));

    // That run is gone: what it left is removed, and this one goes ahead;
    // the lock file stays, for the runs after it.
    ::close(other);
    TextFile* file = open_text_file("c:\\out.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "new\n"));
    EXPECT_TRUE(close_text_file(file));
    EXPECT_EQ(entries(c, true), (Names{".out.tx.lock", ".out.txt.lock", "out.tx", "out.txt"}));
    EXPECT_EQ(read_bytes(c / ".out.txt.lock"), "");
    EXPECT_EQ(read_bytes(c / "out.txt"), "new\r\n");
}

// --------------------------------------------------- a folder renamed

TEST_F(WrittenFiles, AReplacementFollowsItsFolderWhenItIsRenamed) {
    folder("c/sub");
    write_bytes(c / "sub/out.txt", OLD);
    TextFile* file = open_text_file("c:\\sub\\out.txt", FileMode::replace);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "new\nlines\n"));
    fs::rename(c / "sub", c / "sub2");
    // A new folder under the old name is another folder.
    fs::create_directory(c / "sub");
    EXPECT_TRUE(write_text(file, "more\n"));
    EXPECT_TRUE(close_text_file(file));
    EXPECT_EQ(entries(c / "sub2"), Names{"out.txt"});
    EXPECT_EQ(read_bytes(c / "sub2/out.txt"), "new\r\nlines\r\nmore\r\n");
    EXPECT_TRUE(entries(c / "sub").empty());
    EXPECT_TRUE(device_errors().empty());
}

// ------------------------------------------------ past the size limit

TEST_F(WrittenFiles, AReplacementGrownPastTheSizeLimitLeavesTheOldFile) {
    struct Case {
        const char* name;
        int failing_write;
        size_t lines;
        bool writes_succeed;  // the failure comes at the close
    };
    const Case cases[] = {
        {"at the close", 1, 20, true},
        {"after a buffer went out", 2, LINES, true},
        {"during the pass", 2, 2 * LINES, false},
    };
    for (const Case& each : cases) {
        start_over();
        clear_host_call_failures();
        TextFile* file = open_text_file("c:\\out.txt", FileMode::replace);
        ASSERT_NE(file, nullptr) << each.name;
        fail_host_call(HostCall::write, each.failing_write, EFBIG);
        EXPECT_EQ(write_lines(file, each.lines), each.writes_succeed) << each.name;
        EXPECT_FALSE(close_text_file(file)) << each.name;
        EXPECT_EQ(read_bytes(c / "out.txt"), OLD) << each.name;
        EXPECT_EQ(entries(c), Names{"out.txt"}) << each.name;
    }
    // Too large is no device error.
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(WrittenFiles, AFileWrittenInPlaceGrownPastTheSizeLimitKeepsItsWholeLines) {
    struct Case {
        const char* name;
        std::string first;  // written before the long part
        size_t lines;
        std::string long_line;  // then written, unless empty
        int failing_write;
        std::string kept;
    };
    const std::string longer_than_the_buffer = std::string(2 * TEXT_WRITE_BUFFER_SIZE, 'z') + "\n";
    const Case cases[] = {
        // The first buffer of whole lines went out; the second did not.
        {"lines", "", 2 * LINES, "", 2, lines_on_disk(TEXT_WRITE_BUFFER_SIZE / 100)},
        // The line before it went out, then a buffer of it: it is cut off.
        {"a line longer than the buffer", "first\n", 0, longer_than_the_buffer, 3, "first\r\n"},
    };
    for (const Case& each : cases) {
        start_over();
        clear_host_call_failures();
        TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
        ASSERT_NE(file, nullptr) << each.name;
        fail_host_call(HostCall::write, each.failing_write, EFBIG);
        bool written = write_text(file, each.first) && write_lines(file, each.lines);
        if (!each.long_line.empty()) written = written && write_text(file, each.long_line);
        EXPECT_FALSE(written) << each.name;
        EXPECT_TRUE(text_file_error(file)) << each.name;
        EXPECT_FALSE(close_text_file(file)) << each.name;
        const std::string bytes = read_bytes(c / "out.txt");
        EXPECT_TRUE(bytes == each.kept) << each.name << ": " << bytes.size() << " bytes, not " << each.kept.size();
    }
    EXPECT_TRUE(device_errors().empty());
}

}  // namespace
