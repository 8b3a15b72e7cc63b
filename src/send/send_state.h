// What the parts of Send Data share: the accepted SOURCE path, the state of
// the analysis and of the write pass, and the two number boxes the analysis
// keeps up to date.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files/files.h"
#include "screen/widgets.h"

// A full SOURCE path longer than this is refused rather than cut, so that
// another file is never opened in its place.
constexpr size_t SEND_SOURCE_PATH_WIDTH = 46;

// The text of the SOURCE path field; once accepted, the full path in lower case.
extern char send_source_path[80];
// The accepted SOURCE path's parts; the job's own files are named from them.
extern PathParts source_parts;

extern bool analysis_done;
// The First role's field when the analysis measured the widths: that field's
// width is of First values cut, every other field's of whole values.
extern int32_t analysed_first_field;
extern bool simulate_output;
extern int32_t pass_record_length;
// Bytes the whole NCOA INPUT file takes on disk, line ends included.
extern int64_t total_bytes;
extern int32_t input_diskettes;
extern int32_t output_diskettes;

extern NumberBox send_records_box;
extern NumberBox diskettes_box;

// One of the job's files beside the accepted SOURCE file, with the extension
// ext (job/job_files.h).
void send_job_file_path(char* out, size_t out_size, const char* ext);

// Whether path leads to the job's record sample file or its layout file,
// which only the write pass writes: then which holds that file's path.
bool job_output_file_at(const char* path, char* which, size_t which_size);

// Everything above as at program start.
void reset_send_state();
