#include "platform/terminal/quiet_console.h"

#include <unistd.h>

#include <chrono>
#include <csignal>

#include "platform/terminal/shutdown_signals.h"

bool QuietConsole::wait_key(DosKey& key) {
    key = DosKey{27, 1};
    return true;
}

namespace {

uint64_t steady_ms() {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// A long pass asks once per record: the clock is read on every so many
// questions, as the terminal's backend reads it.
uint64_t QuietConsole::clock_ms() { return polling_clock(polling, steady_ms); }

namespace {

extern "C" void on_quiet_shutdown_signal(int number) { request_shutdown(number); }

}  // namespace

void install_quiet_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_quiet_shutdown_signal;
    sigemptyset(&action.sa_mask);
    for (const ShutdownSignal& entry : SHUTDOWN_SIGNALS) sigaction(entry.number, &action, nullptr);
    // A write past a file-size limit is a failed write, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
}

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }
