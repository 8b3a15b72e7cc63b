// A reading as any command sets it up, in the order the Receive Data screen
// takes its steps, so that a new command that reads an answer is its own
// request and this one call.
#pragma once

#include <cstdint>
#include <string>

#include "job/pass_report.h"
#include "receive/reading_job.h"
#include "receive/reading_rules.h"

struct ReadingRequest {
    std::string source;        // the SOURCE file's full DOS path
    std::string first_volume;  // the first NCOA OUTPUT file's DOS path
    int names_choice = -1;     // 1: the first line holds names, 0: it does not, -1: as it reads
    int16_t record_choice = RECORDS_ALL;
    int16_t case_choice = CASE_MIXED;
};

// The SOURCE file and its layout file opened and read, the FORWARD file
// named, the choices taken and the first NCOA OUTPUT file opened; false
// after the notice saying why not (a path too long for the job is refused,
// never cut).
bool set_up_reading(ReadingJob& reading, const ReadingRequest& request, PassReport& report);
