// The cursor's shape as the program asks for it (the start and end scan
// lines of a PC's cursor) and as a terminal can show it. Pure: the terminal
// backend sends what this chooses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/terminal/console.h"

enum class CursorLook {
    hidden,
    underline,  // the text fields' cursor: 6-7 on a colour card, 11-12 on a monochrome one
    block,
};

// A start line with bit 0x20 hides the cursor; a cursor at most three scan
// lines high is an underline; a taller one fills the cell as a block.
CursorLook cursor_look(const CursorState& cursor);

// How this terminal's cursor shape is set.
enum class ShapeControl {
    none,      // it cannot be: nothing is sent
    terminfo,  // the description's Ss (and Se to give the terminal's own back)
    decscusr,  // ESC [ n SP q, for terminal kinds known to take it
};

// has_ss: the terminal's description has Ss. term: $TERM (may be null).
ShapeControl shape_control(bool has_ss, const char* term);

// The DECSCUSR (and Ss) parameter of a look: 3 a blinking underline, 1 a
// blinking block, as a PC's cursor blinks; 0 the terminal's own shape (a
// hidden cursor keeps whatever shape it had).
int shape_parameter(CursorLook look);

// ESC [ parameter SP q into out, terminated; its length (0 when it does not fit).
size_t decscusr_sequence(int parameter, char* out, size_t size);
