// The layout file beside the SOURCE file: how the last completed write pass
// laid out its records and which SOURCE field holds which role, so that
// Receive Data can take the job back in a later run.
#pragma once

#include "job/pass_report.h"
#include "job/send_job.h"

// Writes the eight keyword lines from the job record, replacing an older
// layout file only whole. On failure it has told why.
bool write_layout_file(const SendJob& send, PassReport& report);
