// Device errors and the critical-error handler, failed writes and what they
// leave on disk, free space.
#include <array>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// Each test follows one pattern: arrange a failure through a planned host call or a drive
// override, run the file operation on a DOS-style path, then check three results separately: what
// the operation returned, what device_errors() recorded, and which bytes the host file holds. The
// bytes are read through the host path and not through the text layer, so CR LF and cut-off lines
// show up as they are on disk.
class DiskErrors : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        c = map('C', "c");
        // Makes C the current drive, which the free-space query with letter 0 relies on.
        set_working_directory(c.c_str());
    }

    // Writes lines of 101 bytes on disk (99 characters and CR LF) until a
    // write fails or count lines are written; the lines written.
    static int write_lines(TextFile* file, int count) {
        // The string is 100 characters long; its "\n" becomes CR LF on the way out, which gives
        // the 101 bytes on disk that the size sums in the tests use.
        const std::string line = std::string(99, 'r') + "\n";
        for (int i = 0; i < count; ++i) {
            // The refused line is not counted. A result equal to count still does not prove that
            // the bytes are on disk, since lines may wait in the buffer until the close.
            if (!write_text(file, line)) return i;
        }
        return count;
    }

    // True when bytes is nothing but whole lines as write_lines makes them.
    static bool whole_lines(const std::string& bytes) {
        const std::string line = std::string(99, 'r') + "\r\n";
        // Empty input passes: 0 % 101 is 0 and the loop does not run. Tests therefore check the
        // size as well wherever an empty file would be wrong.
        if (bytes.size() % line.size() != 0) return false;
        for (size_t at = 0; at < bytes.size(); at += line.size()) {
            if (bytes.compare(at, line.size(), line) != 0) return false;
        }
        return true;
    }

    // Host folder behind drive C. The loops over a table name their case c too, so inside them the
    // folder has to be written this->c.
    fs::path c;
};

using Codes = std::vector<uint16_t>;

