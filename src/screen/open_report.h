// Opening a file with the standard complaint on the message line.
#pragma once

#include "platform/files.h"

// Null, after "Couldn't open file "<path>" | Hit any key" and a key, when the
// file cannot be opened.
TextFile* open_or_report(const char* path, FileMode mode);
