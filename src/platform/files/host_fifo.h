// FIFOs for the tests that show one is refused where a file is wanted,
// made through the system-call table so that a test may make it fail too.
// Plain C++ types only, as platform/files/host_calls.h.
#pragma once

// Makes a FIFO at a host path; false when it cannot be made.
bool create_fifo(const char* host_path);
