// The layout file beside the SOURCE file: how the last completed write pass
// laid out its records and which SOURCE field holds which role, so that
// Receive Data can take the job back in a later run.
#pragma once

// Writes the eight keyword lines from the job record, replacing an older
// layout file. On failure it has shown its message.
bool write_layout_file();
