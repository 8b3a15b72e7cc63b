#include "send/simulate.h"

#include "job/ncoa_output_record.h"

namespace {
uint32_t random_state = 0;
}

void seed_simulation(uint32_t seed) { random_state = seed; }

void reset_simulation() { random_state = 0; }

uint16_t next_simulation_random() {
    random_state = random_state * 214013U + 2531011U;
    return static_cast<uint16_t>((random_state >> 16) & 0x7FFF);
}

// The made-up answers of the service are not built yet: a simulated record
// is, for now, the NCOA INPUT record with blanks up to its full length.
void fill_simulated_record(char* record) {
    auto* bytes = reinterpret_cast<unsigned char*>(record);
    for (int i = 0; i < NCOA_OUTPUT_RECORD_LENGTH; ++i) {
        const unsigned char byte = bytes[i];
        bytes[i] = byte >= 0x20 && byte <= 0x7E ? byte : static_cast<unsigned char>(' ');
    }
    record[NCOA_OUTPUT_RECORD_LENGTH] = '\0';
}