// Each row runs one operation that must fail and compares the complete list of recorded codes, so
// a missing report, a wrong code and a second report for the same failure all show. The last three
// rows expect an empty list: the operation fails without a device error.
TEST_F(DiskErrors, DeviceErrorsReachTheHandlerAndTheOperationFails) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<bool()> operation;  // true when it succeeded
        Codes codes;
    };
    const auto create = [](const char* path) {
        return [path] {
            TextFile* file = open_text_file(path, FileMode::write);
            // The close comes first in the condition so that it runs in every case and its own
            // failure counts, as the row with EIO at close needs. The null test then makes a
            // failed open count as a failure whatever the close returned.
            return close_text_file(file) && file != nullptr;
        };
    };
    const auto open_for_reading = [](const char* path) {
        return [path] {
            TextFile* file = open_text_file(path, FileMode::read);
            return close_text_file(file) && file != nullptr;
        };
    };
    const auto free_space = [](char letter) {
        return [letter] {
            DiskFree free{};
            return disk_free_space(letter, free);
        };
    };
    const auto size_of = [](const char* path) {
        return [path] {
            uint64_t size = 0;
            return file_size(path, size);
        };
    };
    const auto nothing = [] {};
    const auto gone_e = [this] { set_drive_folder('E', (root / "gone").c_str(), false); };
    const auto read_only_c = [] { set_drive_read_only('C', true); };
    // A last argument of -1 to fail_host_call makes every call from the nth on fail, so the row
    // with EROFS on open refuses every attempt to open and not just the first.
    const std::vector<Case> cases = {
        {"unmapped create", nothing, create("q:\\out.txt"), {DEVICE_UNKNOWN_UNIT}},
        {"unmapped read", nothing, open_for_reading("q:\\in.txt"), {DEVICE_UNKNOWN_UNIT}},
        {"unmapped free space", nothing, free_space('Q'), {DEVICE_UNKNOWN_UNIT}},
        {"unmapped size", nothing, size_of("q:\\in.txt"), {DEVICE_UNKNOWN_UNIT}},
        {"missing folder create", gone_e, create("e:\\out.txt"), {DEVICE_NOT_READY}},
        {"missing folder free space", gone_e, free_space('E'), {DEVICE_NOT_READY}},
        {"missing folder same file", gone_e, [] { return same_file("e:\\a", "e:\\b"); }, {DEVICE_NOT_READY}},
        {"read-only create", read_only_c, create("c:\\out.txt"), {DEVICE_WRITE_PROTECTED}},
        {"read-only free space", read_only_c, free_space('C'), {DEVICE_WRITE_PROTECTED}},
        {"EROFS on open", [] { fail_host_call(HostCall::open, 1, EROFS, -1); }, create("c:\\out.txt"),
         {DEVICE_WRITE_PROTECTED}},
        {"EROFS from statvfs", [] { fail_host_call(HostCall::statvfs, 1, EROFS); }, free_space('C'),
         {DEVICE_WRITE_PROTECTED}},
        {"EIO on open", [] { fail_host_call(HostCall::open, 1, EIO); }, open_for_reading("c:\\in.txt"),
         {DEVICE_GENERAL_FAILURE}},
        {"EIO looking at the drive", [] { fail_host_call(HostCall::stat, 1, EIO); }, create("c:\\out.txt"),
         {DEVICE_GENERAL_FAILURE}},
        {"EIO looking for a name", [] { fail_host_call(HostCall::readdir, 1, EIO); }, create("c:\\NEW.TXT"),
         {DEVICE_GENERAL_FAILURE}},
        {"EIO from statvfs", [] { fail_host_call(HostCall::statvfs, 1, EIO); }, free_space('C'),
         {DEVICE_GENERAL_FAILURE}},
        {"EIO at close", [] { fail_host_call(HostCall::close, 1, EIO); }, create("c:\\out.txt"),
         {DEVICE_GENERAL_FAILURE}},
        // Ordinary failures: no handler.
        {"not found", nothing, open_for_reading("c:\\none.txt"), {}},
        {"access denied", [] { fail_host_call(HostCall::open, 1, EACCES); }, open_for_reading("c:\\in.txt"), {}},
        {"no such folder", nothing, create("c:\\none\\out.txt"), {}},
    };
    for (const Case& c : cases) {
        // Written before arrange, while no failure of this row is in force. Rows that open in.txt
        // must fail because of the planned error and not because the file is absent.
        write_bytes(this->c / "in.txt", "in\n");
        device_errors().clear();
        c.arrange();
        EXPECT_FALSE(c.operation()) << c.name;
        EXPECT_EQ(device_errors(), c.codes) << c.name;
        // A planned failure or a read-only drive left in force would spill into the next row, and
        // the write of in.txt there comes before its own arrange.
        clear_host_call_failures();
        clear_drive_overrides();
        set_drive_folder('E', nullptr, false);
    }
    // Reading from a read-only drive is fine.
    set_drive_read_only('C', true);
    device_errors().clear();
    // The first call builds the operation and the second pair of parentheses runs it. in.txt is
    // still there from the last round of the loop.
    EXPECT_TRUE(open_for_reading("c:\\in.txt")());
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(DiskErrors, DiskFullOnTheThirdWrite) {
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    fail_host_call(HostCall::write, 3, ENOSPC);
    // Three buffers' worth of lines and 100 more. A block holds at most TEXT_WRITE_BUFFER_SIZE /
    // 101 lines, so three blocks cannot take them all and the third write has to come inside the
    // loop, not at the close.
    const int enough = static_cast<int>(3 * TEXT_WRITE_BUFFER_SIZE / 101) + 100;
    const int written = write_lines(file, enough);
    EXPECT_LT(written, enough);
    EXPECT_TRUE(text_file_error(file));
    // The error sticks to the file: later text and formatted writes are refused too, and the close
    // reports failure again.
    EXPECT_FALSE(write_text(file, "more\n"));
    EXPECT_FALSE(write_format(file, "%d\n", 1));
    EXPECT_FALSE(close_text_file(file));
    // Two blocks of whole lines went out; the third write found no room.
    const std::string bytes = read_bytes(c / "out.txt");
    EXPECT_TRUE(whole_lines(bytes)) << bytes.size();
    // One block is at most a buffer long, so more than that proves the second block arrived, and
    // the upper bound shows that nothing of the third was kept.
    EXPECT_GT(bytes.size(), TEXT_WRITE_BUFFER_SIZE);
    EXPECT_LE(bytes.size(), 2 * TEXT_WRITE_BUFFER_SIZE);
    EXPECT_TRUE(device_errors().empty());  // disk full is no device error
}

