// The terminal backend of the binary: presents the video buffer through
// ncursesw and reads the keyboard. Only the tarveno executable links it.
#pragma once

#include <cstddef>

// Checks that standard input and output are a terminal that terminfo knows,
// installs the console and command-shell backends and the signal handlers.
// On failure writes a message into error and changes nothing.
bool start_terminal(char* error, size_t error_size);
// Gives the terminal back if the program did not (safe to call twice).
void stop_terminal();
