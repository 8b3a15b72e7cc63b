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
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/command_shell.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/dos_colors.h"

namespace {

// ------------------------------------------------------------------ state

// Rows and columns the program's screen needs at the least: at 80x24 the
// message line takes the place of row 24.
constexpr int MIN_ROWS = 24;

// Long passes ask for a key once per record; the terminal is looked at no
// more often than this.
constexpr uint64_t POLL_INTERVAL_MS = 10;

// The ESC delay unless the user has set ESCDELAY: long enough for a key's
// escape sequence to arrive whole, short enough that ESC feels at once.
constexpr int DEFAULT_ESC_DELAY_MS = 25;

enum class Layout {
    FULL,       // 80x25 or more: the buffer at the top left
    SHORT,      // 80x24: the message line in place of row 24
    TOO_SMALL,  // a notice instead of the screen
};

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
std::array<uint8_t, VIDEO_BUFFER_SIZE> shown{};
CursorState wanted_cursor{false, 1, 1, 0x20, 0};
bool have_wanted = false;
bool shown_valid = false;
Layout shown_layout = Layout::FULL;
int cursor_visibility = -1;  // -1: unknown, set it at the next presentation

// Unicode glyph of every code page 437 byte as this terminal can show it.
std::array<wchar_t, 256> glyphs{};
// Where the locale cannot show the line-drawing glyphs, curses' alternate
// character set has most of them.
std::array<const cchar_t*, 256> line_glyphs{};

uint64_t last_poll_ms = 0;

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

Layout layout_for(int rows, int cols) {
    if (cols < SCREEN_COLS || rows < MIN_ROWS) return Layout::TOO_SMALL;
    return rows >= SCREEN_ROWS ? Layout::FULL : Layout::SHORT;
}

// Terminal line (0-based) of a buffer row (1-based), -1 when not shown.
int display_line(int row, Layout layout) {
    if (row < 1 || row > SCREEN_ROWS || layout == Layout::TOO_SMALL) return -1;
    if (layout == Layout::SHORT) {
        if (row == SCREEN_ROWS) return MIN_ROWS - 1;
        if (row == MIN_ROWS) return -1;
    }
    return row - 1;
}

void set_cursor_visibility(int visibility) {
    if (visibility == cursor_visibility) return;
    curs_set(visibility);
    cursor_visibility = visibility;
}

void force_full_redraw() {
    shown_valid = false;
    cursor_visibility = -1;
}

void put_cell(int line, int col, uint8_t ch, uint8_t attribute) {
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
    // Does not move on, so the bottom right cell is written like any other.
    mvwadd_wchnstr(stdscr, line, col, &cell, 1);
}

void draw_notice() {
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), "TARVENO needs a window of at least %dx%d; this one is %dx%d",
                  SCREEN_COLS, MIN_ROWS, COLS, LINES);
    werase(stdscr);
    // Word by word, so that a narrow window still shows it whole.
    std::string_view rest(text.data());
    int y = 0;
    int x = 0;
    while (!rest.empty() && y < LINES) {
        const size_t end = rest.find(' ');
        const std::string_view word = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const int length = static_cast<int>(word.size());
        if (x > 0 && x + length > COLS) {
            ++y;
            x = 0;
            if (y >= LINES) break;
        }
        mvwaddnstr(stdscr, y, x, word.data(), length < COLS ? length : COLS);
        x += length + 1;
    }
}

