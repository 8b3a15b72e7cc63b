// The write pass: the NCOA INPUT file over as many diskettes as it needs (or
// whole on an other drive), or the simulated NCOA OUTPUT file, with the
// record sample file and, at its end, the layout file.
#pragma once

enum class PassKind { ncoa_input, simulated };
enum class PassOutcome { completed, cannot_create, abandoned };
PassOutcome write_pass(PassKind kind);

// The pass state as at program start (no file open, nothing written).
void reset_write_pass();
