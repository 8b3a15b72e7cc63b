// The SOURCE file of a send job: opened, its first record's fields counted,
// the field-map file read.
#pragma once

#include "job/pass_report.h"
#include "job/send_job.h"

// A new job on send.send_source_path (a full path, accepted): the analysis
// and the diskettes of an earlier one forgotten, every role 0, the SOURCE
// file opened, its first record's fields counted, the roles the field-map
// file keeps set. False after the notice saying why not (the file may stay
// open: Choose Fields can still show it).
bool open_send_source(SendJob& send, PassReport& report);
