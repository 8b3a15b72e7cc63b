// The terminal backend: the video buffer shown through ncursesw, the keyboard
// read as the PC delivered it, the signals a terminal program has to answer,
// and the user's shell on the terminal.
#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/cell_diff.h"
#include "platform/command_shell.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/cursor_shape.h"
#include "platform/dos_colors.h"
#include "platform/key_decoder.h"
#include "platform/key_polling.h"
#include "platform/screen_fit.h"

namespace {

// ------------------------------------------------------------------ state

// The ESC delay unless the user has set ESCDELAY: long enough for a key's
// escape sequence to arrive whole, short enough that ESC feels at once.
constexpr int DEFAULT_ESC_DELAY_MS = 25;

// The key table's codes are ncurses' own.
static_assert(curses_keys::DOWN == KEY_DOWN && curses_keys::UP == KEY_UP && curses_keys::LEFT == KEY_LEFT &&
              curses_keys::RIGHT == KEY_RIGHT && curses_keys::HOME == KEY_HOME &&
              curses_keys::BACKSPACE == KEY_BACKSPACE && curses_keys::F0 == KEY_F0 &&
              curses_keys::function(12) == KEY_F(12) && curses_keys::DC == KEY_DC && curses_keys::IC == KEY_IC &&
              curses_keys::NPAGE == KEY_NPAGE && curses_keys::PPAGE == KEY_PPAGE &&
              curses_keys::ENTER == KEY_ENTER && curses_keys::A1 == KEY_A1 && curses_keys::A3 == KEY_A3 &&
              curses_keys::B2 == KEY_B2 && curses_keys::C1 == KEY_C1 && curses_keys::C3 == KEY_C3 &&
              curses_keys::BTAB == KEY_BTAB && curses_keys::END == KEY_END && curses_keys::FIND == KEY_FIND &&
              curses_keys::SELECT == KEY_SELECT && curses_keys::RESIZE == KEY_RESIZE,
              "curses_keys matches curses.h");

SCREEN* curses_screen = nullptr;
bool started = false;
// Program mode: curses is running (between start-up or a return and endwin).
bool curses_on = false;
// set_video_mode(-1) was called: nothing is shown any more.
bool given_back = false;
// Copy for the crash handler, which may read only plain flags.
volatile sig_atomic_t program_mode_flag = 0;

termios saved_termios{};
bool have_saved_termios = false;
std::array<int, 2> wake_pipe{-1, -1};

volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t suspend_pending = 0;
volatile sig_atomic_t resume_pending = 0;

// What the crash handler writes to leave the program's screen: attributes
// off, cursor shown, keypad off, alternate screen left.
std::array<char, 256> restore_sequence{};
size_t restore_length = 0;

bool mono = true;
ColorDepth depth = ColorDepth::NONE;
bool utf8_locale = false;

// The buffer the program last presented, and what the terminal shows.
std::array<uint8_t, VIDEO_BUFFER_SIZE> wanted{};
ShownCells shown;
CursorState wanted_cursor{false, 1, 1, 0x20, 0};
bool have_wanted = false;
ScreenFit shown_fit = ScreenFit::full;
int cursor_visibility = -1;  // -1: unknown, set it at the next presentation

// How the cursor's shape can be set here, and the shape last sent.
ShapeControl shape_control_here = ShapeControl::none;
const char* shape_set_capability = nullptr;    // Ss
const char* shape_reset_capability = nullptr;  // Se
bool shape_known = false;                      // shape_sent is what the terminal shows
CursorLook shape_sent = CursorLook::hidden;    // hidden: the terminal's own shape

// Unicode glyph of every code page 437 byte as this terminal can show it.
std::array<wchar_t, 256> glyphs{};
// Where the locale cannot show the line-drawing glyphs, curses' alternate
// character set has most of them.
std::array<const cchar_t*, 256> line_glyphs{};

KeyDecoder key_decoder;
KeyPolling key_polling;

// ------------------------------------------------------------------ signals

enum SignalKind { SIGNAL_SHUTDOWN, SIGNAL_RESIZE, SIGNAL_SUSPEND, SIGNAL_CONTINUE, SIGNAL_CRASH };

struct SignalEntry {
    int number;
    SignalKind kind;
};

constexpr std::array<SignalEntry, 12> HANDLED_SIGNALS{{
    {SIGTERM, SIGNAL_SHUTDOWN},
    {SIGHUP, SIGNAL_SHUTDOWN},
    {SIGINT, SIGNAL_SHUTDOWN},
    {SIGWINCH, SIGNAL_RESIZE},
    {SIGTSTP, SIGNAL_SUSPEND},
    {SIGCONT, SIGNAL_CONTINUE},
    {SIGSEGV, SIGNAL_CRASH},
    {SIGBUS, SIGNAL_CRASH},
    {SIGFPE, SIGNAL_CRASH},
    {SIGILL, SIGNAL_CRASH},
    {SIGABRT, SIGNAL_CRASH},
    // Ctrl-\ is a plain key in program mode; a SIGQUIT sent from elsewhere
    // still dumps core, with the terminal restored first.
    {SIGQUIT, SIGNAL_CRASH},
}};

std::array<struct sigaction, HANDLED_SIGNALS.size()> previous_actions{};
bool handlers_installed = false;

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
    case SIGNAL_CRASH:
        break;
    }
    return on_crash_signal;
}

