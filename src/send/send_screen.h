// The Send Data screen.
#pragma once

// Runs the screen until the user leaves it.
void run_send_data();
// Blanks the work area and draws the screen's widgets in their normal look.
void draw_send_screen();

// Leaves to the user's command shell with the formatting instructions, and
// draws everything again afterwards.
void format_diskettes_shell();

// The screen's widgets and choices as at program start.
void reset_send_screen();
