// The files a reading needs and holds, which none of its outputs is ever
// written over, and the NCOA OUTPUT files it reads, never one of its
// outputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "job/pass_report.h"
#include "receive/reading_job.h"

// Whether path is a file the reading needs or holds, or one of the job's
// own (compared as files, not spellings): the SOURCE file, the layout file,
// the field-map and record sample files, the NCOA OUTPUT file at
// output_path and the later ones of its name in its folder, or any file the
// program has open.
bool reading_needs_file(const ReadingJob& reading, const char* path);

// Opens the NCOA OUTPUT file at output_path as ncoa_output_file (never the
// FORWARD file or the moves report being written); false after the notice
// saying why not.
bool open_output_volume(ReadingJob& reading, PassReport& report);

// The NCOA OUTPUT path of volume number: output_path with number as its
// extension (a:\acme.001 gives a:\acme.002 whatever the first one's was).
void numbered_output_path(const ReadingJob& reading, char* out, size_t out_size, int32_t number);
