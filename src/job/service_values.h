// What the service can use of a list's State and ZIP values: a state in
// words goes as its USPS code, a ZIP that lost its leading zeros (as a
// spreadsheet saves a number) gets them back, nine digits go as ZIP and
// ZIP+4. The NCOA INPUT file gets the mended value; the FORWARD file keeps
// the list's own text wherever the service gives nothing back.
#pragma once

#include <cstddef>
#include <string_view>

// The two-letter USPS code, in capitals, of a state, DC, a territory or an
// armed forces area written out or abbreviated in words ("New Hampshire",
// "Mass.", "N.H.", "Penna"); empty for any other text, and for a text of
// two characters, which goes as it is.
std::string_view state_code_of(std::string_view text);
// Whether text is a USPS code of two letters, in either case.
bool is_state_code(std::string_view text);

// Room for a mended ZIP: five digits, a hyphen, four digits.
constexpr size_t MENDED_ZIP_ROOM = 11;
// The ZIP of text mended into out (MENDED_ZIP_ROOM bytes): 3 or 4 digits
// with their leading zeros; 7 or 8 digits with theirs, and 9, as the ZIP, a
// hyphen and ZIP+4; 3 or 4 digits, a hyphen and 4 the same. The length
// written, 0 when text needs no mending or is none of these.
size_t mended_zip(std::string_view text, char* out);
// Whether text is a ZIP code: five digits, or five, a hyphen and four.
bool is_zip_value(std::string_view text);
