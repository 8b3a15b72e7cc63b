// The write pass: the NCOA INPUT file over as many diskettes as it needs (or
// whole on an other drive), or the simulated NCOA OUTPUT file, with the
// record sample file.
#pragma once

#include <array>
#include <cstdint>

#include "job/ncoa_output_record.h"
#include "text/source_line.h"

// The longest NCOA INPUT record the twelve input roles can make (each at most
// a whole SOURCE line), so a record of any width is built without overflow.
constexpr int RECORD_BUFFER_SIZE = 12 * (SOURCE_LINE_MAX - 2) + 1;
static_assert(RECORD_BUFFER_SIZE > NCOA_OUTPUT_RECORD_LENGTH);

// Where one record is built: the text, then blanks up to at least position 470.
extern std::array<char, RECORD_BUFFER_SIZE> record_buffer;

enum class PassKind { ncoa_input, simulated };
enum class PassOutcome { completed, cannot_create, abandoned };
PassOutcome write_pass(PassKind kind);

enum class DisketteOutcome { ready, skipped, cannot_create, no_room };
DisketteOutcome begin_diskette();

// The NCOA INPUT record of the current SOURCE record (job.record_fields).
void build_input_record();

// The pass state as at program start (no file open, nothing written).
void reset_write_pass();
