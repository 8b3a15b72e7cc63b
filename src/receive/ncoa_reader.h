// The reading of the NCOA OUTPUT file: its records in order across the
// numbered files (name.001, name.002, ...), each paired with the next SOURCE
// line, judged good or bad, checked by the LAST name and written to the
// FORWARD file.
#pragma once

#include <cstdint>

#include "receive/reading_summary.h"

// Closes the NCOA OUTPUT file and opens the next numbered one, asking for
// its diskette on drives A and B (again when it cannot be opened); false
// when the user ends the reading (ESC) or, on other drives, the file cannot
// be opened.
bool open_next_volume();

// One reading, from the first NCOA OUTPUT file already open; ends with its
// final message and with the SOURCE, FORWARD and NCOA OUTPUT files closed.
// Returns the records processed.
int32_t receive_records(int16_t record_choice, int16_t case_choice);

// The summary of the last reading, as its file has it.
const ReadingSummary& last_reading_summary();

// The reading's buffers as at program start.
void reset_receive_reading();
