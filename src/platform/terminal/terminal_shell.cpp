#include "platform/terminal/terminal_shell.h"

#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/process/environment.h"
#include "platform/terminal/console.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal_internal.h"
#include "platform/terminal/terminal_signals.h"

namespace terminal_internal {

namespace {

// The shell must not be looked for in the working directory or along PATH.
const char* login_shell() {
    const char* shell = environment_value("SHELL");
    if (shell != nullptr && shell[0] == '/') return shell;
    return "/bin/sh";
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// Runs path on the terminal and waits for it; false when it could not be
// started.
bool run_and_wait(const char* path) {
    std::array<int, 2> exec_report{-1, -1};
    if (pipe2(exec_report.data(), O_CLOEXEC) != 0) return false;

    // A Ctrl-C or Ctrl-\ typed in the shell is for the shell.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_int {};
    struct sigaction old_quit {};
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    const pid_t child = fork();
    if (child == 0) {
        default_signal_handlers();
        close(exec_report[0]);
        std::array<char*, 2> argv{const_cast<char*>(path), nullptr};
        execv(path, argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(exec_report[1], &error, sizeof error);
        _exit(127);
    }
    close(exec_report[1]);
    bool ran = false;
    if (child > 0) {
        int error = 0;
        ssize_t got = 0;
        do {
            got = read(exec_report[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        ran = got == 0;
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    close(exec_report[0]);

    // A shell with job control may leave its own process group in front.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &ttou, &old_mask);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);

    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return ran;
}

}  // namespace

bool Terminal::run() {
    present_screen();
    const bool was_on = curses_on;
    leave_program_mode();
    // The instructions stay readable above the shell's prompt.
    if (have_wanted) {
        for (int row = 1; row < wanted_cursor.row && row <= SCREEN_ROWS; ++row) {
            std::string line = video_row_utf8(wanted.data(), row);
            line += '\n';
            write_all(STDOUT_FILENO, line);
        }
    }
    const bool ran = run_and_wait(login_shell());
    // Ctrl-Z and resizes in the shell were the shell's.
    suspend_pending = 0;
    if (was_on) {
        enter_program_mode();
        flushinp();
    }
    return ran;
}

}  // namespace terminal_internal
