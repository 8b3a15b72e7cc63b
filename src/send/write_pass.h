// The write pass: the NCOA INPUT file over as many diskettes as it needs (or
// whole on an other drive), or the simulated NCOA OUTPUT file, with the
// record sample file and, at its end, the layout file.
#pragma once

#include "job/pass_report.h"
#include "job/send_job.h"

enum class WritePassKind { ncoa_input, simulated };
// The job's record count becomes the records written when the pass
// completes; its other outcomes leave the analysis's count.
PassOutcome write_pass(SendJob& send, WritePassKind kind, PassReport& report);
