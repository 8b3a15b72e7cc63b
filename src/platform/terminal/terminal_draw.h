// Drawing the video buffer on the terminal: the glyph of every code page 437
// byte, the cells that changed, the cursor and its shape (Terminal's drawing
// methods, declared with the class in terminal_internal.h).
#pragma once

namespace terminal_internal {

// A terminfo string capability, null when the description lacks it.
const char* capability(const char* name);

}  // namespace terminal_internal
