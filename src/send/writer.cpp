#include "send/writer.h"

std::array<char, RECORD_BUFFER_SIZE> record_buffer;

// The write pass is not built yet: it cannot start, and the screen leads on
// as it does for an output file that cannot be created.
PassOutcome write_pass(PassKind kind) {
    (void)kind;
    return PassOutcome::cannot_create;
}

// Not built yet: nothing is shown.
void format_diskettes_shell() {}
