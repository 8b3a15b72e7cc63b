// The system-call table as the platform uses it: calls cut short by a
// signal are made again inside the table's calls (close excepted), and the
// kernel's release is asked through it too.
#include <array>
#include <cerrno>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files/os_version.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/host_fifo.h"
#include "platform/files/temp_drives.h"

namespace {

namespace fs = std::filesystem;

class HostCalls : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        c = map('C', "c");
        set_working_directory(c.c_str());
        // Lines end in CR LF on the disk; reading as text has to give "first\nsecond\n".
        write_bytes(c / "in.txt", "first\r\nsecond\r\n");
    }

    fs::path c;
};

// Reads the whole of c:\in.txt; false when any step failed.
bool read_in_file(std::string& text) {
    TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
    if (file == nullptr) return false;
    std::array<char, 64> line{};
    text.clear();
    while (read_text_line(file, line.data(), line.size()) > 0) text += line.data();
    // The loop ends both at the end of the file and on an error, so the error flag tells which it
    // was. It has to be read before the close, after which the file must not be used.
    const bool good = !text_file_error(file);
    // The close stands first so that it runs even when reading failed; the other way round, &&
    // would skip it and leave the file open.
    return close_text_file(file) && good;
}

bool write_out_file() {
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    if (file == nullptr) return false;
    const bool written = write_text(file, "one\ntwo\n");
    // As in read_in_file, the close comes first so that it runs whatever the write returned.
    return close_text_file(file) && written;
}

