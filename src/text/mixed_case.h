// Upper and lower case for the capitalised addresses the NCOA service returns.
#pragma once

#include <cstddef>

// In place: every word capitalised, with the exceptions addresses need
// (5th, 12B, McDonald, MacArthur, O'Hare, NE, PO, RR, HC, HCR, US, APO, C/O,
// and). The length never changes and nothing outside the text is touched.
void to_mixed_case(char* text);
// The same on a text of known length (terminated at it).
void to_mixed_case(char* text, size_t length);
