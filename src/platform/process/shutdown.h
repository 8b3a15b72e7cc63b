// The end of the program asked for by a signal (SIGTERM, SIGHUP, Ctrl-C and
// the rest of the signals that would end it without a word): the flags the
// handlers leave, which the screens' key waits and the passes' looks act on.
#pragma once

// Thrown out of the key reads and the passes' looks once an end was asked
// for; the program's entry catches it and shuts down in order.
struct ProgramShutdown {};

// Async-signal-safe: only sets flags.
// signal_number: the signal that asked for the end (SIGINT, also for Ctrl-C
// read as a key; SIGTERM; SIGHUP; ...), 0 for a request without one. The first
// signal given is the one kept.
void request_shutdown(int signal_number = 0);
bool shutdown_requested();
// A look of the work's at whether an end was asked for (a test may plan a
// signal at the nth look).
bool look_for_shutdown();
// Throws ProgramShutdown once an end was asked for, at such a look.
void end_if_shutdown_requested();
// The signal that asked for the end; 0 when none did (or no end was asked
// for). The program's entry exits with 128 + this number.
int shutdown_signal();
// Its name ("SIGTERM"), for the line that says why the program stopped.
const char* shutdown_signal_name();
// No end asked for and none planned, as at program start.
void reset_shutdown_request();
// For a test of what a signal leaves: the nth look from now
// (look_for_shutdown, 1 = the next) finds the end asked for by
// signal_number, as when the signal arrives just before it.
void plan_shutdown_at_look(long nth, int signal_number);

// For a run without the terminal (the batch commands): HUP, INT, QUIT, TERM,
// USR1, USR2, ALRM, PIPE, VTALRM, PROF and XCPU ask for the end, which the
// passes' next look acts on; XFSZ is ignored, so that a write past a
// file-size limit fails as a write.
void install_quiet_signal_handlers();
