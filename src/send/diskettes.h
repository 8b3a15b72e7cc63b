// Where a write or simulated pass puts its records: the output file of the
// current diskette (a new one asked for when it is full), or of an other
// drive, and the room left there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/pass_report.h"
#include "job/send_job.h"
#include "platform/files/drive_media.h"
#include "platform/files/files.h"

// What the pass's diskette steps share.
struct PassOutput {
    bool simulate_output = false;    // the simulated NCOA OUTPUT file, numbered per diskette
    // Written where it is, on a diskette (whose room it needs); elsewhere
    // written beside the old file and put in its place when the pass ends.
    bool in_place = false;
    int32_t pass_record_length = 0;  // of every record written, without its line end
    TextFile* output_file = nullptr;
    // Bytes still free on the current diskette or drive: measured when its
    // file was created, less what the pass has written since.
    uint64_t free_bytes = 0;

    // The current output file's name and the diskette number it was begun as.
    char output_path[82] = "";
    int32_t output_diskette = 0;
    // Every output file this pass has closed, so that a diskette still in the
    // drive is recognised instead of being written over.
    struct WrittenFile {
        FileIdentity identity;
        int32_t diskette;
    };
    std::vector<WrittenFile> written_files;
};

// One record of the pass and its line end, in bytes on disk.
uint64_t record_bytes(const PassOutput& output);
// Closes the current output file, put in its place; false when a write
// failed, also at the close.
bool close_output_file(PassOutput& output);
// The current output file given up: a file being replaced leaves the old
// one as it was; one written in place (a diskette) keeps its whole records.
// Whether it was written in place and holds a cut file now.
bool give_up_output_file(PassOutput& output);

// program_ending: a signal asked for the end while the step waited.
enum class DisketteOutcome { ready, skipped, cannot_create, no_room, program_ending };
// Closes the current output file and begins the next: on A and B after the
// prompt for a new diskette, on an other drive at once.
DisketteOutcome begin_diskette(PassOutput& output, SendJob& send, PassReport& report);

// The instructions for drive: what the drive is on this system, and for a
// disk mounted on it the commands that format one.
std::vector<std::string> formatting_instructions(char drive);
// The same for a drive that is medium, or that is not mapped (null).
std::vector<std::string> formatting_instructions(char drive, const DriveMedium* medium);
