#include "receive/receive_screen.h"

// The Receive Data screen is not built yet: the main menu's button only
// returns.
void run_receive_data() {}
