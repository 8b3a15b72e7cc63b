// The Receive Data screen: the SOURCE file with its layout file, the drive,
// name and path of the NCOA OUTPUT file, the record and letter-case
// choices, and the reading that writes the FORWARD file.
#pragma once

#include <cstdint>

#include "job/job.h"
#include "platform/files.h"
#include "receive/receive_state.h"

// Runs the screen until the user leaves it; the key that left it (ESC, or
// the key that left End Receive).
int16_t run_receive_data();

enum class LayoutRead {
    read,       // the values are in the job records
    not_valid,  // a key without its number, or a number no Send job writes; nothing changed
};

// Reads an open layout file into receive (record count, field map, ZIP
// choice) and record (source_field_count, position and length of roles 1
// to 12). Words that are no key are passed over with their number; a key
// that is missing leaves its values as they were. A file that holds a
// value out of range is refused whole.
LayoutRead read_layout_file(TextFile* file, ReceiveJob& receive, JobRecord& record);

// The screen's widgets as at program start (reset_receive_state calls it).
void reset_receive_screen();
