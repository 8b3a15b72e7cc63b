#include "screen/backdrop.h"

namespace {
// Installed once at start-up, as a handler is: what draws the main screen.
ScreenPainter main_screen_painter = nullptr;
}

void install_main_screen_painter(ScreenPainter painter) { main_screen_painter = painter; }

void redraw_main_screen() {
    if (main_screen_painter != nullptr) main_screen_painter();
}
