// The batch commands from main: the command line read, the quiet console
// and the signals set up, the job run, its lines written and the progress
// line drawn on a terminal.
#pragma once

// The exit status of a batch command; argv[1] names one (is_batch_command).
int run_batch_command(int argc, const char* const* argv);
