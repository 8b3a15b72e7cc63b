/*
 * Moves the terminal between curses' modes and the state it had before, sets up colours and key
 * input, and prepares the bytes the crash handler writes. Leaving and entering are guarded by
 * curses_on, so a repeated call does nothing; program_mode_flag changes with it for the handler.
 * find_shape_control has to run before build_restore_sequence, which uses the capabilities it
 * stores.
 */
#include "platform/terminal/terminal_modes.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/process/environment.h"
#include "platform/terminal/terminal_draw.h"
#include "platform/terminal/terminal_internal.h"

namespace terminal_internal {

namespace {

// A NO_COLOR that is set but empty does not count as a request.
bool no_color_requested() {
    const char* value = environment_value("NO_COLOR");
    return value != nullptr && value[0] != '\0';
}

// Copies a terminfo string without its padding ("$<5>"), which only tputs
// understands.
void append_sequence(const char* value) {
    if (value == nullptr) return;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                // Leaves p on the '>', which the loop then steps over: "a$<5>b" is copied as "ab".
                // Without a closing '>' the '$' is copied like any other character.
                p = close;
                continue;
            }
        }
        // The last byte of the array stays unused, so at most 255 are stored; what does not fit is
        // dropped.
        if (restore_length + 1 >= restore_sequence.size()) return;
        restore_sequence[restore_length++] = *p;
    }
}

void append_capability(const char* name) { append_sequence(capability(name)); }

// The terminal's own cursor shape: Se, or Ss or DECSCUSR with 0.
void append_shape_reset(ShapeControl control, const char* set_capability, const char* reset_capability) {
    if (control == ShapeControl::terminfo) {
        append_sequence(reset_capability != nullptr ? reset_capability : tiparm(set_capability, 0));
    } else if (control == ShapeControl::decscusr) {
        std::array<char, 16> sequence{};
        if (decscusr_sequence(0, sequence.data(), sequence.size()) > 0) append_sequence(sequence.data());
    }
}

}  // namespace

void Terminal::leave_program_mode() {
    if (!curses_on) return;
    restore_cursor_shape();
    keypad(stdscr, FALSE);
    // Goes round set_cursor_visibility, so cursor_visibility is out of date until take_window_size
    // resets it on the way back.
    curs_set(1);
    endwin();
    curses_on = false;
    program_mode_flag = 0;
}

void Terminal::enter_program_mode() {
    if (curses_on || curses_screen == nullptr) return;
    // Set before the drawing below, as draw does nothing while curses_on is false.
    curses_on = true;
    program_mode_flag = 1;
    keypad(stdscr, TRUE);
    // The shell may have left any shape: send ours again when it shows.
    shape_known = false;
    take_window_size();
    // Coming back from endwin: curses restores the program's terminal modes
    // and the alternate screen on this update.
    doupdate();
    draw();
}

bool Terminal::start_colors() {
    if (no_color_requested() || !has_colors()) return false;
    if (start_color() == ERR) return false;
    const ColorDepth found = color_depth(COLORS, COLOR_PAIRS);
    if (found == ColorDepth::NONE) return false;
    // Pair 0 is light grey on black, whatever the terminal's own colours.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int attribute = 0; attribute < 128; ++attribute) {
        const CellStyle style = color_style(static_cast<uint8_t>(attribute), found);
        // Pair 0 is skipped because assume_default_colors has just defined it.
        if (style.pair != 0) init_pair(style.pair, style.fg, style.bg);
    }
    depth = found;
    return true;
}

void Terminal::build_restore_sequence() {
    restore_length = 0;
    append_capability("sgr0");
    append_capability("cnorm");
    append_shape_reset(shape_control_here, shape_set_capability, shape_reset_capability);
    append_capability("rmkx");
    append_capability("rmcup");
}

void Terminal::find_shape_control() {
    shape_set_capability = capability("Ss");
    shape_reset_capability = capability("Se");
    shape_control_here = shape_control(shape_set_capability != nullptr, environment_value("TERM"));
    // Until a shape is sent, restore_cursor_shape has nothing to undo.
    shape_known = false;
    shape_sent = CursorLook::hidden;
}

void set_program_terminal_modes() {
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    // Reads return at once; CursesInput sets this again after waiting inside a sequence.
    wtimeout(stdscr, 0);
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        // Without flow control, Ctrl-S and Ctrl-Q arrive as keys.
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
        modes.c_cc[VQUIT] = _POSIX_VDISABLE;
        tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
    }
    // Must come last: curses restores the modes saved here after endwin, including the changes
    // made past it with tcsetattr.
    def_prog_mode();
}

}  // namespace terminal_internal
