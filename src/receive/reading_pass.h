// The reading of the NCOA OUTPUT file: its records in order across the
// numbered files (name.001, name.002, ...), each paired with the next SOURCE
// line, judged good or bad, checked by the LAST name and written to the
// FORWARD file.
#pragma once

#include <cstdint>
#include <span>

#include "job/pass_report.h"
#include "receive/reading_job.h"
#include "receive/reading_sink.h"

// reading.output_path opened as the first NCOA OUTPUT file; false after the
// notice saying why not.
bool open_first_volume(ReadingJob& reading, PassReport& report);

// Closes the NCOA OUTPUT file and opens the next numbered one, asking for
// its diskette on drives A and B (again when it cannot be opened); false
// when the user ends the reading (ESC) or, on other drives, the file cannot
// be opened.
bool open_next_volume(ReadingJob& reading, PassReport& report);

// The reading, from the first NCOA OUTPUT file already open, with the job's
// choices: the FORWARD file made (false, with nothing read, when it cannot
// be), every record handled, the summary written into reading.summary and
// beside the SOURCE file; it ends with its final notice and with the
// SOURCE, FORWARD and NCOA OUTPUT files closed. When an answer of the report
// says the program must end, the reading ends there: its FORWARD file and
// summary as a signal leaves them, and nothing more told.
bool read_ncoa_output(ReadingJob& reading, PassReport& report);

// The reading itself, once every sink is open (the FORWARD file the first):
// the records processed.
int32_t receive_records(ReadingJob& reading, PassReport& report, std::span<ReadingSink* const> sinks);
