// A batch command run: the same steps and passes the screens take for a job
// on an other drive, with the messages that would wait for a key told as
// lines instead, and an exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "batch/batch_options.h"

struct BatchOutput {
    std::function<void(const std::string&)> out;  // a final line: a file written, a count
    std::function<void(const std::string&)> err;  // a warning, or what stopped the job
    // A pass begins: what it is ("Analyzing", "Writing", "Reading") and the
    // records it will handle (0 when not known yet).
    std::function<void(const char* what, int64_t records)> pass;
};

constexpr int BATCH_DONE = 0;
constexpr int BATCH_NOT_DONE = 1;
constexpr int BATCH_USAGE_ERROR = 2;

// Runs the job on the installed console and drive table; 0 when it
// completed, 1 when it did not, 2 for a usage error found on the way (a
// field number the SOURCE file has no field for), 128 + n after signal n
// (its line told, the files closed in order).
int run_batch_job(const BatchOptions& options, const BatchOutput& output);

// A DOS path as this system spells it: the drive's folder and the rest with
// slashes ("c:\lists\a.txt" is "/lists/a.txt"); a text that holds such paths
// gets each of them so.
std::string host_spelling(const std::string& text);
