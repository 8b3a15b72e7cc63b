// Reading text files as DOS text mode did: lines, and the words and numbers
// of the layout file.
#pragma once

#include <cstddef>
#include <string_view>

struct TextFile;

// At most size - 1 bytes up to and including the next line feed, terminated;
// returns the count stored, 0 at the end of the file (Ctrl-Z ends it too) or
// on a read error. A carriage return before a line feed is dropped, as is a
// UTF-8 byte-order mark at the start of the file.
size_t read_text_line(TextFile* file, char* buffer, size_t size);
// The same bytes read_text_line would store, without the copy: a view of
// the file's own buffer, valid until the next read, rewind or close of the
// file. Empty at the end of the file or on a read error.
std::string_view read_text_line_view(TextFile* file, size_t size);
// The next line only when it lies whole in the file's buffer, ending in its
// line feed: then the same bytes read_text_line_view gives, and nothing is
// asked of the operating system, so the buffer does not move and every
// view handed out since the last read that was not in the buffer stays
// valid. False, with nothing taken, otherwise (the line runs past the
// bytes in the buffer or is longer than size - 1 bytes, the mark or the
// file's end is next, an error): read_text_line_view then reads it.
bool read_text_line_in_buffer(TextFile* file, size_t size, std::string_view& line);
// Formatted reads of the layout file: a white-space separated word; a signed
// decimal number, leaving the input untouched when the next word is not one.
bool read_text_word(TextFile* file, char* word, size_t size);
bool read_text_number(TextFile* file, long& number);
// Back to the start of a file open for reading (a byte-order mark is
// dropped again, an earlier read error forgotten). False for a written file.
bool rewind_text_file(TextFile* file);
