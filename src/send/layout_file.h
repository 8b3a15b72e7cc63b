// The layout file beside the SOURCE file: how the last completed write pass
// laid out its records and which SOURCE field holds which role, so that
// Receive Data can take the job back in a later run.
#pragma once

// True when both paths lead to the same file: the same existing file however
// spelled, or, for a file not there yet, the same full path but for case.
// The job's outputs are checked with it, so that none replaces the SOURCE
// file or another output of the same pass.
bool same_file_or_name(const char* path_a, const char* path_b);

// Writes the eight keyword lines from the job record, replacing an older
// layout file. On failure it has shown its message.
bool write_layout_file();
