// The process's environment, read in this one place: the settings a user
// gives the program (TARVENO_DRIVE_<LETTER>, TARVENO_HELPERS) and those of
// the terminal and the shell (TERM, ESCDELAY, NO_COLOR, SHELL, HOME).
#pragma once

// The variable's value; null when it is not set.
const char* environment_value(const char* name);

// Whether standard error goes to a terminal (where a progress line can be
// redrawn in place).
bool standard_error_is_terminal();
