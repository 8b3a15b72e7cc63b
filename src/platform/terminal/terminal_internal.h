// What the units of the terminal backend share: the terminal object, whose
// methods they define each for its own concern, and the few flags and
// sequences the signal handlers reach. Only the terminal's own units
// include this header (they are built into the tarveno binary alone).
#pragma once

#include <curses.h>
#include <signal.h>
#include <termios.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/process/shutdown_signals.h"
#include "platform/terminal/cell_diff.h"
#include "platform/terminal/command_shell.h"
#include "platform/terminal/console.h"
#include "platform/terminal/cursor_shape.h"
#include "platform/terminal/dos_colors.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_polling.h"
#include "platform/terminal/screen_fit.h"

namespace terminal_internal {

// ------------------------------------------------ reached by the handlers
// A signal handler has no object to reach: what it reads or writes is plain
// data at namespace scope (defined in terminal_signals.cpp, beside the
// handlers), made before the handlers are installed.

// Copy of the terminal's curses_on for the crash handler, which may read
// only plain flags.
extern volatile sig_atomic_t program_mode_flag;

// The terminal's modes before start-up: put back at the end, and by the
// crash handler.
extern termios saved_termios;
// Whether saved_termios holds them; the crash handler reads it too.
extern bool have_saved_termios;

// Written by the signal handlers to end the key wait's poll.
extern std::array<int, 2> wake_pipe;

// Left by the handlers for the terminal's handle_signal_events, which does
// what they ask.
extern volatile sig_atomic_t resize_pending;
extern volatile sig_atomic_t suspend_pending;
extern volatile sig_atomic_t resume_pending;

// What the crash handler writes to leave the program's screen: attributes
// off, cursor shown, keypad off, alternate screen left. Made at start-up,
// as the handler may call no curses.
extern std::array<char, 256> restore_sequence;
extern size_t restore_length;

// The signals terminal_signals.cpp answers: those that end the program in
// order and nine others (it checks the count).
constexpr size_t HANDLED_SIGNAL_COUNT = SHUTDOWN_SIGNALS.size() + 9;

// ------------------------------------------------------------ the terminal

// The terminal backend: the video buffer shown through ncursesw, the
// keyboard read as the PC delivered it, the signals a terminal program has
// to answer, and the user's shell on the terminal. There is one, in
// terminal.cpp: a process has one controlling terminal, curses one screen
// on it, and one set of signal handlers.
class Terminal final : public ConsoleBackend, public CommandShellBackend {
public:
    // terminal.cpp: start-up and shut-down, and the console's operations.

    // Checks that standard input and output are a terminal that terminfo
    // knows, starts curses and installs the signal handlers. On failure
    // writes a message into error and changes nothing.
    bool start(char* error, size_t error_size);
    // Gives the terminal back if the program did not (safe to call twice).
    void stop();

    bool set_mode(int16_t mode) override;
    void present(const uint8_t* cells, const CursorState& cursor) override;
    bool wait_key(DosKey& key) override;
    // Long passes ask once per record: cheap unless the terminal is due to
    // be looked at (or a key is held from the last look).
    bool poll_key(DosKey& key) override;
    uint64_t clock_ms() override;

    // terminal_shell.cpp: the screen with the formatting instructions is
    // presented, shell mode comes with those lines printed again above the
    // shell's prompt, the user's login shell runs, and program mode comes
    // back with typed-ahead input flushed. False when the shell could not
    // be started.
    bool run() override;

private:
    // terminal.cpp
    bool start_curses(const char* term, const std::string& old_locale, char* error, size_t error_size);
    // What start-up undoes when the terminal cannot be used after all.
    void undo_start(const std::string& old_locale);
    // set_video_mode(-1): shell mode, the terminal's modes as they were.
    void give_back();

    // terminal_draw.cpp: the glyph of every code page 437 byte, the cells
    // that changed, the cursor and its shape.