void draw() {
    if (!curses_on || given_back || !have_wanted) return;
    const Layout layout = layout_for(LINES, COLS);
    if (!shown_valid || layout != shown_layout) {
        shown_valid = false;
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    if (layout == Layout::TOO_SMALL) {
        if (!shown_valid) {
            draw_notice();
            set_cursor_visibility(0);
            wnoutrefresh(stdscr);
            doupdate();
        }
        shown_layout = layout;
        shown_valid = true;
        return;
    }
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        const int line = display_line(row, layout);
        if (line < 0) continue;
        for (int col = 0; col < SCREEN_COLS; ++col) {
            const size_t at = (static_cast<size_t>(row - 1) * SCREEN_COLS + static_cast<size_t>(col)) * 2;
            if (shown_valid && shown[at] == wanted[at] && shown[at + 1] == wanted[at + 1]) continue;
            put_cell(line, col, wanted[at], wanted[at + 1]);
        }
    }
    shown = wanted;
    shown_valid = true;
    shown_layout = layout;

    const int cursor_line = wanted_cursor.visible ? display_line(wanted_cursor.row, layout) : -1;
    const int cursor_col = wanted_cursor.col - 1;
    if (cursor_line >= 0 && cursor_col >= 0 && cursor_col < SCREEN_COLS) {
        wmove(stdscr, cursor_line, cursor_col);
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
void append_capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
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

void build_restore_sequence() {
    restore_length = 0;
    append_capability("sgr0");
    append_capability("cnorm");
    append_capability("rmkx");
    append_capability("rmcup");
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

struct KeyMapping {
    int curses_key;
    DosKey dos;
};

// Curses key codes to the PC keyboard's: ch 0 and the scan code for the
// extended keys.
constexpr std::array<KeyMapping, 32> KEY_TABLE{{
    {KEY_F(1), {0, 59}},   {KEY_F(2), {0, 60}},   {KEY_F(3), {0, 61}},  {KEY_F(4), {0, 62}},
    {KEY_F(5), {0, 63}},   {KEY_F(6), {0, 64}},   {KEY_F(7), {0, 65}},  {KEY_F(8), {0, 66}},
    {KEY_F(9), {0, 67}},   {KEY_F(10), {0, 68}},  {KEY_F(11), {0, 133}}, {KEY_F(12), {0, 134}},
    {KEY_HOME, {0, 71}},   {KEY_UP, {0, 72}},     {KEY_PPAGE, {0, 73}}, {KEY_LEFT, {0, 75}},
    {KEY_RIGHT, {0, 77}},  {KEY_END, {0, 79}},    {KEY_DOWN, {0, 80}},  {KEY_NPAGE, {0, 81}},
    {KEY_IC, {0, 82}},     {KEY_DC, {0, 83}},     {KEY_BTAB, {0, 15}},
    // The keypad's own codes, and the names some terminals give Home and End.
    {KEY_A1, {0, 71}},     {KEY_A3, {0, 73}},     {KEY_B2, {0, 76}},    {KEY_C1, {0, 79}},
    {KEY_C3, {0, 81}},     {KEY_FIND, {0, 71}},   {KEY_SELECT, {0, 79}},
    {KEY_ENTER, {13, 0}},  {KEY_BACKSPACE, {8, 0}},
}};

bool translate_key(int result, wint_t ch, DosKey& key) {
    if (result == KEY_CODE_YES) {
        for (const KeyMapping& mapping : KEY_TABLE) {
            if (mapping.curses_key == static_cast<int>(ch)) {
                key = mapping.dos;
                return true;
            }
        }
        return false;
    }
    if (ch == L'\n' || ch == L'\r') {
        key = DosKey{13, 0};
    } else if (ch == 0x7F) {
        key = DosKey{8, 0};
    } else if (ch == 0) {
        return false;  // a 0 byte would read as the start of an extended key
    } else if (ch < 0x80) {
        key = DosKey{static_cast<uint8_t>(ch), 0};
    } else {
        // Only the code page's letters and signs: a glyph of a control code
        // is not a control key.
        const uint8_t code = unicode_to_cp437(static_cast<char32_t>(ch));
        if (code < 0x80) return false;
        key = DosKey{code, 0};
    }
    return true;
}

constexpr wint_t ESC = 27;
// Longest escape sequence of a key that terminfo does not name.
constexpr int SEQUENCE_MAX = 16;

// The numeric keypad in application mode (ESC O and a letter), which some
// terminal descriptions leave out: the keys it stands for.
struct KeypadKey {
    wchar_t letter;
    uint8_t ch;
};
constexpr std::array<KeypadKey, 18> KEYPAD_KEYS{{
    {L'p', '0'}, {L'q', '1'}, {L'r', '2'}, {L's', '3'}, {L't', '4'}, {L'u', '5'},
    {L'v', '6'}, {L'w', '7'}, {L'x', '8'}, {L'y', '9'}, {L'n', '.'}, {L'l', ','},
    {L'k', '+'}, {L'm', '-'}, {L'j', '*'}, {L'o', '/'}, {L'X', '='}, {L'M', 13},
}};

enum class AfterEscape { ESC_ALONE, DROPPED, KEYPAD };

// After an ESC: what came with it. The rest of a key that terminfo does not
// know (Ctrl-Left and the like) is dropped, since ESC and a few letters would
// act as keys; a key that merely followed the ESC is put back.
AfterEscape read_after_escape(DosKey& key) {
    wint_t ch = 0;
    int result = wget_wch(stdscr, &ch);
    if (result == ERR) return AfterEscape::ESC_ALONE;
    if (result == KEY_CODE_YES) {
        ungetch(static_cast<int>(ch));
        return AfterEscape::ESC_ALONE;
    }
    if (ch == L'O') {
        if (wget_wch(stdscr, &ch) != OK) return AfterEscape::DROPPED;
        for (const KeypadKey& keypad : KEYPAD_KEYS) {
            if (static_cast<wint_t>(keypad.letter) == ch) {
                key = DosKey{keypad.ch, 0};
                return AfterEscape::KEYPAD;
            }
        }
        return AfterEscape::DROPPED;
    }
    if (ch != L'[') {
        unget_wch(static_cast<wchar_t>(ch));
        return AfterEscape::ESC_ALONE;
    }
    // CSI: parameters up to the final character.
    for (int i = 0; i < SEQUENCE_MAX; ++i) {
        result = wget_wch(stdscr, &ch);
        if (result == ERR || result == KEY_CODE_YES || (ch >= 0x40 && ch <= 0x7E)) break;
    }
    return AfterEscape::DROPPED;
}

// Takes keys curses has already read or can read without waiting (beyond
// the ESC delay) until one means something to the program.
bool read_key_now(DosKey& key) {
    for (;;) {
        wint_t ch = 0;
        const int result = wget_wch(stdscr, &ch);
        if (result == ERR) return false;
        if (result == OK && ch == ESC) {
            const AfterEscape after = read_after_escape(key);
            if (after == AfterEscape::KEYPAD) return true;
            if (after == AfterEscape::DROPPED) continue;
        }
        if (translate_key(result, ch, key)) return true;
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

uint64_t steady_ms() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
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
                request_shutdown();
            }
        }
    }

    bool poll_key(DosKey& key) override {
        handle_signal_events();
        if (shutdown_requested() || !curses_on) return false;
        const uint64_t now = steady_ms();
        if (now - last_poll_ms < POLL_INTERVAL_MS) return false;
        last_poll_ms = now;
        return read_key_now(key);
    }

    uint64_t clock_ms() override { return steady_ms(); }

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
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(DEFAULT_ESC_DELAY_MS);
    set_program_terminal_modes();
    build_restore_sequence();
    build_glyph_tables();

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
