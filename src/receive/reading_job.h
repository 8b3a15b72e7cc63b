// A receive job: what the Receive Data screen or a batch command gives (the
// SOURCE path, the first NCOA OUTPUT file and its drive, the two choices),
// what the SOURCE file and its layout file said (the job as Send Data left
// it, the FORWARD file's name), and the reading's files and counts while it
// runs. The screen or the command that runs the job owns it; the work is
// handed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "job/job_record.h"
#include "job/layout_reader.h"
#include "platform/files/files.h"
#include "receive/reading_rules.h"
#include "receive/reading_summary.h"

// A full SOURCE path longer than the Receive Data field keeps is refused
// rather than cut, so that another file is never opened in its place.
constexpr size_t RECEIVE_SOURCE_PATH_WIDTH = 51;
constexpr size_t OUTPUT_PATH_WIDTH = 27;
// The buffer holds a built path before the field cuts it to its width.
constexpr size_t OUTPUT_PATH_SIZE = 83;

struct ReadingJob {
    // ------------------------------------------------------ what is given
    char receive_source_path[80] = "";  // the accepted SOURCE path, full
    char output_path[OUTPUT_PATH_SIZE] = "";  // the first NCOA OUTPUT file; later the one being read
    char drive_letter = 'A';                  // the drive it is read from
    int16_t record_choice = RECORDS_ALL;
    int16_t case_choice = CASE_MIXED;
    // Whether the first line holds field names: 1 yes, 0 no, -1 as its
    // names tell (as Send Data decided it, given the same choice).
    int names_choice = -1;

    // -------------------------------------- what the SOURCE and layout said
    PathParts receive_source_parts{};
    ReceiveJob layout{};  // what the layout file says
    JobRecord record{};  // the NCOA INPUT record's layout and the SOURCE field count
    // The SOURCE file starts with a line of field names (its text as read),
    // which the reading copies to the FORWARD file.
    bool receive_names_line = false;
    std::string receive_names;
    char forward_path[80] = "";
    char moves_path[80] = "";  // the moves report beside it
    TextFile* source_file = nullptr;  // null while closed

    // ------------------------------------------------------- the reading
    TextFile* forward_file = nullptr;      // null while closed
    TextFile* moves_file = nullptr;        // null while closed
    TextFile* ncoa_output_file = nullptr;  // null while closed
    // Records handled so far (skipped ones included), and the number of the
    // NCOA OUTPUT file being read.
    int32_t records_processed = 0;
    int32_t volume_number = 0;
    // The longest line of the volume being read so far, its line end left
    // out: a last line without a line end shorter than it was cut.
    size_t volume_longest_line = 0;
    // The last reading's summary, as its file has it, where that file is
    // and whether it was written.
    ReadingSummary summary{};
    std::string summary_path;
    bool summary_written = false;
};

// Closes every file the job holds.
void close_reading_files(ReadingJob& reading);
