// A text file as its users hold it: an opaque handle, the size of the
// buffer behind it, and the ways to open one. Opening and closing are in
// platform/files/text_opening.h, reading and writing in
// platform/files/text_reading.h and platform/files/text_writing.h.
#pragma once

#include <cstddef>

struct TextFile;

// Bytes a text file holds in memory: large, so that a pass over a big file
// makes few system calls.
constexpr size_t TEXT_FILE_BUFFER_SIZE = 1024 * 1024;
// At most this much of a written file waits for the operating system: a
// quarter of the buffer, enough for few system calls, and the rest of the
// buffer's memory is never touched.
constexpr size_t TEXT_WRITE_BUFFER_SIZE = TEXT_FILE_BUFFER_SIZE / 4;

// read: an existing regular file. write: create, or empty an existing
// regular file at once (long passes, which keep their whole lines when cut
// short). replace: the file is written beside the target under a temporary
// name and takes the target's place only at a close that found no failure;
// until then, and for ever after a failure, an older file of that name stays
// as it was (the job's small files).
enum class FileMode { read, write, replace };
