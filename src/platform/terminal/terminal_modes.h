// The terminal's modes: program mode (curses running, keys one by one, no
// echo) and shell mode (curses ended, the terminal as it was), colours, and
// what a crash writes to give the terminal back (Terminal's methods for
// them are declared with the class in terminal_internal.h).
#pragma once

namespace terminal_internal {

// Program mode keys: no echo, key by key, ENTER as CR, Ctrl-C and Ctrl-Z as
// signals; no flow control (Ctrl-S would freeze the output), Ctrl-V and
// Ctrl-\ as plain keys.
void set_program_terminal_modes();

}  // namespace terminal_internal