// Before newterm: ncurses installs its own handlers only where it finds the
// default action.
void install_signal_handlers() {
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

void restore_signal_handlers() {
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

// ------------------------------------------------------------------ glyphs

// Code page 437 bytes whose glyph curses' alternate character set can draw.
struct LineGlyph {
    uint8_t code;
    const cchar_t* (*glyph)();
};

// WACS_ names are only valid once curses runs, hence the functions.
const std::array<LineGlyph, 30> LINE_GLYPHS{{
    {0xB3, [] { return static_cast<const cchar_t*>(WACS_VLINE); }},
    {0xC4, [] { return static_cast<const cchar_t*>(WACS_HLINE); }},
    {0xDA, [] { return static_cast<const cchar_t*>(WACS_ULCORNER); }},
    {0xBF, [] { return static_cast<const cchar_t*>(WACS_URCORNER); }},
    {0xC0, [] { return static_cast<const cchar_t*>(WACS_LLCORNER); }},
    {0xD9, [] { return static_cast<const cchar_t*>(WACS_LRCORNER); }},
    {0xC3, [] { return static_cast<const cchar_t*>(WACS_LTEE); }},
    {0xB4, [] { return static_cast<const cchar_t*>(WACS_RTEE); }},
    {0xC2, [] { return static_cast<const cchar_t*>(WACS_TTEE); }},
    {0xC1, [] { return static_cast<const cchar_t*>(WACS_BTEE); }},
    {0xC5, [] { return static_cast<const cchar_t*>(WACS_PLUS); }},
    {0xBA, [] { return static_cast<const cchar_t*>(WACS_D_VLINE); }},
    {0xCD, [] { return static_cast<const cchar_t*>(WACS_D_HLINE); }},
    {0xC9, [] { return static_cast<const cchar_t*>(WACS_D_ULCORNER); }},
    {0xBB, [] { return static_cast<const cchar_t*>(WACS_D_URCORNER); }},
    {0xC8, [] { return static_cast<const cchar_t*>(WACS_D_LLCORNER); }},
    {0xBC, [] { return static_cast<const cchar_t*>(WACS_D_LRCORNER); }},
    {0xB0, [] { return static_cast<const cchar_t*>(WACS_BOARD); }},
    {0xB1, [] { return static_cast<const cchar_t*>(WACS_CKBOARD); }},
    {0xDB, [] { return static_cast<const cchar_t*>(WACS_BLOCK); }},
    {0xF8, [] { return static_cast<const cchar_t*>(WACS_DEGREE); }},
    {0xF1, [] { return static_cast<const cchar_t*>(WACS_PLMINUS); }},
    {0xF9, [] { return static_cast<const cchar_t*>(WACS_BULLET); }},
    {0xF3, [] { return static_cast<const cchar_t*>(WACS_LEQUAL); }},
    {0xF2, [] { return static_cast<const cchar_t*>(WACS_GEQUAL); }},
    {0xE3, [] { return static_cast<const cchar_t*>(WACS_PI); }},
    {0x9C, [] { return static_cast<const cchar_t*>(WACS_STERLING); }},
    {0x18, [] { return static_cast<const cchar_t*>(WACS_UARROW); }},
    {0x19, [] { return static_cast<const cchar_t*>(WACS_DARROW); }},
    {0x1A, [] { return static_cast<const cchar_t*>(WACS_RARROW); }},
}};

void build_glyph_tables() {
    const char* codeset = nl_langinfo(CODESET);
    utf8_locale = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    line_glyphs.fill(nullptr);
    for (int code = 0; code < 256; ++code) {
        const char32_t ch = cp437_to_unicode(static_cast<uint8_t>(code));
        wchar_t glyph = static_cast<wchar_t>(ch);
        if (ch >= 0x80) {
            // A glyph that the terminal would not draw one cell wide would
            // push the rest of the row out of place.
            if (!utf8_locale || wcwidth(glyph) != 1) glyph = L'?';
        }
        glyphs[static_cast<size_t>(code)] = glyph;
    }
    if (!utf8_locale) {
        for (const LineGlyph& line : LINE_GLYPHS) line_glyphs[line.code] = line.glyph();
    }
}

// ------------------------------------------------------------------ screen

// A terminfo string capability, null when the description lacks it.
const char* capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
    return value;
}

void set_cursor_visibility(int visibility) {
    if (visibility == cursor_visibility) return;
    curs_set(visibility);
    cursor_visibility = visibility;
}

// Sends the cursor shape for look (the terminal's own for hidden) at once.
// putp goes through stdio, which curses' own output does not: flushed here,
// it reaches the terminal before the update that shows the cursor (and
// before endwin's sequences when the shape is given back).
void send_cursor_shape(CursorLook look) {
    const int parameter = shape_parameter(look);
    if (shape_control_here == ShapeControl::terminfo) {
        if (parameter == 0 && shape_reset_capability != nullptr) {
            putp(shape_reset_capability);
        } else {
            putp(tiparm(shape_set_capability, parameter));
        }
    } else if (shape_control_here == ShapeControl::decscusr) {
        std::array<char, 16> sequence{};
        if (decscusr_sequence(parameter, sequence.data(), sequence.size()) > 0) putp(sequence.data());
    }
    std::fflush(stdout);
    shape_sent = look;
    shape_known = true;
}

// The text fields' underline (or a block) while the cursor shows; a hidden
// cursor keeps the shape it had.
void set_cursor_shape_for(const CursorState& cursor) {
    if (shape_control_here == ShapeControl::none) return;
    const CursorLook look = cursor_look(cursor);
    if (look == CursorLook::hidden || (shape_known && look == shape_sent)) return;
    send_cursor_shape(look);
}

// The terminal's own shape back, where the program changed it.
void restore_cursor_shape() {
    if (shape_control_here == ShapeControl::none || !shape_known || shape_sent == CursorLook::hidden) return;
    send_cursor_shape(CursorLook::hidden);
}

void force_full_redraw() {
    forget_shown(shown);
    cursor_visibility = -1;
}

// A cell's glyph and style as curses draws it.
cchar_t curses_cell(uint8_t ch, uint8_t attribute) {
    const CellStyle style = mono ? mono_style(attribute) : color_style(attribute, depth);
    attr_t attrs = WA_NORMAL;
    if (style.bold) attrs |= WA_BOLD;
    if (style.reverse) attrs |= WA_REVERSE;
    std::array<wchar_t, CCHARW_MAX + 1> text{};
    const cchar_t* line_glyph = line_glyphs[ch];
    if (line_glyph != nullptr) {
        attr_t glyph_attrs = 0;
        short glyph_pair = 0;
        getcchar(line_glyph, text.data(), &glyph_attrs, &glyph_pair, nullptr);
        attrs |= glyph_attrs & WA_ALTCHARSET;
    } else {
        text[0] = glyphs[ch];
        text[1] = L'\0';
    }
    cchar_t cell{};
    setcchar(&cell, text.data(), attrs, style.pair, nullptr);
    return cell;
}

// A run of changed cells of one buffer row on its terminal line.
void put_run(int line, const CellRun& run) {
    std::array<cchar_t, SCREEN_COLS> cells{};
    const size_t first = (static_cast<size_t>(run.row - 1) * SCREEN_COLS + static_cast<size_t>(run.col - 1)) * 2;
    for (int i = 0; i < run.length; ++i) {
        const size_t at = first + static_cast<size_t>(i) * 2;
        cells[static_cast<size_t>(i)] = curses_cell(wanted[at], wanted[at + 1]);
    }
    // Does not move on, so the bottom right cell is written like any other.
    mvwadd_wchnstr(stdscr, line, run.col - 1, cells.data(), run.length);
}

void draw_notice() {
    TooSmallNotice notice{};
    lay_out_too_small_notice(LINES, COLS, notice);
    werase(stdscr);
    for (size_t i = 0; i < notice.count; ++i) {
        const NoticeWord& word = notice.words[i];
        mvwaddnstr(stdscr, word.line, word.col, notice.text.data() + word.start, static_cast<int>(word.length));
    }
}

void draw() {
    if (!curses_on || given_back || !have_wanted) return;
    const ScreenFit fit = screen_fit(LINES, COLS);
    if (!shown.valid || fit != shown_fit) {
        forget_shown(shown);
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    if (fit == ScreenFit::too_small) {
        if (!shown.valid) {
            draw_notice();
            set_cursor_visibility(0);
            wnoutrefresh(stdscr);
            doupdate();
        }
        shown_fit = fit;
        // The notice stands for the buffer until the window grows again.
        remember_shown(shown, wanted.data());
        return;
    }
    int from = 0;
    CellRun run{};
    while (next_changed_run(shown, wanted.data(), from, run)) {
        const int line = display_line(run.row, fit);
        if (line >= 0) put_run(line, run);
    }
    remember_shown(shown, wanted.data());
    shown_fit = fit;

    const int cursor_line = wanted_cursor.visible ? display_line(wanted_cursor.row, fit) : -1;
    const int cursor_col = wanted_cursor.col - 1;
    if (cursor_line >= 0 && cursor_col >= 0 && cursor_col < SCREEN_COLS) {
        wmove(stdscr, cursor_line, cursor_col);
        set_cursor_shape_for(wanted_cursor);
        set_cursor_visibility(1);
    } else {
        set_cursor_visibility(0);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void take_window_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    force_full_redraw();
}

// ------------------------------------------------------------------ modes

void leave_program_mode() {
    if (!curses_on) return;
    restore_cursor_shape();
    keypad(stdscr, FALSE);
    curs_set(1);
    endwin();
    curses_on = false;
    program_mode_flag = 0;
}

void enter_program_mode() {
    if (curses_on || curses_screen == nullptr) return;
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

bool no_color_requested() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && value[0] != '\0';
}

bool start_colors() {
    if (no_color_requested() || !has_colors()) return false;
    if (start_color() == ERR) return false;
    const ColorDepth found = color_depth(COLORS, COLOR_PAIRS);
    if (found == ColorDepth::NONE) return false;
    // Pair 0 is light grey on black, whatever the terminal's own colours.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int attribute = 0; attribute < 128; ++attribute) {
        const CellStyle style = color_style(static_cast<uint8_t>(attribute), found);
        if (style.pair != 0) init_pair(style.pair, style.fg, style.bg);
    }
    depth = found;
    return true;
}

// Copies a terminfo string without its padding ("$<5>"), which only tputs
// understands.
void append_sequence(const char* value) {
    if (value == nullptr) return;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                p = close;
                continue;
            }
        }
        if (restore_length + 1 >= restore_sequence.size()) return;
        restore_sequence[restore_length++] = *p;
    }
}

