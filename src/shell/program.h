// The program's entry, once the platform is in place: start-up, the session
// of the main menu, and shut-down.
#pragma once

#include <cstdint>

// The critical-error handler and the main screen's painter, as start-up
// installs them.
void install_program_handlers();
// Every unit with state as at program start: the one list of them, so that
// a test starts from a clean program whatever ran before it.
void reset_program_state();
// Runs the program to its end; the exit status.
int run_program();
// Records the device error and lets the failed operation report it.
void critical_error_handler(uint16_t device_error, uint16_t error_code, const void* device_header);
