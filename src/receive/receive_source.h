// The SOURCE file of a receive job: opened, its layout file read, its line
// of names noted, and the FORWARD file named beside it.
#pragma once

#include "job/pass_report.h"
#include "receive/reading_job.h"

// A new reading of reading.receive_source_path (a full path, accepted):
// the files of an earlier one closed, the SOURCE file opened, the layout
// file beside it read (its record count shown as the job's), the FORWARD
// file's path made. Nothing is written. False after the notice saying why
// not.
bool open_receive_source(ReadingJob& reading, PassReport& report);
