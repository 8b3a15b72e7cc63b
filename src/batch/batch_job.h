// A batch command run: the job filled from the command line and handed to
// the same work the screens hand theirs to, for a job on an other drive; its
// report answered with lines instead of the message line, and an exit
// status.
#pragma once

#include "batch/batch_options.h"
#include "batch/batch_report.h"

constexpr int BATCH_DONE = 0;
constexpr int BATCH_NOT_DONE = 1;
constexpr int BATCH_USAGE_ERROR = 2;

// Runs the job on the installed console and drive table; 0 when it
// completed, 1 when it did not, 2 for a usage error found on the way (a
// field number the SOURCE file has no field for), 128 + n after signal n
// (its line told, the files closed in order).
int run_batch_job(const BatchOptions& options, const BatchOutput& output);
