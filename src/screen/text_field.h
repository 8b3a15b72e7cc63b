// Line editing of a text entry field (a Button whose text is a writable
// buffer of at least width + 1 bytes), in insert mode with a visible cursor.
#pragma once

#include <cstdint>

#include "screen/widgets.h"

// Returns KEY_ENTER (the edit is kept), or KEY_TAB, KEY_SHIFT_TAB or KEY_ESC
// (the text as it was is restored).
int16_t edit_field(Button& field);
