// The key test of long passes in the terminal backend: the terminal looked
// at no more than every few milliseconds, the clock read only on every Nth
// question.
#include <gtest/gtest.h>

#include "platform/terminal/key_polling.h"

namespace {

uint64_t fake_now = 0;
long clock_reads = 0;

uint64_t fake_clock() {
    ++clock_reads;
    return fake_now;
}

class KeyPollingTest : public testing::Test {
protected:
    void SetUp() override {
        fake_now = 1000;
        clock_reads = 0;
    }
    KeyPolling polling;
};

TEST_F(KeyPollingTest, TheClockIsReadOnlyOnEveryNthQuestion) {
    const long questions = 100 * CLOCK_READ_EVERY;
    for (long i = 0; i < questions; ++i) {
        key_poll_due(polling, fake_clock);
        ++fake_now;
    }
    EXPECT_EQ(clock_reads, 100);
}

TEST_F(KeyPollingTest, TheTerminalIsLookedAtOncePerInterval) {
    // A question per millisecond, and the clock read on every question.
    long polls = 0;
    for (int ms = 0; ms < 100; ++ms) {
        for (uint32_t i = 0; i < CLOCK_READ_EVERY; ++i) {
            if (key_poll_due(polling, fake_clock)) ++polls;
        }
        ++fake_now;
    }
    EXPECT_EQ(polls, static_cast<long>(100 / KEY_POLL_INTERVAL_MS));
}

TEST_F(KeyPollingTest, TheFirstQuestionLooksAndAWaitReadsTheClockAgain) {
    EXPECT_TRUE(key_poll_due(polling, fake_clock));
    EXPECT_FALSE(key_poll_due(polling, fake_clock));
    EXPECT_EQ(clock_reads, 1);
    // A long blocking wait: the next question sees the time at once.
    fake_now += 60000;
    restart_key_polling(polling);
    EXPECT_EQ(polling_clock(polling, fake_clock), fake_now);
    EXPECT_EQ(clock_reads, 2);
    EXPECT_TRUE(key_poll_due(polling, fake_clock));
    EXPECT_EQ(clock_reads, 2);
}

}  // namespace