TEST_F(DiskErrors, AnIoErrorOnWriteIsAGeneralFailure) {
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    fail_host_call(HostCall::write, 1, EIO);
    EXPECT_TRUE(write_text(file, "one line\n"));  // still in the buffer
    // The close has to write out what is buffered, so the planned failure of the first write
    // strikes here.
    EXPECT_FALSE(close_text_file(file));
    EXPECT_EQ(read_bytes(c / "out.txt"), "");
    EXPECT_EQ(device_errors(), Codes{DEVICE_GENERAL_FAILURE});
}

TEST_F(DiskErrors, AnErrorAtCloseIsReported) {
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "a\nb\n"));
    // Planned only now, so that the count starts after the open and the next close is the one that
    // fails. The buffered text is written before that close, which is why the content below is
    // complete although the result is false.
    fail_host_call(HostCall::close, 1, EIO);
    EXPECT_FALSE(close_text_file(file));
    EXPECT_EQ(read_bytes(c / "out.txt"), "a\r\nb\r\n");
    EXPECT_EQ(device_errors(), Codes{DEVICE_GENERAL_FAILURE});
}

TEST_F(DiskErrors, AShortWriteIsCutBackToTheLastWholeLine) {
    set_drive_free_space('C', 150000);
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    // More than a buffer holds, so that the short write comes during the pass.
    write_lines(file, static_cast<int>(TEXT_WRITE_BUFFER_SIZE / 101) + 5000);
    // Asked before the close, which shows that the short write was noticed while lines were still
    // being added.
    EXPECT_TRUE(text_file_error(file));
    EXPECT_FALSE(close_text_file(file));
    // 150000 bytes fitted; 1485 whole lines of 101 bytes are 149985 of them.
    const std::string bytes = read_bytes(c / "out.txt");
    EXPECT_EQ(bytes.size(), 149985u);
    EXPECT_TRUE(whole_lines(bytes));
    // The cut-off part of a line is free again.
    DiskFree free{};
    ASSERT_TRUE(disk_free_space('C', free));
    // 150000 - 149985 = 15. Had the 15 bytes of the cut line stayed charged to the drive, this
    // would be 0.
    EXPECT_EQ(free_bytes_of(free), 15u);
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(DiskErrors, AFailureAtCloseStillLeavesWholeLines) {
    set_drive_free_space('C', 1000);
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(write_lines(file, 12), 12);  // 1212 bytes: more than fits, all in the buffer
    EXPECT_FALSE(close_text_file(file));
    const std::string bytes = read_bytes(c / "out.txt");
    // 1000 / 101 is 9 with 91 left over: nine whole lines make 909 bytes, and the 91-byte start of
    // the tenth is cut off.
    EXPECT_EQ(bytes.size(), 909u);
    EXPECT_TRUE(whole_lines(bytes));
}

// A failed write fails the file where it comes, during the pass or at the
// close, and the file keeps whole lines only.
TEST_F(DiskErrors, AFailedWriteIsFoundAtOnceOrAtTheClose) {
    const int lines_per_buffer = static_cast<int>(TEXT_WRITE_BUFFER_SIZE / 101);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int lines;
        bool all_written;   // every write_text succeeded: the failure came at the close
        size_t bytes_kept;  // whole lines only
        Codes codes;
    };
    // The line counts decide where the failure shows. 3 * lines_per_buffer lines need a second
    // write during the pass, and the first block of lines_per_buffer * 101 bytes stays. Half a
    // buffer is not written before the close, so every line is accepted and none is kept. One and
    // a half buffers force just one write during the pass, the one that is cut short.
    const Case cases[] = {
        {"disk full on the second write: found at once", [] { fail_host_call(HostCall::write, 2, ENOSPC); },
         3 * lines_per_buffer, false, static_cast<size_t>(lines_per_buffer) * 101, {}},
        {"I/O error on the first write: found at the close", [] { fail_host_call(HostCall::write, 1, EIO); },
         lines_per_buffer / 2, true, 0, {DEVICE_GENERAL_FAILURE}},
        {"a short write", [] { set_drive_free_space('C', 150000); }, 3 * lines_per_buffer / 2, false, 149985, {}},
    };
    for (const Case& c : cases) {
        // Opening to write empties out.txt, so bytes kept from the previous row do not count in
        // this one.
        TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
        ASSERT_NE(file, nullptr) << c.name;
        device_errors().clear();
        // Comes after the open, so that the planned write numbers and the fixed free space apply
        // to the writing alone.
        c.arrange();
        const int written = write_lines(file, c.lines);
        EXPECT_EQ(written == c.lines, c.all_written) << c.name;
        EXPECT_EQ(text_file_error(file), !c.all_written) << c.name;
        // Until the failure comes, the file takes more.
        EXPECT_EQ(write_text(file, "more\n"), c.all_written) << c.name;
        EXPECT_FALSE(close_text_file(file)) << c.name;
        const std::string bytes = read_bytes(this->c / "out.txt");
        EXPECT_EQ(bytes.size(), c.bytes_kept) << c.name;
        // In the row that fails at the close, "more" was accepted as well. It is lost with the
        // rest of the buffer, so the file is empty and still passes.
        EXPECT_TRUE(whole_lines(bytes)) << c.name;
        EXPECT_EQ(device_errors(), c.codes) << c.name;
        clear_host_call_failures();
        clear_drive_overrides();
    }
    // The cut-off part of the short write's line is free again.
    set_drive_free_space('C', 150000);
    // A second file, while out.txt still holds 149985 bytes from the last row. The fixed figure
    // counts only what is written after it was set, so those bytes do not lower it.
    TextFile* file = open_text_file("c:\\short.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    write_lines(file, 3 * lines_per_buffer / 2);
    EXPECT_FALSE(close_text_file(file));
    DiskFree free{};
    ASSERT_TRUE(disk_free_space('C', free));
    EXPECT_EQ(free_bytes_of(free), 15u);
}

// The lines a pass takes as views.
TEST_F(DiskErrors, AReadErrorFailsTheViewsUntilARewind) {
    std::string bytes;
    // The numbers take 488890 digits and the rest 7 bytes a line, 1188890 bytes together. Each
    // line carries its own number, so a skipped or repeated line is caught in the loop below.
    for (int i = 0; i < 100000; ++i) bytes += std::to_string(i) + ",name\r\n";
    write_bytes(c / "in.txt", bytes);
    TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
    ASSERT_NE(file, nullptr);
    device_errors().clear();
    // The first read fills the buffer; the second, for the rest, fails.
    fail_host_call(HostCall::read, 2, EIO);
    int lines = 0;
    std::string_view line;
    // An empty view ends the loop at the end of the file and on an error alike; only
    // text_file_error tells them apart. The longest line, "99999,name\n", has 11 characters, so
    // the limit of 100 splits none.
    while (!(line = read_text_line_view(file, 100)).empty()) {
        ASSERT_EQ(line, std::to_string(lines) + ",name\n");
        ++lines;
    }
    // Lifted before the rewind, so that the second pass depends only on whether the rewind clears
    // the file's error and starts again at the first line.
    clear_host_call_failures();
    EXPECT_TRUE(text_file_error(file));
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 100000);
    EXPECT_EQ(device_errors(), Codes{DEVICE_GENERAL_FAILURE});
    ASSERT_TRUE(rewind_text_file(file));
    EXPECT_FALSE(text_file_error(file));
    lines = 0;
    while (!read_text_line_view(file, 100).empty()) ++lines;
    EXPECT_EQ(lines, 100000);
    EXPECT_TRUE(close_text_file(file));
}

