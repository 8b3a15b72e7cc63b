// The headless console's own promises: a script that runs out throws, and a
// script not used up by the end is reported, naming what was left.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen/widgets.h"
#include "support/headless.h"

namespace {

// Runs scripted keys through a console and checks both what reading gives back and what is
// reported when a console with an unfinished script is destroyed. The Leftover fixture routes
// those reports through note() into this vector, which its tests compare once the console is gone.
// The vector outlives each test, so it has to be emptied before the next one.
std::vector<std::string> reports;

void note(const std::string& message) { reports.push_back(message); }

// Takes the reports of the consoles a test ends in place of the test
// binary's reporter, which would fail the test.
class Leftover : public ::testing::Test {
protected:
    void SetUp() override {
        reports.clear();
        // Keeps the reporter that was installed before, so TearDown can put it back; otherwise
        // leftovers in later tests would land in the vector and fail nothing.
        before = set_leftover_reporter(note);
    }
    void TearDown() override { set_leftover_reporter(before); }
    LeftoverReporter before = nullptr;
};

DosKey read(HeadlessConsole& console) {
    DosKey key{};
    EXPECT_TRUE(console.wait_key(key));
    return key;
}

}  // namespace

TEST(HeadlessConsole, AScriptThatRunsOutThrows) {
    HeadlessConsole console;
    console.key('a');
    EXPECT_EQ(read(console).ch, 'a');
    DosKey key{};
    EXPECT_THROW(console.wait_key(key), ScriptExhausted);
}

TEST_F(Leftover, AScriptUsedUpIsNotReported) {
    {
        // The inner block destroys the console before the vector is checked, because the report is
        // made at its end.
        HeadlessConsole console;
        bool ran = false;
        console.key(KEY_ENTER);
        console.then([&] { ran = true; });
        console.key(KEY_UP);
        console.key_at_poll(1, 'x');
        EXPECT_EQ(read(console).ch, KEY_ENTER);
        // Special keys are negative in a script and come back as a positive scan code.
        EXPECT_EQ(read(console).scan, -KEY_UP);
        EXPECT_TRUE(ran);
        DosKey key{};
        EXPECT_TRUE(console.poll_key(key));
        EXPECT_TRUE(console.used_up());
    }
    EXPECT_EQ(reports, std::vector<std::string>{});
}

TEST_F(Leftover, KeysActionsAndPollKeysLeftAreNamed) {
    {
        HeadlessConsole console;
        console.type("ab");
        console.then([] {});
        console.keys({KEY_ENTER, KEY_F1});
        console.key_at_poll(3, KEY_ESC);
        EXPECT_EQ(read(console).ch, 'a');
        // Reading 'a' leaves 'b', ENTER and F1. The action stands behind 'b', so it has not run
        // yet.
        EXPECT_EQ(console.keys_left(), 3);
        EXPECT_EQ(console.actions_left(), 1);
        EXPECT_EQ(console.poll_keys_left(), 1);
    }
    EXPECT_EQ(reports, std::vector<std::string>{
                           "the key script was not used up: 3 keys, 1 then() action and 1 key_at_poll key left after "
                           "1 key read; next in the script: 98 'b', then(), 13 ENTER, -59 F1; waiting for a key-ready "
                           "test (0 were made): 27 ESC at poll 3"});
}

TEST_F(Leftover, OnlyTheFirstStepsAreListed) {
    {
        HeadlessConsole console;
        // Ten steps are left: eight are listed and the rest become "2 more".
        console.type("0123456789");
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              "the key script was not used up: 10 keys, 0 then() actions and 0 key_at_poll keys left after 0 keys "
              "read; next in the script: 48 '0', 49 '1', 50 '2', 51 '3', 52 '4', 53 '5', 54 '6', 55 '7', ... (2 more)");
}

TEST_F(Leftover, AConsoleOfAHeadlessPlatformReportsAtItsEnd) {
    // The optional lets reset() end the platform mid-test, so the vector can be checked before and
    // after.
    std::optional<Headless> h(std::in_place);
    h->console.key(KEY_ESC);
    EXPECT_EQ(reports, std::vector<std::string>{});
    h.reset();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("1 key, 0 then() actions"), std::string::npos) << reports[0];
}

TEST_F(Leftover, AnExceptionOnItsWayOutIsNotReportedOver) {
    try {
        HeadlessConsole console;
        console.key(KEY_ESC);
        // Unwinding destroys the console with ESC still unread.
        throw std::runtime_error("the walk failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(reports, std::vector<std::string>{});
}
