// The terminal's keys read as the PC keyboard's: tables of what curses or
// the terminal gave and the DOS codes that come of it, escape sequences,
// Alt with a key, ESC alone or before another key, and what happens to keys
// while the window is too small.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

// ---------------------------------------------------------------- inputs

using Inputs = std::vector<TermInput>;

// Characters as curses gives them (already decoded from UTF-8).
Inputs chars(std::u32string_view text) {
    Inputs inputs;
    // One input per code point, so a sequence reaches the decoder in pieces: ESC [ A makes three
    // inputs.
    for (const char32_t ch : text) inputs.push_back(TermInput{TermInputKind::character, static_cast<uint32_t>(ch)});
    return inputs;
}

// The kind is what keeps a curses key number apart from a character of the same value.
Inputs code(uint32_t curses_key) { return Inputs{TermInput{TermInputKind::curses_key, curses_key}}; }

// The ESC delay passed without another input.
const Inputs PAUSE{TermInput{TermInputKind::none, 0}};

// Takes the left side by value and appends to that copy, so a chain such as chars + PAUSE + chars
// reads as the order of typing and leaves the shared PAUSE unchanged.
Inputs operator+(Inputs a, const Inputs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Plays a fixed list of inputs to the decoder in place of a terminal. Once the list is used up it
// answers "none", just as PAUSE does, so an ESC at the end of a script is decoded like one
// followed by the delay.
class ScriptedInput : public KeyInput {
public:
    explicit ScriptedInput(const Inputs& inputs) : left(inputs.begin(), inputs.end()) {}
    // The argument is ignored and nothing ever waits: a delay exists only where the script has a
    // PAUSE or has ended.
    TermInput next(bool) override {
        if (left.empty()) return TermInput{TermInputKind::none, 0};
        const TermInput input = left.front();
        left.pop_front();
        return input;
    }
    // Lets the loops tell a "none" in the middle of a script, from a PAUSE or a dropped key, from
    // the end of the input.
    bool empty() const { return left.empty(); }

private:
    std::deque<TermInput> left;
};

// ---------------------------------------------------------------- results

struct Out {
    KeyEvent event;
    uint8_t ch;
    uint8_t scan;
    // Lets EXPECT_EQ compare whole vectors of results, so order and number of keys are checked
    // along with the codes.
    bool operator==(const Out& other) const {
        return event == other.event && ch == other.ch && scan == other.scan;
    }
};

Out key(uint8_t ch) { return Out{KeyEvent::key, ch, 0}; }
// An extended key has character 0 and its code in scan; a plain key is the reverse, with scan 0.
Out ext(uint8_t scan) { return Out{KeyEvent::key, 0, scan}; }
// Both bytes are fixed at 0 because an interrupt is compared by its event alone; decode_all stores
// this constant and not what the decoder left in the key.
const Out CTRL_C{KeyEvent::interrupt, 0, 0};
const Out ESC = key(27);

// Used by the test library to print a mismatch. The casts show bytes as numbers, so Up appears as
// 0/72.
std::ostream& operator<<(std::ostream& out, const Out& o) {
    if (o.event == KeyEvent::interrupt) return out << "Ctrl-C";
    if (o.event == KeyEvent::none) return out << "none";
    return out << static_cast<int>(o.ch) << "/" << static_cast<int>(o.scan);
}

// Every key the inputs make, in order, until they are used up.
std::vector<Out> decode_all(const Inputs& inputs) {
    ScriptedInput input(inputs);
    // One decoder serves the whole script, since a key it holds back must survive until the next
    // call.
    KeyDecoder decoder;
    std::vector<Out> keys;
    // The limit turns a decoder that never runs dry into a failed comparison instead of a hanging
    // test. A script must therefore need fewer than 100 calls.
    for (int guard = 0; guard < 100; ++guard) {
        // The filler makes a byte that the decoder fails to set visible as 238, where a 0 could
        // pass for a correct result.
        DosKey dos{0xEE, 0xEE};
        const KeyEvent event = decode_key(decoder, input, dos);
        if (event == KeyEvent::key) keys.push_back(Out{event, dos.ch, dos.scan});
        if (event == KeyEvent::interrupt) keys.push_back(CTRL_C);
        // All three conditions are needed. A "none" alone may come from a PAUSE or a dropped key
        // with more input to follow, and an empty script may still leave a key held in the
        // decoder, as when ESC is followed by a key that must be delivered after it.
        if (event == KeyEvent::none && input.empty() && !key_held(decoder)) break;
    }
    return keys;
}

struct Case {
    const char* name;
    Inputs inputs;
    std::vector<Out> keys;
};

void expect_cases(const std::vector<Case>& cases) {
    // Each case gets a new decoder through decode_all, so a key held at the end of one cannot show
    // up in the next.
    for (const Case& each : cases) EXPECT_EQ(decode_all(each.inputs), each.keys) << each.name;
}

// ------------------------------------------------------------------ tests

TEST(KeyDecoder, KeysCursesDecoded) {
    using namespace curses_keys;
    // Not const, because the loop below adds the function keys F1 to F10.
    std::vector<Case> cases = {
        {"F11", code(function(11)), {ext(133)}},
        {"F12", code(function(12)), {ext(134)}},
        {"Home", code(HOME), {ext(71)}},
        {"Up", code(UP), {ext(72)}},
        {"PgUp", code(PPAGE), {ext(73)}},
        {"Left", code(LEFT), {ext(75)}},
        {"Right", code(RIGHT), {ext(77)}},
        {"End", code(END), {ext(79)}},
        {"Down", code(DOWN), {ext(80)}},
        {"PgDn", code(NPAGE), {ext(81)}},
        {"Ins", code(IC), {ext(82)}},
        {"Del", code(DC), {ext(83)}},
        {"Shift-TAB", code(BTAB), {ext(15)}},
        {"keypad Enter", code(ENTER), {key(13)}},
        {"Backspace key", code(BACKSPACE), {key(8)}},
        {"keypad Home", code(A1), {ext(71)}},
        {"keypad PgUp", code(A3), {ext(73)}},
        {"keypad centre", code(B2), {ext(76)}},
        {"keypad End", code(C1), {ext(79)}},
        {"keypad PgDn", code(C3), {ext(81)}},
        {"Find as Home", code(FIND), {ext(71)}},
        {"Select as End", code(SELECT), {ext(79)}},
        {"a resize is no key", code(RESIZE), {}},
        {"an unknown key is dropped", code(0777) + chars(U"x"), {key('x')}},
    };
    // F1 to F10 have consecutive codes, 58 + 1 = 59 up to 58 + 10 = 68. F11 and F12 do not
    // continue the run (133 and 134), so they stand in the table.
    for (int n = 1; n <= 10; ++n) {
        cases.push_back({"F1-F10", code(function(n)), {ext(static_cast<uint8_t>(58 + n))}});
    }
    expect_cases(cases);
}

// Terminals differ in what ENTER and Backspace send, so CR and LF both give 13, and DEL and ^H
// both give 8. The glyph U+263A belongs to code 1 and must be dropped, or typing it would act as
// Ctrl-A.
TEST(KeyDecoder, CharactersAndControlKeys) {
    // The zero-byte case passes a length of 2, because a view made from the bare literal would end
    // at the zero and hold nothing.
    expect_cases({
        {"ENTER as CR", chars(U"\r"), {key(13)}},
        {"ENTER as LF", chars(U"\n"), {key(13)}},
        {"Backspace as DEL", chars(U"\x7F"), {key(8)}},
        {"Backspace as ^H", chars(U"\b"), {key(8)}},
        {"TAB", chars(U"\t"), {key(9)}},
        {"letters in order", chars(U"aZ9 "), {key('a'), key('Z'), key('9'), key(' ')}},
        {"Ctrl-A", chars(U"\x01"), {key(1)}},
        {"Ctrl-C ends the program", chars(U"\x03"), {CTRL_C}},
        {"a 0 byte is dropped", chars(std::u32string_view(U"\0x", 2)), {key('x')}},
        {"an accented letter", chars(U"\u00E9"), {key(0x82)}},
        {"a line-drawing glyph", chars(U"\u2500"), {key(0xC4)}},
        {"a control code's glyph is no key", chars(U"\u263A"), {}},
        {"a character the code page lacks", chars(U"\u20AC"), {}},
    });
}

// An ESC may be the key itself, Alt with a key, or the start of a sequence, and the next input
// decides. After a pause, a control character or a key from curses it is the key itself, and the
// input that settled it must come out next and not be lost. In ESC ESC [ A the second ESC settles
// the first and then opens a sequence of its own, which gives ESC and Up.
TEST(KeyDecoder, EscapeAloneAndBeforeAnotherKey) {
    expect_cases({
        {"ESC after the delay", chars(U"\x1B") + PAUSE, {ESC}},
        {"ESC at the end of the input", chars(U"\x1B"), {ESC}},
        {"ESC, then a letter after the delay", chars(U"\x1B") + PAUSE + chars(U"f"), {ESC, key('f')}},
        {"ESC ESC", chars(U"\x1B\x1B") + PAUSE, {ESC, ESC}},
        {"ESC ESC ESC", chars(U"\x1B\x1B\x1B"), {ESC, ESC, ESC}},
        {"ESC TAB", chars(U"\x1B\t"), {ESC, key(9)}},
        {"ESC ENTER", chars(U"\x1B\r"), {ESC, key(13)}},
        {"ESC Backspace", chars(U"\x1B\x7F"), {ESC, key(8)}},
        {"ESC Ctrl-A", chars(U"\x1B\x01"), {ESC, key(1)}},
        {"ESC Ctrl-C", chars(U"\x1B\x03"), {ESC, CTRL_C}},
        {"ESC and a key curses decoded", chars(U"\x1B") + code(curses_keys::UP), {ESC, ext(72)}},
        {"ESC before a key's sequence", chars(U"\x1B\x1B[A"), {ESC, ext(72)}},
    });
}

// The numbers before the tilde have a gap that the scan codes lack: 15 is F5 (63), but F6 (64) is
// 17, so 17 to 21 become 64 to 68. When a sequence is cut off, its beginning is dropped but the
// key that cut it off is kept: ESC [ 1 and then Down gives only 80. The endless case has 40
// digits, none of which may leak out as a typed 1.
TEST(KeyDecoder, SequencesCursesLeftUndecoded) {
    expect_cases({
        {"Up", chars(U"\x1B[A"), {ext(72)}},
        {"Down", chars(U"\x1B[B"), {ext(80)}},
        {"Right", chars(U"\x1B[C"), {ext(77)}},
        {"Left", chars(U"\x1B[D"), {ext(75)}},
        {"Home", chars(U"\x1B[H"), {ext(71)}},
        {"End", chars(U"\x1B[F"), {ext(79)}},
        {"Shift-TAB", chars(U"\x1B[Z"), {ext(15)}},
        {"Home as 1~", chars(U"\x1B[1~"), {ext(71)}},
        {"Ins", chars(U"\x1B[2~"), {ext(82)}},
        {"Del", chars(U"\x1B[3~"), {ext(83)}},
        {"End as 4~", chars(U"\x1B[4~"), {ext(79)}},
        {"PgUp", chars(U"\x1B[5~"), {ext(73)}},
        {"PgDn", chars(U"\x1B[6~"), {ext(81)}},
        {"F1", chars(U"\x1B[11~"), {ext(59)}},
        {"F5", chars(U"\x1B[15~"), {ext(63)}},
        {"F6", chars(U"\x1B[17~"), {ext(64)}},
        {"F10", chars(U"\x1B[21~"), {ext(68)}},
        {"Linux console F1", chars(U"\x1B[[A"), {ext(59)}},
        {"Linux console F5", chars(U"\x1B[[E"), {ext(63)}},
        {"VT100 F1", chars(U"\x1BOP"), {ext(59)}},
        {"VT100 F4", chars(U"\x1BOS"), {ext(62)}},
        {"application Up", chars(U"\x1BOA"), {ext(72)}},
        {"application Home", chars(U"\x1BOH"), {ext(71)}},
        {"keypad 0", chars(U"\x1BOp"), {key('0')}},
        {"keypad 9", chars(U"\x1BOy"), {key('9')}},
        {"keypad plus", chars(U"\x1BOk"), {key('+')}},
        {"keypad Enter", chars(U"\x1BOM"), {key(13)}},
        {"two in a row", chars(U"\x1B[A\x1B[B"), {ext(72), ext(80)}},
        // Keys the program has no code for: dropped whole, never ESC and letters.
        {"Ctrl-Left", chars(U"\x1B[1;5D") + chars(U"x"), {key('x')}},
        {"an unknown CSI key", chars(U"\x1B[99~"), {}},
        {"an unknown SS3 key", chars(U"\x1BOz"), {}},
        {"a CSI cut off by the delay", chars(U"\x1B[1") + PAUSE + chars(U"x"), {key('x')}},
        {"a CSI cut off by a key", chars(U"\x1B[1") + code(curses_keys::DOWN), {ext(80)}},
        {"a CSI cut off by ENTER", chars(U"\x1B[1\r"), {key(13)}},
        {"an endless CSI", chars(U"\x1B[" + std::u32string(40, U'1') + U"~"), {}},
    });
}

// The code stands for the key and not the character, so f and F both give 33, and 1 and ! both
// give 120. ESC [ and ESC O also begin sequences, so they count as Alt keys only when nothing that
// fits a sequence follows: ESC O and then Up gives 24 and 72.
TEST(KeyDecoder, AltWithAKeyIsOneExtendedKey) {
    // Some literals are split after the escape because a hex escape takes in every hex digit that
    // follows: written in one piece, ESC and "a" would become the single character 0x1BA. Letters
    // such as q are no hex digits and can stay attached.
    expect_cases({
        {"Alt+Q", chars(U"\x1Bq"), {ext(16)}},
        {"Alt+P", chars(U"\x1Bp"), {ext(25)}},
        {"Alt+A", chars(U"\x1B" U"a"), {ext(30)}},
        {"Alt+F", chars(U"\x1B" U"f"), {ext(33)}},
        {"Alt+L", chars(U"\x1Bl"), {ext(38)}},
        {"Alt+Z", chars(U"\x1Bz"), {ext(44)}},
        {"Alt+M", chars(U"\x1Bm"), {ext(50)}},
        {"Alt+1", chars(U"\x1B" U"1"), {ext(120)}},
        {"Alt+0", chars(U"\x1B" U"0"), {ext(129)}},
        {"Alt+Shift+F", chars(U"\x1B" U"F"), {ext(33)}},
        {"Alt+!", chars(U"\x1B!"), {ext(120)}},
        {"Alt+-", chars(U"\x1B-"), {ext(130)}},
        {"Alt+=", chars(U"\x1B="), {ext(131)}},
        {"Alt+/", chars(U"\x1B/"), {ext(53)}},
        {"Alt+Space", chars(U"\x1B "), {ext(57)}},
        {"Alt+[ alone", chars(U"\x1B[") + PAUSE, {ext(26)}},
        {"Alt+Shift+O alone", chars(U"\x1BO") + PAUSE, {ext(24)}},
        {"Alt+Shift+O, then a key", chars(U"\x1BO") + code(curses_keys::UP), {ext(24), ext(72)}},
        {"Alt+Shift+O, then TAB", chars(U"\x1BO\t"), {ext(24), key(9)}},
        {"Alt with a letter beyond ASCII", chars(U"\x1B\u00E9"), {ext(ALT_OTHER_SCAN)}},
        {"Alt+F, then f", chars(U"\x1B" U"ff"), {ext(33), key('f')}},
    });
}

TEST(KeyDecoder, AltCodesAreNoneOfTheKeysTheProgramNames) {
    // F1-F10, Home to Del, Shift-TAB: an Alt key must never act as one.
    std::set<uint8_t> named = {15, 133, 134};
    // Scan codes 59 to 68 are F1 to F10, as in the table of curses keys above.
    for (uint8_t scan = 59; scan <= 68; ++scan) named.insert(scan);
    // The whole block from Home (71) to Del (83) is reserved, including codes in it that no test
    // here names.
    for (uint8_t scan = 71; scan <= 83; ++scan) named.insert(scan);
    for (uint32_t ch = 0x20; ch < 0x7F; ++ch) {
        const uint8_t scan = alt_scan_code(ch);
        // Zero is the answer for "no Alt key", so a printable character must never get it.
        EXPECT_NE(scan, 0) << static_cast<char>(ch);
        EXPECT_EQ(named.count(scan), 0u) << static_cast<char>(ch) << " gives " << static_cast<int>(scan);
    }
    // Control characters have no Alt code, which fits the decoder's results: ESC TAB is two keys,
    // not Alt+TAB.
    for (const uint32_t control : {0u, 9u, 13u, 27u, 0x1Fu, 0x7Fu}) EXPECT_EQ(alt_scan_code(control), 0) << control;
    // Characters beyond ASCII share one code, so the program sees that Alt was used with some key
    // but not which.
    EXPECT_EQ(alt_scan_code(0xE9), ALT_OTHER_SCAN);
    // Letters and their capitals share a key; different keys differ.
    EXPECT_EQ(alt_scan_code('g'), alt_scan_code('G'));
    std::set<uint8_t> keys;
    for (const char ch : std::string_view("qwertyuiopasdfghjklzxcvbnm1234567890-=[];'`\\,./ ")) {
        keys.insert(alt_scan_code(static_cast<uint32_t>(ch)));
    }
    // The string has 26 letters, 10 digits and 12 other keys, the space among them. The set drops
    // duplicates, so a size of 48 proves that no two of them share a code.
    EXPECT_EQ(keys.size(), 48u);
}

// The small window changes the fate of ordinary keys only; an interrupt shuts down and "none"
// stays "none" either way.
TEST(KeyDecoder, KeysAtTheTooSmallNoticeAreDiscardedButCtrlCStillEnds) {
    struct FateCase {
        KeyEvent event;
        bool too_small;
        KeyFate fate;
    };
    const FateCase cases[] = {
        {KeyEvent::key, false, KeyFate::deliver},   {KeyEvent::key, true, KeyFate::discard},
        {KeyEvent::interrupt, false, KeyFate::shut_down}, {KeyEvent::interrupt, true, KeyFate::shut_down},
        {KeyEvent::none, false, KeyFate::none},     {KeyEvent::none, true, KeyFate::none},
    };
    for (const FateCase& each : cases) {
        EXPECT_EQ(key_fate(each.event, each.too_small), each.fate)
            << static_cast<int>(each.event) << " " << each.too_small;
    }
    // ENTER, ESC ESC and a function key at the notice: nothing is delivered;
    // Ctrl-C among them still ends the program.
    ScriptedInput input(chars(U"\r\x1B\x1B") + PAUSE + code(curses_keys::function(1)) + chars(U"\x03"));
    // Kept outside the loop, because the second ESC is still held when the call that returns the
    // first one ends.
    KeyDecoder decoder;
    std::vector<KeyFate> fates;
    // Runs on while a key is held even if the script is used up, or that key's fate would be
    // missed. The limit of 20 keeps a decoder that never finishes from hanging the test.
    for (int guard = 0; guard < 20 && (!input.empty() || key_held(decoder)); ++guard) {
        DosKey dos{};
        const KeyFate fate = key_fate(decode_key(decoder, input, dos), true);
        // Calls that produced no key are left out, so the result does not depend on how many the
        // decoder needs for the pause.
        if (fate != KeyFate::none) fates.push_back(fate);
    }
    // ENTER, the two ESCs and F1 make the four discards, and Ctrl-C makes the shutdown. Its place
    // at the end shows that the discarded keys did not swallow it.
    EXPECT_EQ(fates, (std::vector<KeyFate>{KeyFate::discard, KeyFate::discard, KeyFate::discard, KeyFate::discard,
                                           KeyFate::shut_down}));
}

}  // namespace
