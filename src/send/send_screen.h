// The Send Data screen.
#pragma once

// Runs the screen until the user leaves it.
void run_send_data();
// Blanks the work area and draws the screen's widgets in their normal look.
void draw_send_screen();
