// A send job: what the Send Data screen or a batch command gives (the SOURCE
// path, the target drive and diskette size, the NCOA INPUT path, the field
// map in the job record) and what the work finds and leaves (the SOURCE file
// and its counts, the record layout, the diskettes, the last pass). The
// screen or the command that runs the job owns it; the work is handed it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "job/job_record.h"
#include "job/pass_report.h"
#include "job/record_walk.h"
#include "job/source_records.h"
#include "platform/files/files.h"
#include "text/source_line.h"

// The made-up answers of the simulated NCOA OUTPUT file come from this
// generator: seeded on every visit of Send Data, so that the first simulated
// pass of a visit always gives the same records.
struct SimulationRandom {
    uint32_t state = 0;
};
constexpr uint32_t SEND_SIMULATION_SEED = 22000;

// A full SOURCE path longer than the Send Data field keeps is refused rather
// than cut, so that another file is never opened in its place.
constexpr size_t SEND_SOURCE_PATH_WIDTH = 46;

// What the check after the analysis counts: records the service cannot
// code as they are. Their order is the order they are told in.
enum class SourceCheck : uint8_t {
    no_delivery,  // no delivery address
    no_place,     // no ZIP, and no city or no state
    bad_zip,      // a ZIP that is no ZIP, mended or not
    bad_state,    // a state that is no state, mended or not
};
constexpr size_t SOURCE_CHECKS = 4;
struct SourceCheckCount {
    long records = 0;
    long first_line = 0;  // the line where the first of them starts
};
// The notice that tells a check's count.
NoticeKind check_notice_kind(SourceCheck check);

// How a write or simulated pass ended.
// How a write or simulated pass ended; program_ending: a signal asked for
// the end, and the pass left its files to the program's way out.
enum class PassOutcome { completed, cannot_create, abandoned, program_ending };

struct SendJob {
    // ------------------------------------------------------ what is given
    // The accepted SOURCE path, full; the job's own files are named from it.
    char send_source_path[80] = "";
    char target_drive = 'A';    // below 'C' a diskette drive
    int16_t diskette_size = 0;  // 0 "1.2M", 1 "1.4M", 2 "360K", 3 "720K"
    char input_file_path[82] = "";
    // Whether the first line holds field names: 1 yes, 0 no, -1 as its
    // names tell (is_names_line). The batch commands' --names, --no-names.
    int names_choice = -1;
    // The check after the analysis is told even when the job lacks roles
    // the service needs (the batch commands tell both).
    bool check_incomplete_job = false;
    // The field map (field_number, zip5_only) is in the record, with what the
    // work measures.
    JobRecord record{};

    // ------------------------------------------------- what the work finds
    PathParts source_parts{};
    TextFile* source_file = nullptr;  // null while closed
    // The SOURCE file starts with a line of field names (its text as read,
    // terminated, cleaned of control bytes), which Choose Fields shows.
    bool source_names_line = false;
    std::array<char, SOURCE_LINE_MAX> source_names{};

    bool analysis_done = false;
    // The fields the analysis measured as Send Data sends them (the First
    // cut, the State and ZIP mended): those fields' widths are of such
    // values, every other field's of whole values.
    SentFields analysed_fields{};
    // What the check after the analysis found.
    std::array<SourceCheckCount, SOURCE_CHECKS> source_checks{};
    // Bytes the whole NCOA INPUT file takes on disk, line ends included.
    int64_t total_bytes = 0;
    int32_t input_diskettes = 0;
    int32_t output_diskettes = 0;

    // --------------------------------------------------- the last pass
    int32_t diskettes_written = 0;  // diskettes the NCOA INPUT file went to
    SimulationRandom simulation{};
};

// The SOURCE file closed, and everything found from it forgotten: the state
// of a new visit of Send Data (drive A, no NCOA INPUT path, no records, the
// simulation's answers from seed on).
void begin_send_job(SendJob& send, uint32_t seed);
// Closes the SOURCE file, if open.
void close_send_source(SendJob& send);

// The SOURCE line that holds record k: after the line of names, if any.
// (A pass that takes records knows each record's line: SourceRecords.)
long source_line_of(const SendJob& send, long record);
// The records of the job's SOURCE file from its first one, as the passes
// take them: over several lines where the names line allows it.
SourceRecords send_source_records(const SendJob& send);
// A notice of a record that could not be taken (SourceRecords::take's
// reason), naming the line where it starts; none for the data's end.
std::optional<Notice> source_take_notice(const SendJob& send, const SourceRecords& records, SourceStop reason);
// A notice that names the job's SOURCE file, with its number (a record's or
// a line's).
Notice source_notice(const SendJob& send, NoticeKind kind, long number = 0);

// One of the job's files beside the SOURCE file, with the extension ext
// (job/job_files.h).
void send_job_file_path(const SendJob& send, char* out, size_t out_size, const char* ext);

// Whether path leads to the job's record sample file or its layout file,
// which only the write pass writes: then which holds that file's path.
bool job_output_file_at(const SendJob& send, const char* path, char* which, size_t which_size);
