// Drawing the video buffer on the terminal: the glyph of every code page 437
// byte, the cells that changed, the cursor and its shape.
#pragma once

namespace terminal_internal {

// The glyphs as the locale and the terminal can show them; at start-up,
// once curses runs.
void build_glyph_tables();
// A terminfo string capability, null when the description lacks it.
const char* capability(const char* name);
// The terminal's own cursor shape back, where the program changed it.
void restore_cursor_shape();
// The next draw sends every cell (and the cursor's visibility) again.
void force_full_redraw();
// Sends what changed in the buffer presented last, or the notice that the
// window is too small; nothing outside program mode.
void draw();
// Takes the window's size from the terminal; the next draw sends all.
void take_window_size();

}  // namespace terminal_internal
