// Leaving for the user's shell on the terminal and coming back.
#pragma once

namespace terminal_internal {

// The screen with the formatting instructions is presented, shell mode
// comes with those lines printed again above the shell's prompt, the
// user's login shell runs, and program mode comes back with typed-ahead
// input flushed. False when the shell could not be started.
bool run_shell_on_terminal();

}  // namespace terminal_internal