void append_capability(const char* name) { append_sequence(capability(name)); }

// The terminal's own cursor shape: Se, or Ss or DECSCUSR with 0.
void append_shape_reset() {
    if (shape_control_here == ShapeControl::terminfo) {
        append_sequence(shape_reset_capability != nullptr ? shape_reset_capability
                                                          : tiparm(shape_set_capability, 0));
    } else if (shape_control_here == ShapeControl::decscusr) {
        std::array<char, 16> sequence{};
        if (decscusr_sequence(0, sequence.data(), sequence.size()) > 0) append_sequence(sequence.data());
    }
}

void build_restore_sequence() {
    restore_length = 0;
    append_capability("sgr0");
    append_capability("cnorm");
    append_shape_reset();
    append_capability("rmkx");
    append_capability("rmcup");
}

void find_shape_control() {
    shape_set_capability = capability("Ss");
    shape_reset_capability = capability("Se");
    shape_control_here = shape_control(shape_set_capability != nullptr, std::getenv("TERM"));
    shape_known = false;
    shape_sent = CursorLook::hidden;
}

// Program mode keys: no echo, key by key, ENTER as CR, Ctrl-C and Ctrl-Z as
// signals; no flow control (Ctrl-S would freeze the output), Ctrl-V and
// Ctrl-\ as plain keys.
void set_program_terminal_modes() {
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    wtimeout(stdscr, 0);
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
        modes.c_cc[VQUIT] = _POSIX_VDISABLE;
        tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
    }
    def_prog_mode();
}

