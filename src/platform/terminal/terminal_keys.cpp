#include "platform/terminal/terminal_keys.h"

#include <curses.h>
#include <signal.h>

#include <ctime>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_fit.h"
#include "platform/terminal/terminal_internal.h"

namespace terminal_internal {

namespace {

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

// What curses reads, for the key decoder. It holds nothing (what is held
// between keys is in the key decoder), so each read makes its own.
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

}  // namespace

bool Terminal::read_key_now(DosKey& key) {
    CursesInput curses_input;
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

uint64_t coarse_ms() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

}  // namespace terminal_internal
