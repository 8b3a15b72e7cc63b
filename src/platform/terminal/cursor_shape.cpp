/*
 * Picks how a cursor given as scan lines is shown and builds the escape sequence for it.
 * cursor_look reduces the scan lines to a look, shape_parameter gives the look its number, and
 * decscusr_sequence prints that number. shape_control separately settles by which means a terminal
 * takes it, and no state is kept between calls.
 */
#include "platform/terminal/cursor_shape.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// Terminals (and their $TERM names, or the start of them before a '-') that
// take DECSCUSR whatever their terminfo description says.
constexpr std::array<std::string_view, 13> DECSCUSR_TERMINALS{{
    "xterm", "tmux", "rxvt-unicode", "alacritty", "foot", "kitty", "wezterm", "vte", "gnome", "konsole", "st",
    "contour", "mintty",
}};

bool names_terminal(std::string_view term, std::string_view name) {
    // The name must be the whole string or end at a '-': "xterm-256color" matches "xterm", but
    // "stterm" does not match "st".
    if (term.size() < name.size() || term.compare(0, name.size(), name) != 0) return false;
    return term.size() == name.size() || term[name.size()] == '-';
}

}  // namespace

CursorLook cursor_look(const CursorState& cursor) {
    if (!cursor.visible || (cursor.start_line & 0x20) != 0) return CursorLook::hidden;
    const int height = cursor.end_line - cursor.start_line;
    return height >= 0 && height <= 2 ? CursorLook::underline : CursorLook::block;
}

ShapeControl shape_control(bool has_ss, const char* term) {
    if (has_ss) return ShapeControl::terminfo;
    if (term == nullptr) return ShapeControl::none;
    for (const std::string_view name : DECSCUSR_TERMINALS) {
        if (names_terminal(term, name)) return ShapeControl::decscusr;
    }
    return ShapeControl::none;
}

int shape_parameter(CursorLook look) {
    switch (look) {
    case CursorLook::underline:
        return 3;
    case CursorLook::block:
        return 1;
    case CursorLook::hidden:
        break;
    }
    return 0;
}

size_t decscusr_sequence(int parameter, char* out, size_t size) {
    if (out == nullptr || size == 0) return 0;
    const int length = std::snprintf(out, size, "\033[%d q", parameter);
    // snprintf returns the length it wanted without the terminator, so a length equal to size is
    // already cut; out is emptied rather than left with half a sequence.
    if (length < 0 || static_cast<size_t>(length) >= size) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(length);
}
