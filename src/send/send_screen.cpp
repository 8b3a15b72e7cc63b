#include "send/send_screen.h"

// The Send Data screen is not built yet: the main menu's button only returns.
void run_send_data() {}

void draw_send_screen() {}
