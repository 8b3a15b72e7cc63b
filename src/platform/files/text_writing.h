// Writing text files as DOS text mode did: every line end as CR LF.
#pragma once

#include <string_view>

struct TextFile;

// Text mode: every "\n" goes out as CR LF. The operating system is handed
// whole lines only (the last, unterminated line at close); after a short
// write the file is cut back to its last whole line. False once any write of
// this file has failed.
bool write_text(TextFile* file, std::string_view text);
// One line: text, which holds no line feed, and the line end. For the long
// passes, whose records are made of cleaned text: nothing is searched.
bool write_line(TextFile* file, std::string_view text);
bool write_format(TextFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
