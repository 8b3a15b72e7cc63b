// The signals whose default action would end the program without a word:
// each ends it in order instead, on the screens and in the batch commands
// alike (the terminal given back, each file closed as its pass's end says,
// status 128 + the signal's number).
#pragma once

#include <signal.h>

#include <array>

struct ShutdownSignal {
    int number;
    const char* name;
};

inline constexpr std::array<ShutdownSignal, 11> SHUTDOWN_SIGNALS{{
    {SIGTERM, "SIGTERM"},
    {SIGHUP, "SIGHUP"},
    {SIGINT, "SIGINT"},
    {SIGQUIT, "SIGQUIT"},
    {SIGUSR1, "SIGUSR1"},
    {SIGUSR2, "SIGUSR2"},
    {SIGALRM, "SIGALRM"},
    {SIGPIPE, "SIGPIPE"},
    {SIGVTALRM, "SIGVTALRM"},
    {SIGPROF, "SIGPROF"},
    {SIGXCPU, "SIGXCPU"},
}};
