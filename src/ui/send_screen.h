// The Send Data screen.
#pragma once

#include "job/send_job.h"

// The page F1 shows on the screen.
extern const char* const SEND_HELP_LINES[];

// Runs the screen on the job until the user leaves it; the job keeps what
// the screen showed for the next visit.
void run_send_data(SendJob& send);
// Blanks the work area and draws the screen's widgets in their normal look.
void draw_send_screen(SendJob& send);

// Leaves to the user's command shell with the formatting instructions, and
// draws everything again afterwards.
void format_diskettes_shell(SendJob& send);
// The screen's widgets and choices as at program start.
void reset_send_screen();
