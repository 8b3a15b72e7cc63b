#include "platform/process/shutdown.h"

#include <csignal>

#include "platform/process/shutdown_signals.h"

namespace {

// Global: a signal handler writes them, and a handler can reach only plain
// volatile flags of this type.
volatile std::sig_atomic_t shutdown_flag = 0;
volatile std::sig_atomic_t shutdown_signal_number = 0;

// A test's planned signal: looks left before it comes (0: none planned).
long looks_before_planned_signal = 0;
int planned_signal = 0;

extern "C" void on_quiet_shutdown_signal(int number) { request_shutdown(number); }

}  // namespace

void request_shutdown(int signal_number) {
    if (signal_number != 0 && shutdown_signal_number == 0) shutdown_signal_number = signal_number;
    shutdown_flag = 1;
}

bool shutdown_requested() { return shutdown_flag != 0; }

bool look_for_shutdown() {
    if (looks_before_planned_signal > 0 && --looks_before_planned_signal == 0) request_shutdown(planned_signal);
    return shutdown_flag != 0;
}

void end_if_shutdown_requested() {
    if (look_for_shutdown()) throw ProgramShutdown{};
}

int shutdown_signal() { return shutdown_signal_number; }

const char* shutdown_signal_name() {
    for (const ShutdownSignal& entry : SHUTDOWN_SIGNALS) {
        if (entry.number == shutdown_signal_number) return entry.name;
    }
    return "a signal";
}

void reset_shutdown_request() {
    shutdown_flag = 0;
    shutdown_signal_number = 0;
    looks_before_planned_signal = 0;
    planned_signal = 0;
}

void plan_shutdown_at_look(long nth, int signal_number) {
    looks_before_planned_signal = nth;
    planned_signal = signal_number;
}

void install_quiet_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_quiet_shutdown_signal;
    sigemptyset(&action.sa_mask);
    for (const ShutdownSignal& entry : SHUTDOWN_SIGNALS) sigaction(entry.number, &action, nullptr);
    // A write past a file-size limit is a failed write, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
}