// ------------------------------------------------------------------ keys

// What curses reads, for the key decoder.
class CursesInput : public KeyInput {
public:
    TermInput next(bool in_sequence) override {
        // The rest of a sequence may be on its way still; curses itself
        // waits the ESC delay after an ESC only.
        if (in_sequence) wtimeout(stdscr, get_escdelay());
        wint_t ch = 0;
        const int result = wget_wch(stdscr, &ch);
        if (in_sequence) wtimeout(stdscr, 0);
        if (result == ERR) return TermInput{TermInputKind::none, 0};
        if (result == KEY_CODE_YES) return TermInput{TermInputKind::curses_key, static_cast<uint32_t>(ch)};
        return TermInput{TermInputKind::character, static_cast<uint32_t>(ch)};
    }
};

CursesInput curses_input;

// Takes keys curses has already read or can read without waiting (beyond
// the ESC delay) until one is for the program. Keys typed at the too-small
// notice are dropped; Ctrl-C read as a key asks for the end as SIGINT does.
bool read_key_now(DosKey& key) {
    for (;;) {
        const KeyEvent event = decode_key(key_decoder, curses_input, key);
        switch (key_fate(event, screen_fit(LINES, COLS) == ScreenFit::too_small)) {
        case KeyFate::none:
            return false;
        case KeyFate::deliver:
            return true;
        case KeyFate::discard:
            break;
        case KeyFate::shut_down:
            request_shutdown(SIGINT);
            return false;
        }
    }
}

