// The Send Data screen.
#pragma once

#include <string>
#include <vector>

#include "platform/files/drive_media.h"

// The page F1 shows on the screen.
extern const char* const SEND_HELP_LINES[];

// Runs the screen until the user leaves it.
void run_send_data();
// Blanks the work area and draws the screen's widgets in their normal look.
void draw_send_screen();

// Leaves to the user's command shell with the formatting instructions, and
// draws everything again afterwards.
void format_diskettes_shell();
// The instructions for drive: what the drive is on this system, and for a
// disk mounted on it the commands that format one.
std::vector<std::string> formatting_instructions(char drive);
// The same for a drive that is medium, or that is not mapped (null).
std::vector<std::string> formatting_instructions(char drive, const DriveMedium* medium);

// The screen's widgets and choices as at program start.
void reset_send_screen();

// The steps of the screen that a job run without it takes too.
// The state of a new visit: no SOURCE file, drive A, the simulation's
// answers from their start.
void begin_send_job();
// send_source_path made full and accepted: the SOURCE file opened, its
// fields counted and its field-map file read; false after the message.
bool accept_send_source_path();
