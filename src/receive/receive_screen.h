// The Receive Data screen.
#pragma once

// Runs the screen until the user leaves it.
void run_receive_data();