// -------------------------------------------------------------- free space

TEST_F(DiskErrors, FixedFreeSpaceCountsDownAndComesBackWithAReplacedFile) {
    // Set with a small letter and queried with a capital: the case of a drive letter makes no
    // difference.
    set_drive_free_space('c', 1000);
    const auto free_now = [] {
        DiskFree free{};
        EXPECT_TRUE(disk_free_space('C', free));
        return free_bytes_of(free);
    };
    EXPECT_EQ(free_now(), 1000u);
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, std::string(298, 'x') + "\n"));
    EXPECT_TRUE(close_text_file(file));
    // 298 characters and CR LF are 300 bytes, and 1000 - 300 = 700.
    EXPECT_EQ(free_now(), 700u);

    // Emptying the file for a new pass gives its bytes back.
    file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(free_now(), 1000u);
    EXPECT_TRUE(write_text(file, std::string(999, 'y') + "\n"));
    EXPECT_FALSE(close_text_file(file));  // 1001 bytes do not fit
    // The single line does not fit whole, so cutting back to the last whole line leaves nothing,
    // and all 1000 bytes are free again.
    EXPECT_EQ(read_bytes(c / "out.txt"), "");
    EXPECT_EQ(free_now(), 1000u);
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(DiskErrors, FreeSpaceAboveFourGigabytesDoesNotWrap) {
    // 5368709243 bytes. Kept in 32 bits it would wrap to 1073741947, and the odd 123 would be lost
    // if the figure were rounded down to sectors of 512 bytes.
    const uint64_t five_gib = 5ull * 1024 * 1024 * 1024 + 123;
    set_drive_free_space('C', five_gib);
    DiskFree free{};
    ASSERT_TRUE(disk_free_space('C', free));
    EXPECT_EQ(free_bytes_of(free), five_gib);
    EXPECT_EQ(free_bytes_of(DiskFree{3000000000ull, 8, 512}), 12288000000000ull);
    // 2^40 * 2^30 is 2^70, beyond 64 bits, so the result stops at the largest value.
    EXPECT_EQ(free_bytes_of(DiskFree{1ull << 40, 1, 1ull << 30}), UINT64_MAX);  // held, not wrapped
    EXPECT_EQ(free_bytes_of(DiskFree{0, 0, 0}), 0u);
}

