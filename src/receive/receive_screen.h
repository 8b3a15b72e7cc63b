// The Receive Data screen: the SOURCE file with its layout file, the drive,
// name and path of the NCOA OUTPUT file, the record and letter-case
// choices, and the reading that writes the FORWARD file.
#pragma once

#include <cstdint>

#include "job/job.h"
#include "platform/files/files.h"
#include "receive/receive_state.h"

// The page F1 shows on the screen.
extern const char* const RECEIVE_HELP_LINES[];

// Runs the screen until the user leaves it; the key that left it (ESC, or
// the key that left End Receive).
int16_t run_receive_data();

// The screen's widgets as at program start.
void reset_receive_screen();

// The steps of the screen that a reading run without it takes too.
// receive_source_path made full and accepted: the SOURCE file opened, its
// layout file read, the FORWARD file named; false after the message.
bool accept_receive_source_path();
// output_path opened as the first NCOA OUTPUT file; false after the message.
bool open_first_volume();
// The reading with these choices (RECORDS_..., CASE_...), which writes the
// FORWARD file and the summary; false, with nothing read, when the FORWARD
// file cannot be made.
bool read_ncoa_output(int16_t record_choice, int16_t case_choice);
