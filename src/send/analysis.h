// Reading work of Send Data before anything is written: opening the SOURCE
// file, the analysis pass that measures the file and lays out the NCOA
// INPUT record, and the diskette count.
#pragma once

// Opens the accepted SOURCE path and counts the fields of its first record.
// On failure it has shown its message (the file may stay open).
bool open_source_file();

enum class AnalysisOutcome { completed, interrupted, not_rewound };
AnalysisOutcome analyze_source();

// After the roles changed: lays the NCOA INPUT record out again from the
// widths the analysis measured, when they hold for the new roles; otherwise
// the analysis no longer counts as done, so that no value is ever cut or the
// record mis-sized. False when there is no usable analysis afterwards.
bool fit_layout_to_roles();

// Diskettes for the NCOA INPUT file and for a simulated NCOA OUTPUT file at
// the chosen size; nothing for a drive other than A or B.
void compute_diskettes_needed();
