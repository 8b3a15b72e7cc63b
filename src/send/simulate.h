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
// The draws of one simulated record, whatever its answers.
constexpr uint64_t SIMULATION_DRAWS = 4;
// The generator's state now, and what draws calls of next_simulation_random
// would make of a state (at the cost of a few steps, however many draws):
// so that the records of a long pass can be simulated out of order, each
// from its place in the stream.
uint32_t simulation_state();
uint32_t simulation_state_after(uint32_t state, uint64_t draws);
// As if the draws had been made.
void skip_simulation_draws(uint64_t draws);

// Turns the NCOA INPUT record in record (a buffer of more than 470 bytes:
// the record, its terminator, blanks up to column 470) into a 470-character
// simulated NCOA OUTPUT record, terminated after column 470. Four draws of
// the generator per record. The record keeps only the first 200 columns of
// the NCOA INPUT record: columns 201 to 470 hold the simulated answers and
// blanks, whatever the NCOA INPUT record had there.
// Returns the record's length.
size_t fill_simulated_record(char* record);
// The same for a record of printable text whose length is known (the write
// pass builds it from cleaned fields and blanks), followed by its
// terminator: the same record and the same draws, without a search for its
// end or a clean-up of bytes it cannot hold.
size_t fill_simulated_record(char* record, size_t length);
// The same from a given state of the generator, which it leaves after the
// record's draws; the generator itself is left alone.
size_t fill_simulated_record(char* record, size_t length, uint32_t& state);

// The generator as at program start.
void reset_simulation();