    // The glyphs as the locale and the terminal can show them; at
    // start-up, once curses runs.
    void build_glyph_tables();
    // The terminal's own cursor shape back, where the program changed it.
    void restore_cursor_shape();
    // The next draw sends every cell (and the cursor's visibility) again.
    void force_full_redraw();
    // Sends what changed in the buffer presented last, or the notice that
    // the window is too small; nothing outside program mode.
    void draw();
    // Takes the window's size from the terminal; the next draw sends all.
    void take_window_size();
    void set_cursor_visibility(int visibility);
    // Sends the cursor shape for look (the terminal's own for hidden).
    void send_cursor_shape(CursorLook look);
    void set_cursor_shape_for(const CursorState& cursor);
    cchar_t curses_cell(uint8_t ch, uint8_t attribute) const;
    void put_run(int line, const CellRun& run) const;

    // terminal_keys.cpp: takes keys curses has already read or can read
    // without waiting (beyond the ESC delay) until one is for the program.
    // Keys typed at the too-small notice are dropped; Ctrl-C read as a key
    // asks for the end as SIGINT does.
    bool read_key_now(DosKey& key);

    // terminal_modes.cpp: program mode (curses running, keys one by one, no
    // echo) and shell mode (curses ended, the terminal as it was), colours,
    // and what a crash writes to give the terminal back.

    // To shell mode: curses ended, keypad off, the cursor shown in its own
    // shape.
    void leave_program_mode();
    // Back to program mode, the whole screen sent again.
    void enter_program_mode();
    // Colours where the terminal has them and NO_COLOR is not set; false
    // (and the monochrome scheme stays) otherwise.
    bool start_colors();
    // The sequence the crash handler writes.
    void build_restore_sequence();
    // How the cursor's shape can be set on this terminal.
    void find_shape_control();

    // terminal_signals.cpp: the handlers only set flags and wake the key
    // wait; what the flags ask is done here, outside them.

    // Before newterm: ncurses installs its own handlers only where it finds
    // the default action.
    void install_signal_handlers();
    void restore_signal_handlers();
    // What the signal handlers left to do.
    void handle_signal_events();
    // Ctrl-Z: stops in shell mode, comes back in program mode.
    void suspend_program();

    SCREEN* curses_screen = nullptr;
    bool started = false;
    // Program mode: curses is running (between start-up or a return and
    // endwin).
    bool curses_on = false;
    // set_video_mode(-1) was called: nothing is shown any more.
    bool given_back = false;

    bool mono = true;
    ColorDepth depth = ColorDepth::NONE;

    // The buffer the program last presented.
    std::array<uint8_t, VIDEO_BUFFER_SIZE> wanted{};
    CursorState wanted_cursor{false, 1, 1, 0x20, 0};
    bool have_wanted = false;

    // What the terminal shows, as far as the program knows.
    ShownCells shown;
    ScreenFit shown_fit = ScreenFit::full;
    int cursor_visibility = -1;  // -1: unknown, set it at the next presentation

    // Unicode glyph of every code page 437 byte as this terminal can show it.
    std::array<wchar_t, 256> glyphs{};
    // Where the locale cannot show the line-drawing glyphs, curses'
    // alternate character set has most of them.
    std::array<const cchar_t*, 256> line_glyphs{};

    // How the cursor's shape can be set here, and the shape last sent.
    ShapeControl shape_control_here = ShapeControl::none;
    const char* shape_set_capability = nullptr;    // Ss
    const char* shape_reset_capability = nullptr;  // Se
    bool shape_known = false;                      // shape_sent is what the terminal shows
    CursorLook shape_sent = CursorLook::hidden;    // hidden: the terminal's own shape

    KeyDecoder key_decoder;
    KeyPolling key_polling;

    // The actions the handlers replaced, given back at the end.
    std::array<struct sigaction, HANDLED_SIGNAL_COUNT> previous_actions{};
    bool handlers_installed = false;
};

}  // namespace terminal_internal
