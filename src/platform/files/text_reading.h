// Reading text files as DOS text mode did: lines, and the words and numbers
// of the layout file.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/files/text_files.h"

struct TextFile;

// At most size - 1 bytes up to and including the next line feed, terminated;
// returns the count stored, 0 at the end of the file or on a read error. A
// Ctrl-Z that starts a line ends the text; inside a line it is one of its
// bytes. A carriage return before a line feed is dropped, as is a UTF-8
// byte-order mark at the start of the file. A file whose first 64 KiB hold
// carriage returns and no line feed has its carriage returns read as line
// feeds.
size_t read_text_line(TextFile* file, char* buffer, size_t size);
// The same bytes read_text_line would store, without the copy: a view of
// the file's own buffer. It stays valid while the lines read from the file
// after it, each counted one byte longer (for the carriage return it may have
// lost), come to fewer than TEXT_VIEW_BYTES, if they were asked for with a
// size of at most TEXT_VIEW_LINE_MAX, and until the file is rewound or
// closed: a long pass holds the lines of a batch while it reads on. Empty at
// the end of the file or on a read error.
std::string_view read_text_line_view(TextFile* file, size_t size);
constexpr size_t TEXT_VIEW_LINE_MAX = 4096;
// The view read_text_line_view just gave, with the next line after it: one
// view from its start, the line end between them as the file has it (a CR
// LF stays two bytes), the next one's as read_text_line_view gives it, the
// whole at most size - 1 bytes (cut there, as a line is). view as it was
// when no line follows it, or when it is no view the file just gave; empty
// after a read error. The views read before it keep their guarantee.
std::string_view read_text_line_view_on(TextFile* file, std::string_view view, size_t size);
constexpr size_t TEXT_VIEW_BYTES = TEXT_FILE_BUFFER_SIZE / 2 - 2 * TEXT_VIEW_LINE_MAX;
// Formatted reads of the layout file: a white-space separated word; a signed
// decimal number, leaving the input untouched when the next word is not one.
bool read_text_word(TextFile* file, char* word, size_t size);
bool read_text_number(TextFile* file, long& number);
// Whether the text of a file open for reading ended at a Ctrl-Z byte, and
// how many lines that hold more than a line end follow it, read on to the
// file's end (0 when it did not end at one). After the count the file is
// at its end.
bool text_ended_at_ctrl_z(const TextFile* file);
long lines_after_ctrl_z(TextFile* file);
// Whether the file starts with a UTF-8 byte-order mark (known once its first
// bytes have been read), which the reads leave out.
bool text_file_had_mark(const TextFile* file);
// Back to the start of a file open for reading (a byte-order mark is
// dropped again, an earlier read error forgotten). False for a written file.
bool rewind_text_file(TextFile* file);
