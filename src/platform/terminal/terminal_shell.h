// Leaving for the user's shell on the terminal and coming back: the
// terminal's command shell (Terminal::run, declared with the class in
// terminal_internal.h).
#pragma once
