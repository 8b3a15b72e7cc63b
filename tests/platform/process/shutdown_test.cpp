// The end a signal asks for: the first signal kept, and the handlers a run
// without the terminal installs.
#include "platform/process/shutdown.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

TEST(Shutdown, TheFirstSignalThatAskedForTheEndIsKept) {
    struct Case {
        const char* name;
        std::vector<int> requests;
        int signal;
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"without a signal", {0}, 0},
        {"SIGTERM", {SIGTERM}, SIGTERM},
        {"SIGHUP", {SIGHUP}, SIGHUP},
        {"Ctrl-C", {SIGINT}, SIGINT},
        {"the first of two", {SIGINT, SIGHUP}, SIGINT},
        {"a signal after a plain request", {0, SIGTERM}, SIGTERM},
    };
    for (const Case& each : cases) {
        reset_shutdown_request();
        for (const int number : each.requests) request_shutdown(number);
        EXPECT_EQ(shutdown_requested(), !each.requests.empty()) << each.name;
        EXPECT_EQ(shutdown_signal(), each.signal) << each.name;
    }
    reset_shutdown_request();
    EXPECT_FALSE(shutdown_requested());
    EXPECT_EQ(shutdown_signal(), 0);
}

// What the batch commands install: every signal that would end the
// program by its default asks for the end in order, under its own name, and
// a write past a file-size limit is only a failed write.
TEST(Shutdown, TheQuietHandlersEndInOrderOnEverySignalThatWouldEndThem) {
    struct Kept {
        int number;
        struct sigaction action;
    };
    const struct {
        int number;
        const char* name;
    } signals[] = {{SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"},     {SIGTERM, "SIGTERM"},
                   {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"},     {SIGPIPE, "SIGPIPE"},
                   {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, nullptr}};
    std::vector<Kept> kept;
    for (const auto& each : signals) {
        Kept k{each.number, {}};
        sigaction(each.number, nullptr, &k.action);
        kept.push_back(k);
    }
    install_quiet_signal_handlers();
    for (const auto& each : signals) {
        reset_shutdown_request();
        raise(each.number);
        if (each.name == nullptr) {
            EXPECT_FALSE(shutdown_requested()) << each.number;
            continue;
        }
        EXPECT_TRUE(shutdown_requested()) << each.name;
        EXPECT_EQ(shutdown_signal(), each.number) << each.name;
        EXPECT_EQ(std::string(shutdown_signal_name()), each.name);
    }
    for (const Kept& k : kept) sigaction(k.number, &k.action, nullptr);
    reset_shutdown_request();
}

TEST(Shutdown, AnEndAskedForIsThrownAtThePassesLookAndAPlannedOneAtItsLook) {
    reset_shutdown_request();
    EXPECT_NO_THROW(end_if_shutdown_requested());
    request_shutdown(SIGTERM);
    EXPECT_THROW(end_if_shutdown_requested(), ProgramShutdown);
    reset_shutdown_request();
    EXPECT_NO_THROW(end_if_shutdown_requested());

    plan_shutdown_at_look(3, SIGHUP);
    EXPECT_NO_THROW(end_if_shutdown_requested());
    EXPECT_NO_THROW(end_if_shutdown_requested());
    EXPECT_FALSE(shutdown_requested());
    EXPECT_THROW(end_if_shutdown_requested(), ProgramShutdown);
    EXPECT_EQ(shutdown_signal(), SIGHUP);
    // A reset forgets a plan not yet come.
    reset_shutdown_request();
    plan_shutdown_at_look(2, SIGTERM);
    reset_shutdown_request();
    for (int look = 0; look < 3; ++look) EXPECT_NO_THROW(end_if_shutdown_requested());
    EXPECT_FALSE(shutdown_requested());
}

}  // namespace
