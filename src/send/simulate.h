// The simulated NCOA OUTPUT record, for trying the return trip without the
// service, and the generator its made-up answers come from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "job/send_job.h"

// 0 to 32767.
uint16_t next_simulation_random(SimulationRandom& random);

// Turns the NCOA INPUT record whose first length characters (at most 200)
// are in record, a buffer of more than 470 bytes, into a 470-character
// simulated NCOA OUTPUT record, terminated after column 470. Four draws of
// the generator per record. The record keeps only the first 200 columns of
// the NCOA INPUT record, blanks after its end: columns 201 to 470 hold the
// simulated answers and blanks, whatever the NCOA INPUT record had there.
// The write pass builds it from cleaned fields and blanks, so it is
// printable text. Returns the record's length.
size_t fill_simulated_record(char* record, size_t length, SimulationRandom& random);
