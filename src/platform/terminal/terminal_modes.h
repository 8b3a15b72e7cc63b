// The terminal's modes: program mode (curses running, keys one by one, no
// echo) and shell mode (curses ended, the terminal as it was), colours, and
// what a crash writes to give the terminal back.
#pragma once

namespace terminal_internal {

// To shell mode: curses ended, keypad off, the cursor shown in its own
// shape.
void leave_program_mode();
// Back to program mode, the whole screen sent again.
void enter_program_mode();
// Colours where the terminal has them and NO_COLOR is not set; false (and
// the monochrome scheme stays) otherwise.
bool start_colors();
// The sequence the crash handler writes, made at start-up.
void build_restore_sequence();
// How the cursor's shape can be set on this terminal.
void find_shape_control();
// Program mode keys: no echo, key by key, ENTER as CR, Ctrl-C and Ctrl-Z as
// signals; no flow control (Ctrl-S would freeze the output), Ctrl-V and
// Ctrl-\ as plain keys.
void set_program_terminal_modes();

}  // namespace terminal_internal
