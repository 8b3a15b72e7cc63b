// The analysis of a send job before anything is written: the pass that
// measures the SOURCE file and lays out the NCOA INPUT record, and the
// diskette count.
#pragma once

#include "job/pass_report.h"
#include "job/send_job.h"

// program_ending: a signal asked for the end, and the analysis stopped there.
enum class AnalysisOutcome { completed, interrupted, not_rewound, program_ending };
AnalysisOutcome analyze_source(SendJob& send, PassReport& report);

// After the roles changed: lays the NCOA INPUT record out again from the
// widths the analysis measured, when they hold for the new roles; otherwise
// the analysis no longer counts as done, so that no value is ever cut or the
// record mis-sized. False when there is no usable analysis afterwards.
bool fit_layout_to_roles(SendJob& send);

// Diskettes for the NCOA INPUT file and for a simulated NCOA OUTPUT file at
// the chosen size; nothing for a drive other than A or B.
void compute_diskettes_needed(SendJob& send);
