// Where the write pass puts its records: the output file of the current
// diskette (a new one asked for when it is full), or of an other drive, and
// the room left there.
#pragma once

#include <cstdint>

#include "platform/files/files.h"

extern TextFile* output_file;
// Bytes still free on the current diskette or drive: measured when its file
// was created, less what the pass has written since.
extern uint64_t free_bytes;

// One record of the pass and its line end, in bytes on disk.
uint64_t record_bytes();
// Closes the current output file; false when a write failed, also at the close.
bool close_output_file();

enum class DisketteOutcome { ready, skipped, cannot_create, no_room };
// Closes the current output file and begins the next: on A and B after the
// prompt for a new diskette, on an other drive at once.
DisketteOutcome begin_diskette();

// No output file open, no diskette written yet.
void reset_diskettes();
