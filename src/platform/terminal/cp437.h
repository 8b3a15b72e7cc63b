// Code page 437, the character set of the video buffer, and Unicode, the
// character set of the terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The glyph a PC screen shows for the byte: 0x00 as a blank, 0x01-0x1F and
// 0x7F as their symbols, 0x80-0xFF as the code page has them.
char32_t cp437_to_unicode(uint8_t code);

// The byte for a character typed or read as Unicode; 0 when code page 437
// has no such character. A few look-alikes that keyboards give (micro sign
// and Greek mu, sharp s and Greek beta, ohm sign and omega) lead to the same
// byte.
uint8_t unicode_to_cp437(char32_t ch);

// UTF-8 bytes of ch into out; their count (0 for a value that is no
// character: a surrogate or above U+10FFFF).
int utf8_encode(char32_t ch, std::array<char, 4>& out);

// count cells of code page 437, stride bytes apart (2 in the video buffer:
// a character, then its attribute), as UTF-8 text, trailing blanks removed.
std::string cp437_utf8(const uint8_t* cells, size_t count, size_t stride = 1);

// Row (1-based) of a video buffer (VIDEO_BUFFER_SIZE bytes) as UTF-8 text,
// trailing blanks removed; empty for a row outside the screen.
std::string video_row_utf8(const uint8_t* cells, int row);
