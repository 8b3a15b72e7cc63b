// Letters above ASCII in SOURCE lines: which encoding a line is in, the
// ASCII form of its characters (what goes to the service), their form on the
// screen, and their upper and lower case in the line's own bytes.
//
// A line that is valid UTF-8 is read as UTF-8; any other line's bytes above
// 127 are Windows-1252 (which holds Latin-1's letters).
#pragma once

#include <cstddef>
#include <cstdint>

enum class LineEncoding : uint8_t { ascii, utf8, cp1252 };

// ascii: no byte >= 0x80. utf8: valid UTF-8 (shortest forms only, no
// surrogates, nothing above U+10FFFF, no sequence cut at the end). Anything
// else: cp1252.
LineEncoding line_encoding(const char* bytes, size_t length);

// How many bytes at text come before the first byte above ASCII: length
// when there is none. Eight bytes at a time.
size_t ascii_length(const char* text, size_t length);

// The character at text[i] in that encoding; i moves past it. Bytes below
// 0x80 are themselves; Windows-1252's five unassigned bytes (0x81 0x8D 0x8F
// 0x90 0x9D), a byte above 127 in an ascii text and any invalid UTF-8
// sequence give U+FFFD (an invalid sequence is passed as far as it looked
// valid, at least one byte). At or past the end: U+FFFD, and i stays.
char32_t next_character(const char* text, size_t length, size_t& i, LineEncoding encoding);

// The ASCII form of length bytes at text, into out (room for out_size bytes,
// no terminator needed): each character's ASCII form, cut at out_size (a
// two-letter form may be cut in half: that is wanted). Returns the bytes
// written.
//
// A character's ASCII form: printable ASCII is itself, a control byte a
// blank; a Latin letter with a diacritic its base letter (é e, Ñ N, ễ e);
// letters without one their usual spelling (ß ss, Æ AE, Ø O, Ł L, Þ TH);
// typographic quotes, dashes and spaces their ASCII twins; a combining mark
// or an invisible format character (soft hyphen, zero-width joiner) nothing
// at all; any other character one blank. A vulgar fraction right after a
// digit has a blank before its form (12½ is 12 1/2).
size_t to_ascii_form(const char* text, size_t length, LineEncoding encoding, char* out, size_t out_size);

// The same for the screen (code page 437 bytes): a character that code page
// 437 has is its byte there (é, ñ, ü, Ä, ß, Æ ...), any other its ASCII form.
size_t to_screen_form(const char* text, size_t length, LineEncoding encoding, char* out, size_t out_size);

// In place, the length never changes: letters to upper case in the text's
// own encoding. ASCII a-z as always (code - 32). A letter above ASCII only
// when its upper case is one character whose encoding has the same number of
// bytes and whose lower case is the letter again (so ß, ŉ, ſ, ı, µ stay as
// they are); Windows-1252 stays single bytes (é 0xE9 -> É 0xC9, ÿ 0xFF -> Ÿ
// 0x9F), UTF-8 stays UTF-8. Invalid UTF-8 is left as it is.
void upper_case_text(char* text, size_t length, LineEncoding encoding);
// The same to lower case (A-Z code + 32), under the same rule.
void lower_case_text(char* text, size_t length, LineEncoding encoding);

// True for a letter that has a case by its Unicode category (lower-case or
// upper-case letter), as far as these rules know letters: ASCII, U+0080 to
// U+07FF, U+1E00 to U+1EFF (every Windows-1252 letter among them). Also for
// the letters whose case cannot change in place (ß, ı, µ, İ, ẞ).
bool is_cased_letter(char32_t ch);
