// The terminal backend: the video buffer shown through ncursesw, the keyboard
// read as the PC delivered it, the signals a terminal program has to answer,
// and the user's shell on the terminal. Here the one terminal, its start-up
// and shut-down and the console operations it serves.
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/process/environment.h"
#include "platform/terminal/command_shell.h"
#include "platform/terminal/console.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_polling.h"
#include "platform/terminal/terminal_draw.h"
#include "platform/terminal/terminal_internal.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_signals.h"

namespace terminal_internal {

namespace {

// The ESC delay unless the user has set ESCDELAY: long enough for a key's
// escape sequence to arrive whole, short enough that ESC feels at once.
constexpr int DEFAULT_ESC_DELAY_MS = 25;

}  // namespace

bool Terminal::set_mode(int16_t mode) {
    if (mode == -1) {
        give_back();
        return true;
    }
    if (!started || (mode != 3 && mode != 7)) return false;
    if (given_back) {
        given_back = false;
        enter_program_mode();
    }
    if (mode == 3) {
        if (!start_colors()) return false;
        mono = false;
    } else {
        mono = true;
    }
    force_full_redraw();
    draw();
    return true;
}

void Terminal::present(const uint8_t* cells, const CursorState& cursor) {
    if (given_back || !started) return;
    std::memcpy(wanted.data(), cells, wanted.size());
    wanted_cursor = cursor;
    have_wanted = true;
    handle_signal_events();
    draw();
}

bool Terminal::wait_key(DosKey& key) {
    for (;;) {
        // Drain before looking at the flags: a signal after that leaves
        // a byte that ends the poll below.
        drain_wake_pipe();
        handle_signal_events();
        if (shutdown_requested()) return false;
        if (curses_on && read_key_now(key)) return true;
        std::array<pollfd, 2> fds{};
        fds[0].fd = wake_pipe[0];
        fds[0].events = POLLIN;
        fds[1].fd = curses_on ? STDIN_FILENO : -1;
        fds[1].events = POLLIN;
        const int ready = poll(fds.data(), fds.size(), -1);
        if (ready > 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            // The terminal is gone: nobody is left to type a key.
            request_shutdown(SIGHUP);
        }
        // Time passed that the key test of a pass did not see.
        restart_key_polling(key_polling);
    }
}

bool Terminal::poll_key(DosKey& key) {
    handle_signal_events();
    if (shutdown_requested() || !curses_on) return false;
    if (!key_held(key_decoder) && !key_poll_due(key_polling, coarse_ms)) return false;
    return read_key_now(key);
}

uint64_t Terminal::clock_ms() { return polling_clock(key_polling, coarse_ms); }

void Terminal::give_back() {
    if (!started) return;
    leave_program_mode();
    if (have_saved_termios) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios);
    given_back = true;
    force_full_redraw();
}

void Terminal::undo_start(const std::string& old_locale) {
    restore_signal_handlers();
    close_wake_pipe();
    std::setlocale(LC_CTYPE, old_locale.c_str());
}

// curses on the terminal; false, everything undone, with the reason.
bool Terminal::start_curses(const char* term, const std::string& old_locale, char* error, size_t error_size) {
    install_signal_handlers();
    use_tioctl(TRUE);
    curses_screen = newterm(nullptr, stdout, stdin);
    if (curses_screen == nullptr) {
        undo_start(old_locale);
        std::snprintf(error, error_size, "the terminal type \"%s\" (TERM) is not known to terminfo", term);
        return false;
    }
    set_term(curses_screen);
    // The screen is drawn cell by cell where it changed: a terminal that
    // cannot be told where the cursor goes (a "dumb" one) cannot show it.
    if (capability("cup") == nullptr) {
        endwin();
        delscreen(curses_screen);
        curses_screen = nullptr;
        if (have_saved_termios) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios);
        undo_start(old_locale);
        std::snprintf(error, error_size,
                      "the terminal type \"%s\" (TERM) cannot move the cursor; TARVENO needs a terminal "
                      "with cursor addressing (terminfo \"cup\")",
                      term);
        return false;
    }
    return true;
}

bool Terminal::start(char* error, size_t error_size) {
    if (started) return true;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::snprintf(error, error_size, "standard input and output must be a terminal");
        return false;
    }
    const char* term = environment_value("TERM");
    if (term == nullptr || term[0] == '\0') {
        std::snprintf(error, error_size, "TERM is not set, so the kind of terminal is not known");
        return false;
    }
    if (pipe2(wake_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        std::snprintf(error, error_size, "cannot make a pipe: %s", std::strerror(errno));
        return false;
    }
    have_saved_termios = tcgetattr(STDIN_FILENO, &saved_termios) == 0;
    const char* locale_before = std::setlocale(LC_CTYPE, nullptr);
    const std::string old_locale = locale_before != nullptr ? locale_before : "C";
    // Characters only: numbers keep printing with a decimal point.
    std::setlocale(LC_CTYPE, "");
    if (!start_curses(term, old_locale, error, error_size)) return false;
    if (environment_value("ESCDELAY") == nullptr) set_escdelay(DEFAULT_ESC_DELAY_MS);
    set_program_terminal_modes();
    find_shape_control();
    build_restore_sequence();
    build_glyph_tables();
    key_decoder = KeyDecoder{};
    key_polling = KeyPolling{};

    started = true;
    curses_on = true;
    program_mode_flag = 1;
    given_back = false;
    mono = true;
    depth = ColorDepth::NONE;
    have_wanted = false;
    force_full_redraw();
    take_window_size();
    install_console_backend(this);
    install_command_shell(this);
    return true;
}

void Terminal::stop() {
    if (!started) return;
    give_back();
    if (installed_console_backend() == this) install_console_backend(nullptr);
    install_command_shell(nullptr);
    delscreen(curses_screen);
    curses_screen = nullptr;
    started = false;
    restore_signal_handlers();
    close_wake_pipe();
}

namespace {

// The one terminal (see Terminal): start_terminal and stop_terminal are
// plain functions for the entry point, which knows no backend.
Terminal the_terminal;

}  // namespace

}  // namespace terminal_internal

bool start_terminal(char* error, size_t error_size) { return terminal_internal::the_terminal.start(error, error_size); }

void stop_terminal() { terminal_internal::the_terminal.stop(); }
