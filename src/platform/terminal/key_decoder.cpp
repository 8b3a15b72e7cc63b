#include "platform/terminal/key_decoder.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/terminal/cp437.h"

namespace {

constexpr uint32_t ESC = 27;
constexpr uint32_t CTRL_C = 3;
constexpr DosKey ESC_KEY{27, 0};

constexpr DosKey extended(uint8_t scan) { return DosKey{0, scan}; }

// The PC keyboard's scan codes of the extended keys.
constexpr uint8_t SHIFT_TAB = 15;
constexpr uint8_t F1 = 59;
constexpr uint8_t HOME = 71;
constexpr uint8_t UP = 72;
constexpr uint8_t PGUP = 73;
constexpr uint8_t LEFT = 75;
constexpr uint8_t CENTER = 76;  // keypad 5 without Num Lock
constexpr uint8_t RIGHT = 77;
constexpr uint8_t END = 79;
constexpr uint8_t DOWN = 80;
constexpr uint8_t PGDN = 81;
constexpr uint8_t INS = 82;
constexpr uint8_t DEL = 83;
constexpr uint8_t F11 = 133;
constexpr uint8_t F12 = 134;

// F1-F10 are 59-68 in a row.
constexpr uint8_t function_scan(int n) { return static_cast<uint8_t>(F1 + n - 1); }

// ------------------------------------------------------------ curses keys

struct CursesMapping {
    uint32_t code;
    DosKey dos;
};

constexpr std::array<CursesMapping, 32> CURSES_KEYS{{
    {curses_keys::function(1), extended(function_scan(1))},
    {curses_keys::function(2), extended(function_scan(2))},
    {curses_keys::function(3), extended(function_scan(3))},
    {curses_keys::function(4), extended(function_scan(4))},
    {curses_keys::function(5), extended(function_scan(5))},
    {curses_keys::function(6), extended(function_scan(6))},
    {curses_keys::function(7), extended(function_scan(7))},
    {curses_keys::function(8), extended(function_scan(8))},
    {curses_keys::function(9), extended(function_scan(9))},
    {curses_keys::function(10), extended(function_scan(10))},
    {curses_keys::function(11), extended(F11)},
    {curses_keys::function(12), extended(F12)},
    {curses_keys::HOME, extended(HOME)},
    {curses_keys::UP, extended(UP)},
    {curses_keys::PPAGE, extended(PGUP)},
    {curses_keys::LEFT, extended(LEFT)},
    {curses_keys::RIGHT, extended(RIGHT)},
    {curses_keys::END, extended(END)},
    {curses_keys::DOWN, extended(DOWN)},
    {curses_keys::NPAGE, extended(PGDN)},
    {curses_keys::IC, extended(INS)},
    {curses_keys::DC, extended(DEL)},
    {curses_keys::BTAB, extended(SHIFT_TAB)},
    // The keypad's own codes, and the names some terminals give Home and End.
    {curses_keys::A1, extended(HOME)},
    {curses_keys::A3, extended(PGUP)},
    {curses_keys::B2, extended(CENTER)},
    {curses_keys::C1, extended(END)},
    {curses_keys::C3, extended(PGDN)},
    {curses_keys::FIND, extended(HOME)},
    {curses_keys::SELECT, extended(END)},
    {curses_keys::ENTER, DosKey{13, 0}},
    {curses_keys::BACKSPACE, DosKey{8, 0}},
}};

bool curses_key(uint32_t code, DosKey& key) {
    for (const CursesMapping& mapping : CURSES_KEYS) {
        if (mapping.code == code) {
            key = mapping.dos;
            return true;
        }
    }
    return false;
}

// --------------------------------------------- sequences curses left to us

// The body of a sequence after ESC [ (CSI) or ESC O (SS3), for terminals
// whose description lacks a key they send.
struct SequenceKey {
    std::string_view body;
    DosKey dos;
};

constexpr std::array<SequenceKey, 30> CSI_KEYS{{
    {"A", extended(UP)},
    {"B", extended(DOWN)},
    {"C", extended(RIGHT)},
    {"D", extended(LEFT)},
    {"H", extended(HOME)},
    {"F", extended(END)},
    {"Z", extended(SHIFT_TAB)},
    {"1~", extended(HOME)},
    {"2~", extended(INS)},
    {"3~", extended(DEL)},
    {"4~", extended(END)},
    {"5~", extended(PGUP)},
    {"6~", extended(PGDN)},
    {"7~", extended(HOME)},
    {"8~", extended(END)},
    {"11~", extended(function_scan(1))},
    {"12~", extended(function_scan(2))},
    {"13~", extended(function_scan(3))},
    {"14~", extended(function_scan(4))},
    {"15~", extended(function_scan(5))},
    {"17~", extended(function_scan(6))},
    {"18~", extended(function_scan(7))},
    {"19~", extended(function_scan(8))},
    {"20~", extended(function_scan(9))},
    {"21~", extended(function_scan(10))},
    // The Linux console's F1-F5.
    {"[A", extended(function_scan(1))},
    {"[B", extended(function_scan(2))},
    {"[C", extended(function_scan(3))},
    {"[D", extended(function_scan(4))},
    {"[E", extended(function_scan(5))},
}};

// ESC O and a letter: the cursor keys and F1-F4 of VT100s, and the numeric
// keypad in application mode.
constexpr std::array<SequenceKey, 28> SS3_KEYS{{
    {"A", extended(UP)},      {"B", extended(DOWN)},    {"C", extended(RIGHT)},   {"D", extended(LEFT)},
    {"H", extended(HOME)},    {"F", extended(END)},     {"P", extended(function_scan(1))},
    {"Q", extended(function_scan(2))},                  {"R", extended(function_scan(3))},
    {"S", extended(function_scan(4))},                  {"p", DosKey{'0', 0}},    {"q", DosKey{'1', 0}},
    {"r", DosKey{'2', 0}},    {"s", DosKey{'3', 0}},    {"t", DosKey{'4', 0}},    {"u", DosKey{'5', 0}},
    {"v", DosKey{'6', 0}},    {"w", DosKey{'7', 0}},    {"x", DosKey{'8', 0}},    {"y", DosKey{'9', 0}},
    {"n", DosKey{'.', 0}},    {"l", DosKey{',', 0}},    {"k", DosKey{'+', 0}},    {"m", DosKey{'-', 0}},
    {"j", DosKey{'*', 0}},    {"o", DosKey{'/', 0}},    {"X", DosKey{'=', 0}},    {"M", DosKey{13, 0}},
}};

template <size_t N>
bool sequence_key(const std::array<SequenceKey, N>& table, std::string_view body, DosKey& key) {
    for (const SequenceKey& entry : table) {
        if (entry.body == body) {
            key = entry.dos;
            return true;
        }
    }
    return false;
}

// Longest CSI body the table could hold; a longer one is no key.
constexpr size_t SEQUENCE_MAX = 16;

bool is_printable_ascii(uint32_t ch) { return ch >= 0x20 && ch < 0x7F; }

// ------------------------------------------------------------- Alt keys

struct AltRow {
    std::string_view keys;
    std::string_view shifted;  // the same keys with Shift on a US keyboard
    uint8_t first_scan;
};

// Rows whose keys have scan codes in a row.
constexpr std::array<AltRow, 4> ALT_ROWS{{
    {"qwertyuiop", "QWERTYUIOP", 16},
    {"asdfghjkl", "ASDFGHJKL", 30},
    {"zxcvbnm", "ZXCVBNM", 44},
    {"1234567890", "!@#$%^&*()", 120},
}};

struct AltKey {
    char key;
    char shifted;
    uint8_t scan;
};

constexpr std::array<AltKey, 12> ALT_OTHERS{{
    {'-', '_', 130},
    {'=', '+', 131},
    {'[', '{', 26},
    {']', '}', 27},
    {';', ':', 39},
    {'\'', '"', 40},
    {'`', '~', 41},
    {'\\', '|', 43},
    {',', '<', 51},
    {'.', '>', 52},
    {'/', '?', 53},
    {' ', ' ', 57},
}};

// ------------------------------------------------------------- decoding

void hold(KeyDecoder& decoder, const TermInput& input) {
    decoder.holding = true;
    decoder.held = input;
}

TermInput take(KeyDecoder& decoder, KeyInput& input) {
    if (decoder.holding) {
        decoder.holding = false;
        return decoder.held;
    }
    return input.next(false);
}

// The rest of ESC [: a key, or false when it is none the program knows
// (Ctrl-Left and the like: ESC and a few letters must not act as keys).
bool after_csi(KeyDecoder& decoder, KeyInput& input, DosKey& key) {
    std::array<char, SEQUENCE_MAX> body{};
    size_t length = 0;
    TermInput next = input.next(true);
    if (next.kind == TermInputKind::none) {
        key = extended(alt_scan_code('['));
        return true;
    }
    for (;;) {
        if (next.kind != TermInputKind::character || !is_printable_ascii(next.value)) {
            // Cut short: what came instead is a key of its own.
            if (next.kind != TermInputKind::none) hold(decoder, next);
            return false;
        }
        const char ch = static_cast<char>(next.value);
        // A final byte ends it, but for the Linux console's "[[A".
        const bool final = ch >= 0x40 && ch <= 0x7E && !(length == 0 && ch == '[');
        // Too long for any key: read on to its end all the same.
        if (length < body.size()) body[length] = ch;
        ++length;
        if (final) return length <= body.size() && sequence_key(CSI_KEYS, std::string_view(body.data(), length), key);
        next = input.next(true);
    }
}

// The rest of ESC O.
bool after_ss3(KeyDecoder& decoder, KeyInput& input, DosKey& key) {
    const TermInput next = input.next(true);
    if (next.kind == TermInputKind::character && is_printable_ascii(next.value)) {
        const char letter = static_cast<char>(next.value);
        return sequence_key(SS3_KEYS, std::string_view(&letter, 1), key);
    }
    // ESC O alone was Alt+O (Alt+Shift+O).
    if (next.kind != TermInputKind::none) hold(decoder, next);
    key = extended(alt_scan_code('O'));
    return true;
}

// After an ESC: ESC alone, Alt with a key, the rest of a key's sequence,
// or ESC followed by a key of its own (ESC ESC, ESC TAB: two keys). False
// when it was a sequence of no key the program knows.
bool after_escape(KeyDecoder& decoder, KeyInput& input, DosKey& key) {
    const TermInput next = input.next(false);
    if (next.kind == TermInputKind::none) {
        key = ESC_KEY;
        return true;
    }
    if (next.kind == TermInputKind::character) {
        if (next.value == '[') return after_csi(decoder, input, key);
        if (next.value == 'O') return after_ss3(decoder, input, key);
        const uint8_t alt = alt_scan_code(next.value);
        if (alt != 0) {
            key = extended(alt);
            return true;
        }
    }
    hold(decoder, next);
    key = ESC_KEY;
    return true;
}

KeyEvent plain_character(uint32_t ch, DosKey& key) {
    if (ch == '\n' || ch == '\r') {
        key = DosKey{13, 0};
    } else if (ch == 0x7F) {
        key = DosKey{8, 0};
    } else if (ch == CTRL_C) {
        return KeyEvent::interrupt;
    } else if (ch == 0) {
        return KeyEvent::none;  // a 0 byte would read as the start of an extended key
    } else if (ch < 0x80) {
        key = DosKey{static_cast<uint8_t>(ch), 0};
    } else {
        // Only the code page's letters and signs: a glyph of a control code
        // is not a control key.
        const uint8_t code = unicode_to_cp437(static_cast<char32_t>(ch));
        if (code < 0x80) return KeyEvent::none;
        key = DosKey{code, 0};
    }
    return KeyEvent::key;
}

}  // namespace

