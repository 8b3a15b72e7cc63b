// The cursor's shape: what the program's scan lines ask for, whether and
// how the terminal can be told, and the sequence it is told with.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/terminal/cursor_shape.h"

namespace {

TEST(CursorShape, LookOfTheScanLinesAsked) {
    struct Case {
        bool visible;
        int16_t start;
        int16_t end;
        CursorLook look;
    };
    const Case cases[] = {
        {true, 6, 7, CursorLook::underline},   // colour text fields
        {true, 11, 12, CursorLook::underline}, // monochrome text fields
        {true, 7, 7, CursorLook::underline},   {true, 5, 7, CursorLook::underline},
        {true, 0, 7, CursorLook::block},       {true, 0, 13, CursorLook::block},
        {true, 4, 7, CursorLook::block},       {true, 7, 0, CursorLook::block},
        {false, 0x20, 0, CursorLook::hidden},  {true, 0x20, 0, CursorLook::hidden},
        {true, 0x26, 7, CursorLook::hidden},   {false, 6, 7, CursorLook::hidden},
    };
    for (const Case& each : cases) {
        // The position stays at 1, 1 because only visibility and scan lines vary in this table.
        const CursorState cursor{each.visible, 1, 1, each.start, each.end};
        EXPECT_EQ(cursor_look(cursor), each.look) << each.visible << " " << each.start << "-" << each.end;
    }
}

// The terminfo capability wins whatever the name is, even with none set. Otherwise the name
// decides, as a whole or up to a hyphen: "xterm-256color" counts as xterm, while "xtermish" does
// not.
TEST(CursorShape, TerminalsThatCanBeToldTheShape) {
    struct Case {
        bool has_ss;
        const char* term;
        ShapeControl control;
    };
    const Case cases[] = {
        {true, "vt220", ShapeControl::terminfo},        {true, nullptr, ShapeControl::terminfo},
        {false, "xterm", ShapeControl::decscusr},       {false, "xterm-256color", ShapeControl::decscusr},
        {false, "tmux-256color", ShapeControl::decscusr}, {false, "foot", ShapeControl::decscusr},
        {false, "st-256color", ShapeControl::decscusr}, {false, "rxvt-unicode-256color", ShapeControl::decscusr},
        {false, "linux", ShapeControl::none},           {false, "vt100", ShapeControl::none},
        {false, "screen-256color", ShapeControl::none}, {false, "dumb", ShapeControl::none},
        {false, "sterm", ShapeControl::none},           {false, "xtermish", ShapeControl::none},
        {false, "", ShapeControl::none},                {false, nullptr, ShapeControl::none},
    };
    for (const Case& each : cases) {
        // The message replaces a null name, since streaming a null char pointer is undefined.
        EXPECT_EQ(shape_control(each.has_ss, each.term), each.control)
            << each.has_ss << " " << (each.term != nullptr ? each.term : "(unset)");
    }
}

TEST(CursorShape, ParametersAndTheSequence) {
    EXPECT_EQ(shape_parameter(CursorLook::underline), 3);
    EXPECT_EQ(shape_parameter(CursorLook::block), 1);
    EXPECT_EQ(shape_parameter(CursorLook::hidden), 0);
    std::array<char, 16> out{};
    // The 5 counts ESC, the bracket, the digit, the space and the q, but not the terminator. A
    // buffer therefore needs 6 bytes, which is why a size of 5 is refused below.
    EXPECT_EQ(decscusr_sequence(3, out.data(), out.size()), 5u);
    EXPECT_EQ(std::string(out.data()), "\033[3 q");
    EXPECT_EQ(decscusr_sequence(0, out.data(), out.size()), 5u);
    EXPECT_EQ(std::string(out.data()), "\033[0 q");
    // Too small a buffer: nothing, not half a sequence.
    EXPECT_EQ(decscusr_sequence(3, out.data(), 5), 0u);
    // The buffer still held the previous sequence, so a zero here shows that the refused call
    // cleared it.
    EXPECT_EQ(out[0], '\0');
}

}  // namespace
