// The simulated NCOA OUTPUT record, for trying the return trip without the
// service, and the generator its made-up answers come from.
#pragma once

#include <cstddef>
#include <cstdint>

// The Send Data screen seeds the generator on every visit, so that the first
// simulated pass of a visit always gives the same records.
void seed_simulation(uint32_t seed);
// 0 to 32767.
uint16_t next_simulation_random();

// Turns the NCOA INPUT record in record (a buffer of more than 470 bytes:
// the record, its terminator, blanks up to column 470) into a 470-character
// simulated NCOA OUTPUT record, terminated after column 470. Four draws of
// the generator per record. The record keeps only the first 200 columns of
// the NCOA INPUT record: columns 201 to 470 hold the simulated answers and
// blanks, whatever the NCOA INPUT record had there.
// Returns the record's length.
size_t fill_simulated_record(char* record);
// The same for a record whose first length characters are printable text
// (the write pass builds it from cleaned fields and blanks): the same record
// and the same draws, without a search for its end or a clean-up of bytes it
// cannot hold.
size_t fill_simulated_record(char* record, size_t length);

// The generator as at program start.
void reset_simulation();
