// The main menu: the title bar, Send Data, Receive Data and Quit above the
// work area, and its help page.
#pragma once

#include "job/send_job.h"
#include "receive/reading_job.h"

// Help page lines, ended by a null pointer.
extern const char* const HELP_LINES[];

// Runs the menu until the user quits; Send Data and Receive Data run on the
// session's jobs.
void run_main_menu(SendJob& send, ReadingJob& reading);
// The frame, the title and the menu's buttons, the work area blank.
void draw_main_screen();