uint8_t alt_scan_code(uint32_t ch) {
    if (ch >= 0x80) return ALT_OTHER_SCAN;
    if (!is_printable_ascii(ch)) return 0;
    const char typed = static_cast<char>(ch);
    for (const AltRow& row : ALT_ROWS) {
        for (size_t i = 0; i < row.keys.size(); ++i) {
            if (row.keys[i] == typed || row.shifted[i] == typed) return static_cast<uint8_t>(row.first_scan + i);
        }
    }
    for (const AltKey& other : ALT_OTHERS) {
        if (other.key == typed || other.shifted == typed) return other.scan;
    }
    return ALT_OTHER_SCAN;
}

KeyEvent decode_key(KeyDecoder& decoder, KeyInput& input, DosKey& key) {
    for (;;) {
        const TermInput next = take(decoder, input);
        switch (next.kind) {
        case TermInputKind::none:
            return KeyEvent::none;
        case TermInputKind::curses_key:
            if (curses_key(next.value, key)) return KeyEvent::key;
            break;
        case TermInputKind::character:
            if (next.value == ESC) {
                if (after_escape(decoder, input, key)) return KeyEvent::key;
                break;
            }
            if (const KeyEvent event = plain_character(next.value, key); event != KeyEvent::none) return event;
            break;
        }
    }
}

bool key_held(const KeyDecoder& decoder) { return decoder.holding; }

KeyFate key_fate(KeyEvent event, bool window_too_small) {
    switch (event) {
    case KeyEvent::none:
        return KeyFate::none;
    case KeyEvent::interrupt:
        return KeyFate::shut_down;
    case KeyEvent::key:
        break;
    }
    return window_too_small ? KeyFate::discard : KeyFate::deliver;
}