// Each operation runs twice, first undisturbed to count its calls and then with two interruptions.
// The result must be the same and the count higher by exactly two.
TEST_F(HostCalls, ASignalCuttingACallShortIsRetriedInsideIt) {
    struct Case {
        HostCall call;
        std::function<bool()> operation;
    };
    std::string text;
    const std::vector<Case> cases = {
        {HostCall::open, [&] { return read_in_file(text) && text == "first\nsecond\n"; }},
        {HostCall::read, [&] { return read_in_file(text) && text == "first\nsecond\n"; }},
        {HostCall::write, [&] { return write_out_file() && read_bytes(c / "out.txt") == "one\r\ntwo\r\n"; }},
        {HostCall::open, [&] { return write_out_file() && read_bytes(c / "out.txt") == "one\r\ntwo\r\n"; }},
    };
    for (const Case& each : cases) {
        clear_host_call_failures();
        const auto kind = static_cast<int>(each.call);
        ASSERT_TRUE(each.operation()) << "without a signal, call kind " << kind;
        const long plain = host_call_count(each.call);
        // Removes the first run's output, so that the second run starts from the same state and
        // can't pass on an old file.
        fs::remove(c / "out.txt");

        clear_host_call_failures();
        // Starting with the first call of this kind, two in a row fail with EINTR.
        fail_host_call(each.call, 1, EINTR, 2);
        EXPECT_TRUE(each.operation()) << "call kind " << kind;
        // Two interrupted attempts, then the calls as before.
        EXPECT_EQ(host_call_count(each.call), plain + 2) << "call kind " << kind;
        fs::remove(c / "out.txt");
    }
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(HostCalls, ACloseIsNeverMadeTwice) {
    struct Case {
        int error;
        bool closed;  // what close_text_file reports
        uint16_t device_errors;
    };
    // EINTR: Linux has closed the descriptor already, so it is no failure.
    const Case cases[] = {{EINTR, true, 0}, {EIO, false, 1}};
    for (const Case& each : cases) {
        clear_host_call_failures();
        device_errors().clear();
        TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(write_text(file, "kept\n"));
        // The plan would fail two closes, so a second attempt would show in the count, which must
        // stay at 1.
        fail_host_call(HostCall::close, 1, each.error, 2);
        EXPECT_EQ(close_text_file(file), each.closed) << each.error;
        EXPECT_EQ(host_call_count(HostCall::close), 1) << each.error;
        EXPECT_EQ(device_errors().size(), each.device_errors) << each.error;
        EXPECT_EQ(read_bytes(c / "out.txt"), "kept\r\n") << each.error;
    }
}

TEST_F(HostCalls, CountsStartAgainWithTheFailurePlans) {
    std::string text;
    ASSERT_TRUE(read_in_file(text));
    // The file, and a look for its lock file: none, no run writes it.
    EXPECT_EQ(host_call_count(HostCall::open), 2);
    // How many reads it takes depends on the buffering, so only a minimum is checked. The look for
    // the lock file opens nothing, which is why two opens go with a single close.
    EXPECT_GE(host_call_count(HostCall::read), 1);
    EXPECT_EQ(host_call_count(HostCall::close), 1);
    EXPECT_EQ(host_call_count(HostCall::write), 0);
    clear_host_call_failures();
    for (const HostCall call : {HostCall::open, HostCall::read, HostCall::close}) {
        EXPECT_EQ(host_call_count(call), 0);
    }
}

TEST_F(HostCalls, FifosForTestsAreMadeThroughTheTable) {
    // Without a fourth argument the plan covers one call, so the second create_fifo gets through.
    // The count at the end includes the failed attempt.
    fail_host_call(HostCall::mkfifo, 1, EACCES);
    EXPECT_FALSE(create_fifo((c / "pipe").c_str()));
    EXPECT_FALSE(fs::exists(c / "pipe"));
    EXPECT_TRUE(create_fifo((c / "pipe").c_str()));
    EXPECT_TRUE(fs::is_fifo(c / "pipe"));
    EXPECT_EQ(host_call_count(HostCall::mkfifo), 2);
}

// ------------------------------------------------------------ OS version

TEST(OsVersion, MajorAndMinorOfAKernelRelease) {
    struct Case {
        const char* release;
        int major;
        int minor;
    };
    // The parts are whole numbers and not decimals, so "3.10" has minor 10. Reading stops at the
    // first character that doesn't fit, and a missing part is 0; a release that starts with no
    // digit gives 0 for both.
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1},
        {"5.15.0-91-generic", 5, 15},
        {"3.10.0-1160.el7.x86_64", 3, 10},
        {"10.2", 10, 2},
        {"4", 4, 0},
        {"6.", 6, 0},
        {"", 0, 0},
        {"rc1", 0, 0},
        {nullptr, 0, 0},
    };
    for (const Case& each : cases) {
        const OsVersion version = os_version_of_release(each.release);
        const char* shown = each.release != nullptr ? each.release : "(null)";
        EXPECT_EQ(version.major, each.major) << shown;
        EXPECT_EQ(version.minor, each.minor) << shown;
    }
}

TEST(OsVersion, TheRunningKernelsThroughTheTable) {
    // No fixture runs before this test, so counts and plans from earlier tests are dropped here;
    // the check for exactly one uname needs it.
    clear_host_call_failures();
    std::ifstream proc("/proc/sys/kernel/osrelease");
    std::string release;
    std::getline(proc, release);
    ASSERT_FALSE(release.empty()) << "no /proc/sys/kernel/osrelease";
    const OsVersion expected = os_version_of_release(release.c_str());
    // A major of 0 is also what a failure gives, so without this check two failures could agree
    // and pass.
    ASSERT_GT(expected.major, 0) << release;

    const OsVersion running = os_version();
    EXPECT_EQ(running.major, expected.major);
    EXPECT_EQ(running.minor, expected.minor);
    EXPECT_EQ(host_call_count(HostCall::uname), 1);

    // The 1 counts from this point on: one uname was already made above, and the next one fails.
    fail_host_call(HostCall::uname, 1, EFAULT);
    const OsVersion failed = os_version();
    EXPECT_EQ(failed.major, 0);
    EXPECT_EQ(failed.minor, 0);
    // Keeps the plan and the counts from reaching later tests.
    clear_host_call_failures();
}

}  // namespace