void suspend_program();

// What the signal handlers left to do, outside of them.
void handle_signal_events() {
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

void suspend_program() {
    const bool was_on = curses_on;
    leave_program_mode();
    struct sigaction ours {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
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

// The coarse monotonic clock: a few nanoseconds a read, and fine enough
// for presenting 30 times a second and polling every few milliseconds.
uint64_t coarse_ms() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// ------------------------------------------------------------------ backends

class TerminalConsole : public ConsoleBackend {
public:
    bool set_mode(int16_t mode) override {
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

    void present(const uint8_t* cells, const CursorState& cursor) override {
        if (given_back || !started) return;
        std::memcpy(wanted.data(), cells, wanted.size());
        wanted_cursor = cursor;
        have_wanted = true;
        handle_signal_events();
        draw();
    }

    bool wait_key(DosKey& key) override {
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

    // Long passes ask once per record: cheap unless the terminal is due to
    // be looked at (or a key is held from the last look).
    bool poll_key(DosKey& key) override {
        handle_signal_events();
        if (shutdown_requested() || !curses_on) return false;
        if (!key_held(key_decoder) && !key_poll_due(key_polling, coarse_ms)) return false;
        return read_key_now(key);
    }

    uint64_t clock_ms() override { return polling_clock(key_polling, coarse_ms); }

    static void give_back() {
        if (!started) return;
        leave_program_mode();
        if (have_saved_termios) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios);
        given_back = true;
        force_full_redraw();
    }
};

// The shell must not be looked for in the working directory or along PATH.
const char* login_shell() {
    const char* shell = std::getenv("SHELL");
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

class TerminalShell : public CommandShellBackend {
public:
    bool run() override {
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
};

TerminalConsole terminal_console;
TerminalShell terminal_shell;

void close_wake_pipe() {
    for (int& fd : wake_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

}  // namespace

bool start_terminal(char* error, size_t error_size) {
    if (started) return true;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::snprintf(error, error_size, "standard input and output must be a terminal");
        return false;
    }
    const char* term = std::getenv("TERM");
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

    install_signal_handlers();
    use_tioctl(TRUE);
    curses_screen = newterm(nullptr, stdout, stdin);
    if (curses_screen == nullptr) {
        restore_signal_handlers();
        close_wake_pipe();
        std::setlocale(LC_CTYPE, old_locale.c_str());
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
        restore_signal_handlers();
        close_wake_pipe();
        std::setlocale(LC_CTYPE, old_locale.c_str());
        std::snprintf(error, error_size,
                      "the terminal type \"%s\" (TERM) cannot move the cursor; TARVENO needs a terminal "
                      "with cursor addressing (terminfo \"cup\")",
                      term);
        return false;
    }
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(DEFAULT_ESC_DELAY_MS);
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
    install_console_backend(&terminal_console);
    install_command_shell(&terminal_shell);
    return true;
}

void stop_terminal() {
    if (!started) return;
    TerminalConsole::give_back();
    if (installed_console_backend() == &terminal_console) install_console_backend(nullptr);
    install_command_shell(nullptr);
    delscreen(curses_screen);
    curses_screen = nullptr;
    started = false;
    restore_signal_handlers();
    close_wake_pipe();
}
