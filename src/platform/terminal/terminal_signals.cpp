#include "platform/terminal/terminal_signals.h"

#include <curses.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/process/shutdown_signals.h"
#include "platform/terminal/console.h"
#include "platform/terminal/terminal_internal.h"

namespace terminal_internal {

// What the handlers reach (see terminal_internal.h for each).
volatile sig_atomic_t program_mode_flag = 0;
termios saved_termios{};
bool have_saved_termios = false;
std::array<int, 2> wake_pipe{-1, -1};
volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t suspend_pending = 0;
volatile sig_atomic_t resume_pending = 0;
std::array<char, 256> restore_sequence{};
size_t restore_length = 0;

namespace {

enum SignalKind { SIGNAL_SHUTDOWN, SIGNAL_RESIZE, SIGNAL_SUSPEND, SIGNAL_CONTINUE, SIGNAL_CRASH, SIGNAL_IGNORE };

struct SignalEntry {
    int number;
    SignalKind kind;
};

// The signals the screens answer besides those that end the program in
// order; Ctrl-\ is a plain key in program mode, a SIGQUIT sent from
// elsewhere ends it so too.
constexpr std::array<SignalEntry, 9> OTHER_SIGNALS{{
    // A write past a file-size limit is a failed write, as on a full disk.
    {SIGXFSZ, SIGNAL_IGNORE},
    {SIGWINCH, SIGNAL_RESIZE},
    {SIGTSTP, SIGNAL_SUSPEND},
    {SIGCONT, SIGNAL_CONTINUE},
    {SIGSEGV, SIGNAL_CRASH},
    {SIGBUS, SIGNAL_CRASH},
    {SIGFPE, SIGNAL_CRASH},
    {SIGILL, SIGNAL_CRASH},
    {SIGABRT, SIGNAL_CRASH},
}};

constexpr std::array<SignalEntry, SHUTDOWN_SIGNALS.size() + OTHER_SIGNALS.size()> handled_signals() {
    std::array<SignalEntry, SHUTDOWN_SIGNALS.size() + OTHER_SIGNALS.size()> all{};
    size_t i = 0;
    for (const ShutdownSignal& entry : SHUTDOWN_SIGNALS) all[i++] = {entry.number, SIGNAL_SHUTDOWN};
    for (const SignalEntry& entry : OTHER_SIGNALS) all[i++] = entry;
    return all;
}
constexpr auto HANDLED_SIGNALS = handled_signals();
static_assert(HANDLED_SIGNALS.size() == HANDLED_SIGNAL_COUNT, "the terminal keeps an action for each");

void wake_key_wait() {
    const int saved_errno = errno;
    if (wake_pipe[1] >= 0) {
        const char byte = 0;
        // A full pipe already wakes the wait.
        [[maybe_unused]] const ssize_t written = write(wake_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

extern "C" void on_shutdown_signal(int number) {
    request_shutdown(number);
    wake_key_wait();
}

extern "C" void on_resize_signal(int) {
    resize_pending = 1;
    wake_key_wait();
}

extern "C" void on_suspend_signal(int) {
    suspend_pending = 1;
    resume_pending = 0;
    wake_key_wait();
}

extern "C" void on_continue_signal(int) {
    resume_pending = 1;
    wake_key_wait();
}

// Only async-signal-safe calls: the sequences were made at start-up.
extern "C" void on_crash_signal(int number) {
    if (program_mode_flag != 0) {
        size_t done = 0;
        while (done < restore_length) {
            const ssize_t n = write(STDOUT_FILENO, restore_sequence.data() + done, restore_length - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (have_saved_termios) tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    }
    signal(number, SIG_DFL);
    raise(number);
}

using SignalHandler = void (*)(int);

SignalHandler handler_for(SignalKind kind) {
    switch (kind) {
    case SIGNAL_SHUTDOWN:
        return on_shutdown_signal;
    case SIGNAL_RESIZE:
        return on_resize_signal;
    case SIGNAL_SUSPEND:
        return on_suspend_signal;
    case SIGNAL_CONTINUE:
        return on_continue_signal;
    case SIGNAL_IGNORE:
        return SIG_IGN;
    case SIGNAL_CRASH:
        break;
    }
    return on_crash_signal;
}

}  // namespace

void Terminal::install_signal_handlers() {
    for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = handler_for(HANDLED_SIGNALS[i].kind);
        sigemptyset(&action.sa_mask);
        // Not SA_RESTART: a signal ends the key wait's poll at once.
        action.sa_flags = 0;
        sigaction(HANDLED_SIGNALS[i].number, &action, &previous_actions[i]);
    }
    handlers_installed = true;
}

void Terminal::restore_signal_handlers() {
    if (!handlers_installed) return;
    for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
        sigaction(HANDLED_SIGNALS[i].number, &previous_actions[i], nullptr);
    }
    handlers_installed = false;
}

void default_signal_handlers() {
    for (const SignalEntry& entry : HANDLED_SIGNALS) signal(entry.number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void drain_wake_pipe() {
    std::array<char, 64> bytes{};
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes.data(), bytes.size()) > 0) {
    }
}

void close_wake_pipe() {
    for (int& fd : wake_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

// Ctrl-Z: the program stops in shell mode and comes back in program mode
// when the shell continues it.
void Terminal::suspend_program() {
    const bool was_on = curses_on;
    leave_program_mode();
    struct sigaction ours {};
    struct sigaction default_stop {};
    default_stop.sa_handler = SIG_DFL;
    sigemptyset(&default_stop.sa_mask);
    sigaction(SIGTSTP, &default_stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    // Stops here until the shell continues the job, unless it already has
    // (it may see the job stopped before this process is).
    if (resume_pending == 0) raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    resume_pending = 0;
    if (was_on) enter_program_mode();
}

void Terminal::handle_signal_events() {
    if (suspend_pending != 0) {
        suspend_pending = 0;
        suspend_program();
    }
    if (resume_pending != 0) {
        resume_pending = 0;
        if (curses_on) {
            // Whoever stopped us may have changed the terminal meanwhile.
            reset_prog_mode();
            clearok(curscr, TRUE);
            take_window_size();
            draw();
        }
    }
    if (resize_pending != 0) {
        resize_pending = 0;
        if (curses_on) {
            take_window_size();
            draw();
        }
    }
}

}  // namespace terminal_internal
