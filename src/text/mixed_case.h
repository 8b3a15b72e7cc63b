// Upper and lower case for the capitalised addresses the NCOA service returns.
#pragma once

#include <cstddef>

#include "text/letters.h"

// In place: every word capitalised, with the exceptions addresses need
// (5th, 12B, McDonald, MacArthur, O'Hare, NE, PO, RR, HC, HCR, US, APO, C/O,
// and). The length never changes and nothing outside the text is touched.
void to_mixed_case(char* text);
// The same on a text of known length (terminated at it).
void to_mixed_case(char* text, size_t length);
// The same in the text's own encoding, the length in bytes never changing.
// ascii: exactly the function above. utf8 and cp1252: the same rules on
// characters instead of bytes (positions and lengths count characters), with
// the letters above ASCII that upper_case_text and lower_case_text can change
// changed in place. A letter whose case cannot change in place (ß, ı, İ)
// stays as it is but is still a letter for the rules; any other character
// above ASCII is neither letter, digit nor blank.
void to_mixed_case(char* text, size_t length, LineEncoding encoding);
