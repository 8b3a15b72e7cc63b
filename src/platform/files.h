// Files and disks: DOS paths ("c:\lists\members.txt") on the host file
// system through the drive table, text files as DOS text mode had them, free
// space, current directories, full paths, and device errors reported to the
// installed critical-error handler. The rest of the program includes this
// header; the file layer's own units include the headers it gathers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/device_errors.h"
#include "platform/dos_paths.h"
#include "platform/drives.h"
#include "platform/file_identity.h"

// ------------------------------------------------------------ text files

struct TextFile;

// Bytes a text file holds in memory: large, so that a pass over a big file
// makes few system calls; at most this much of a written file waits for
// the operating system.
constexpr size_t TEXT_FILE_BUFFER_SIZE = 1024 * 1024;

// read: an existing regular file. write: create, or empty an existing
// regular file at once (long passes, which keep their whole lines when cut
// short). replace: the file is written beside the target under a temporary
// name and takes the target's place only at a close that found no failure;
// until then, and for ever after a failure, an older file of that name stays
// as it was (the job's small files).
enum class FileMode { read, write, replace };

// Null on failure (also for a target that is no regular file); device
// errors go to the critical-error handler first.
TextFile* open_text_file(const char* path, FileMode mode);
// Flushes and closes; false when a write failed, also at this close. A file
// being replaced is put in place here, and false means the old file is still
// there and nothing of the new one is. Null is allowed (true).
bool close_text_file(TextFile* file);
// Closes without keeping what was written when the file was opened to
// replace: the temporary file is removed, the old file untouched. For the
// other modes the same as close_text_file. Null is allowed.
void discard_text_file(TextFile* file);
// Closes every file still open (at shut-down): files written keep their
// whole lines (the unterminated end is dropped), files being replaced are
// discarded. A handle still held stays safe to pass to close_text_file,
// which then only frees it (false for a file that was being replaced);
// reads and writes through it fail.
void close_all_text_files();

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
// True after a read or write error on this file.
bool text_file_error(const TextFile* file);

// Text mode: every "\n" goes out as CR LF. The operating system is handed
// whole lines only (the last, unterminated line at close); after a short
// write the file is cut back to its last whole line. False once any write of
// this file has failed.
bool write_text(TextFile* file, std::string_view text);
// One line: text, which holds no line feed, and the line end. For the long
// passes, whose records are made of cleaned text: nothing is searched.
bool write_line(TextFile* file, std::string_view text);
bool write_format(TextFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
