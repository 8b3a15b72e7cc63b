// The Receive Data screen: the SOURCE file with its layout file, the drive,
// name and path of the NCOA OUTPUT file, the record and letter-case
// choices, and the reading that writes the FORWARD file.
#pragma once

#include <cstdint>

#include "receive/reading_job.h"

// The page F1 shows on the screen.
extern const char* const RECEIVE_HELP_LINES[];

// Runs the screen on the job until the user leaves it; the key that left it
// (ESC, or the key that left End Receive). The job keeps what the screen
// showed for the next visit.
int16_t run_receive_data(ReadingJob& reading);

// The screen's widgets as at program start.
void reset_receive_screen();
