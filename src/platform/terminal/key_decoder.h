// The keyboard as a terminal delivers it, read as the PC keyboard's codes:
// the keys curses decoded from their escape sequences, the characters, and
// what follows an ESC (the rest of a key curses does not know, or Alt with
// a key). Pure: the terminal backend feeds it what curses read.
#pragma once

#include <cstdint>

#include "platform/terminal/console.h"

// ncurses' key codes (its ABI, the values of curses.h's KEY_ names) for the
// keys the keyboard table knows; the terminal backend checks each against
// curses.h when it is compiled.
namespace curses_keys {
constexpr uint32_t DOWN = 0402;
constexpr uint32_t UP = 0403;
constexpr uint32_t LEFT = 0404;
constexpr uint32_t RIGHT = 0405;
constexpr uint32_t HOME = 0406;
constexpr uint32_t BACKSPACE = 0407;
constexpr uint32_t F0 = 0410;
constexpr uint32_t function(int n) { return F0 + static_cast<uint32_t>(n); }
constexpr uint32_t DC = 0512;
constexpr uint32_t IC = 0513;
constexpr uint32_t NPAGE = 0522;
constexpr uint32_t PPAGE = 0523;
constexpr uint32_t ENTER = 0527;
constexpr uint32_t A1 = 0534;
constexpr uint32_t A3 = 0535;
constexpr uint32_t B2 = 0536;
constexpr uint32_t C1 = 0537;
constexpr uint32_t C3 = 0540;
constexpr uint32_t BTAB = 0541;
constexpr uint32_t END = 0550;
constexpr uint32_t FIND = 0552;
constexpr uint32_t SELECT = 0601;
constexpr uint32_t RESIZE = 0632;
}  // namespace curses_keys

// Scan codes of the extended Alt keys (ch 0): those of the PC keyboard
// (Alt+Q..P 16-25, Alt+A..L 30-38, Alt+Z..M 44-50, Alt+1..0 120-129,
// Alt+- 130, Alt+= 131, and for the other keys of a US keyboard the key's
// own code: [ 26, ] 27, ; 39, ' 40, ` 41, \ 43, , 51, . 52, / 53, space 57).
// A shifted character is its key (Alt+! is Alt+1, Alt+F is Alt+f). Alt with
// a character that has no key of its own there (a letter beyond ASCII)
// gives ALT_OTHER_SCAN, a code that no PC key gives.
constexpr uint8_t ALT_OTHER_SCAN = 0xF0;
// The Alt scan code of a typed character (ASCII 0x20-0x7E, or above for
// ALT_OTHER_SCAN); 0 for a control character.
uint8_t alt_scan_code(uint32_t ch);

// One read of the terminal.
enum class TermInputKind {
    none,        // nothing came (within the ESC delay where one was allowed)
    character,   // a character as Unicode (the locale decoded it)
    curses_key,  // a key curses decoded (a curses_keys value)
};

struct TermInput {
    TermInputKind kind;
    uint32_t value;
};

class KeyInput {
public:
    virtual ~KeyInput() = default;
    // The next input. in_sequence: an escape sequence has begun, so its
    // rest may take up to the ESC delay to come; otherwise only what has
    // come already (curses itself waits the ESC delay after an ESC).
    virtual TermInput next(bool in_sequence) = 0;
};

// What decode_key found.
enum class KeyEvent {
    none,       // no key now
    key,        // a key for the program
    interrupt,  // Ctrl-C read as a key: the end, as SIGINT asks for it
};

// An input read past the end of a key (the ESC of ESC ESC, TAB after ESC,
// ...) waits here for the next call.
struct KeyDecoder {
    bool holding = false;
    TermInput held{TermInputKind::none, 0};
};

// Reads inputs until one means something to the program: a key, Ctrl-C, or
// nothing more now. Inputs that mean nothing (the rest of a key the
// program has no code for, a 0 byte, a character code page 437 lacks) are
// dropped on the way.
KeyEvent decode_key(KeyDecoder& decoder, KeyInput& input, DosKey& key);

// True when an input is held for the next decode_key.
bool key_held(const KeyDecoder& decoder);

// What the backend does with a decoded key.
enum class KeyFate {
    none,       // there was none
    deliver,    // to the program
    discard,    // the window is too small to show the program: keys typed
                // at a notice must not act on a screen the user cannot see
    shut_down,  // Ctrl-C ends the program, however small the window
};
KeyFate key_fate(KeyEvent event, bool window_too_small);
