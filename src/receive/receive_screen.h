// The Receive Data screen: the SOURCE file with its layout file, the drive,
// name and path of the NCOA OUTPUT file, the record and letter-case
// choices, and the reading that writes the FORWARD file.
#pragma once

#include <cstdint>

#include "job/job.h"
#include "platform/files.h"
#include "receive/receive_state.h"

// The page F1 shows on the screen.
extern const char* const RECEIVE_HELP_LINES[];

// Runs the screen until the user leaves it; the key that left it (ESC, or
// the key that left End Receive).
int16_t run_receive_data();

// The screen's widgets as at program start.
void reset_receive_screen();