TEST_F(DiskErrors, RealFreeSpaceOfTheDrivesFolder) {
    // Drops any fixed figure, so that the numbers come from the host's file system.
    clear_drive_overrides();
    DiskFree free{};
    ASSERT_TRUE(disk_free_space('C', free));
    EXPECT_EQ(free.sectors_per_cluster, 1u);
    EXPECT_GT(free.bytes_per_sector, 0u);
    EXPECT_EQ(free_bytes_of(free), free.free_clusters * free.bytes_per_sector);
    // The current drive when no letter is given.
    DiskFree current{};
    ASSERT_TRUE(disk_free_space(0, current));
    // Only the sector size is compared: the free amount of a real disk can change between the two
    // queries.
    EXPECT_EQ(current.bytes_per_sector, free.bytes_per_sector);
}

// ------------------------------------------------------- planned failures

TEST_F(DiskErrors, PlannedFailuresCountCallsOfTheirKind) {
    write_bytes(c / "in.txt", "in\n");
    const auto opens = [] {
        TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
        const bool opened = file != nullptr;
        // Called after a failed open too, with a null file, so the result is taken from the
        // pointer beforehand.
        close_text_file(file);
        return opened;
    };
    struct Case {
        int nth;
        int times;
        std::vector<bool> opened;
    };
    // nth is the first call to fail and times is how many fail from there: {2, 2} hits calls 2 and
    // 3, -1 goes on without end, and 0 fails none.
    const Case cases[] = {
        {1, 1, {false, true, true, true, true}},
        {2, 2, {true, false, false, true, true}},
        {3, -1, {true, true, false, false, false}},
        {1, 0, {true, true, true, true, true}},
    };
    // Each open to read looks at the file once (fstat), whatever else it does.
    for (const Case& c : cases) {
        fail_host_call(HostCall::fstat, c.nth, EACCES, c.times);
        std::vector<bool> opened;
        for (int i = 0; i < 5; ++i) opened.push_back(opens());
        EXPECT_EQ(opened, c.opened) << c.nth << " " << c.times;
        // Without this the row with -1 would go on failing; the open that follows shows that
        // clearing ends even an endless plan.
        clear_host_call_failures();
        EXPECT_TRUE(opens());
    }
}

}  // namespace
