// The main screen behind every other screen. The program's entry hands its
// painter down at start-up, so that a screen that had to give the terminal
// away (the command shell) can rebuild the whole screen without knowing the
// main menu.
#pragma once

using ScreenPainter = void (*)();

void install_main_screen_painter(ScreenPainter painter);
// Draws the whole main screen from scratch; nothing when no painter is set.
void redraw_main_screen();
