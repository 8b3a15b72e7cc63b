// The console as a backend sees it: presenting before every blocking key
// read and at most about 30 times a second from the "key ready" test of long
// passes, one poll of the backend per test, and the end a signal asked for.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <deque>
#include <vector>

#include "platform/terminal/console.h"

namespace {

// A backend whose clock the test sets, that counts what it is asked.
class ClockedConsole : public ConsoleBackend {
public:
    bool set_mode(int16_t) override { return true; }
    void present(const uint8_t* cells, const CursorState& cursor) override {
        ++presents;
        last_cells.assign(cells, cells + VIDEO_BUFFER_SIZE);
        last_cursor = cursor;
    }
    bool wait_key(DosKey& key) override {
        presents_before_wait.push_back(presents);
        if (keys.empty()) {
            // Nobody will type: as a signal would, end the wait.
            request_shutdown(SIGTERM);
            return false;
        }
        key = keys.front();
        keys.pop_front();
        return true;
    }
    bool poll_key(DosKey& key) override {
        ++polls;
        if (poll_keys.empty()) return false;
        key = poll_keys.front();
        poll_keys.pop_front();
        return true;
    }
    uint64_t clock_ms() override { return now; }

    uint64_t now = 0;
    long presents = 0;
    long polls = 0;
    std::vector<long> presents_before_wait;
    std::deque<DosKey> keys;
    std::deque<DosKey> poll_keys;  // for the "key ready" tests, in turn
    std::vector<uint8_t> last_cells;
    CursorState last_cursor{};
};

class PlatformConsole : public testing::Test {
protected:
    void SetUp() override {
        reset_console_state();
        install_console_backend(&backend);
    }
    void TearDown() override {
        install_console_backend(nullptr);
        reset_console_state();
    }
    ClockedConsole backend;
};

TEST_F(PlatformConsole, KeyReadyPresentsOnlyOnce33MillisecondsHavePassed) {
    struct Step {
        uint64_t now;
        bool presents;
    };
    // Installing counts as a presentation at time 0.
    const Step steps[] = {
        {0, false}, {1, false}, {32, false}, {33, true}, {34, false}, {65, false},
        {66, true}, {66, false}, {1000, true}, {1032, false}, {1033, true},
    };
    long calls = 0;
    for (const Step& step : steps) {
        backend.now = step.now;
        const long before = backend.presents;
        EXPECT_FALSE(key_ready());
        ++calls;
        EXPECT_EQ(backend.presents - before, step.presents ? 1 : 0) << "at " << step.now << " ms";
        // The backend is asked once per test, presented or not.
        EXPECT_EQ(backend.polls, calls) << "at " << step.now << " ms";
    }
}

TEST_F(PlatformConsole, ReadRawKeyAlwaysPresentsBeforeItBlocks) {
    backend.keys = {DosKey{'a', 0}, DosKey{0, 72}, DosKey{'b', 0}};
    backend.now = 10;
    key_ready();
    ASSERT_EQ(backend.presents, 0);

    // Without any time passing: each blocking read presents first.
    EXPECT_EQ(read_raw_key(), 'a');
    EXPECT_EQ(backend.presents_before_wait, std::vector<long>{1});
    // An extended key's scan code is no second wait.
    EXPECT_EQ(read_raw_key(), 0);
    EXPECT_EQ(read_raw_key(), 72);
    EXPECT_EQ(read_raw_key(), 'b');
    EXPECT_EQ(backend.presents_before_wait, (std::vector<long>{1, 2, 3}));

    // A read's presentation starts the interval again.
    backend.now = 40;
    key_ready();
    EXPECT_EQ(backend.presents, 3);
    backend.now = 43;
    key_ready();
    EXPECT_EQ(backend.presents, 4);
}

TEST_F(PlatformConsole, APresentationCarriesTheBufferAndTheCursor) {
    uint8_t* cells = video_memory(COLOR_VIDEO_SEGMENT);
    cells[0] = 'X';
    cells[1] = 0x1E;
    cells[VIDEO_BUFFER_SIZE - 2] = 0xDA;
    set_text_position(25, 80);
    set_cursor_shape(6, 7);
    present_screen();
    ASSERT_EQ(backend.last_cells.size(), static_cast<size_t>(VIDEO_BUFFER_SIZE));
    EXPECT_EQ(std::memcmp(backend.last_cells.data(), cells, VIDEO_BUFFER_SIZE), 0);
    EXPECT_TRUE(backend.last_cursor.visible);
    EXPECT_EQ(backend.last_cursor.row, 25);
    EXPECT_EQ(backend.last_cursor.col, 80);
    EXPECT_EQ(backend.last_cursor.start_line, 6);
    EXPECT_EQ(backend.last_cursor.end_line, 7);
    set_cursor_shape(0x20, 0);
    present_screen();
    EXPECT_FALSE(backend.last_cursor.visible);
}

TEST_F(PlatformConsole, AnEndAskedForLeavesTheKeyReadsAndTheKeyTest) {
    request_shutdown(SIGHUP);
    EXPECT_THROW(key_ready(), ProgramShutdown);
    EXPECT_THROW(read_raw_key(), ProgramShutdown);
    EXPECT_TRUE(backend.presents_before_wait.empty());

    // A signal during the wait: the wait ends without a key.
    reset_console_state();
    EXPECT_THROW(read_raw_key(), ProgramShutdown);
    EXPECT_EQ(backend.presents_before_wait.size(), 1u);
    EXPECT_EQ(shutdown_signal(), SIGTERM);
}

int hook_calls = 0;
void count_hook_call() { ++hook_calls; }

// A test begins with a reset and leaves with one: what a reset misses (a
// half-read key, a hook) would act in the next test, and a backend it took
// away would leave the key reads without one.
TEST_F(PlatformConsole, AResetGivesTheStateAtStartAndKeepsTheBackend) {
    set_text_position(12, 40);
    set_text_color(14);
    set_back_color(1);
    set_cursor_shape(0x20, 0);
    clear_screen();
    video_memory(COLOR_VIDEO_SEGMENT)[0] = 'X';
    hook_calls = 0;
    set_present_hook(count_hook_call);
    // Half of an extended key read: its scan code waits for the next read.
    backend.keys = {DosKey{0, 72}, DosKey{'b', 0}};
    ASSERT_EQ(read_raw_key(), 0);

    reset_console_state();
    EXPECT_EQ(installed_console_backend(), &backend);
    EXPECT_EQ(read_raw_key(), 'b');
    EXPECT_EQ(hook_calls, 1);
    const uint8_t* cells = video_memory(MONO_VIDEO_SEGMENT);
    for (int i = 0; i < VIDEO_BUFFER_SIZE; i += 2) {
        ASSERT_EQ(cells[i], ' ') << "cell " << i / 2;
        ASSERT_EQ(cells[i + 1], 0x07) << "cell " << i / 2;
    }
    EXPECT_EQ(get_text_position().row, 1);
    EXPECT_EQ(get_text_position().col, 1);
    EXPECT_EQ(get_text_color(), 7);
    EXPECT_EQ(get_back_color(), 0);
    int16_t start = 0;
    int16_t end = 0;
    get_cursor_shape(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 7);
    EXPECT_TRUE(backend.last_cursor.visible);

    // A key the "key ready" test saw is gone too.
    backend.poll_keys = {DosKey{'q', 0}};
    ASSERT_TRUE(key_ready());
    reset_console_state();
    EXPECT_FALSE(key_ready());
    backend.keys = {DosKey{'c', 0}};
    EXPECT_EQ(read_raw_key(), 'c');
    EXPECT_EQ(hook_calls, 1);
}

}  // namespace
