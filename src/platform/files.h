// Files and disks: DOS paths ("c:\lists\members.txt") on the host file
// system through the drive table, text files as DOS text mode had them, free
// space, current directories, full paths, and device errors reported to the
// installed critical-error handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// ---------------------------------------------------------------- drives

// Maps a drive letter (A to Z, either case) to a host folder. create_on_demand:
// the folder is made the first time the drive is used (the default A: and B:).
void set_drive_folder(char letter, const char* host_folder, bool create_on_demand);
void clear_drive_table();
// The host working directory; it decides the current drive and the current
// directory of every drive whose folder holds it.
void set_working_directory(const char* host_path);
// The binary's table: C: the host root, H: $HOME (unless unset or "/"), A: and
// B: under $XDG_DATA_HOME/tarveno (default ~/.local/share/tarveno), each
// re-mapped by TARVENO_DRIVE_<LETTER>; the working directory from the process.
void init_drives_from_environment();
// The same table from a given environment (a getenv-like lookup) and working
// directory. An empty TARVENO_DRIVE_<LETTER> takes the letter away; a folder
// mapped through it is never created.
using EnvironmentLookup = const char* (*)(const char* name);
void init_drives(EnvironmentLookup environment, const char* host_working_directory);
// The host folder a drive is mapped to; false when it is not mapped (or the
// folder does not fit in out_size - 1 characters).
bool drive_folder(char letter, char* out, size_t out_size);

// The current drive as an upper-case letter, 0 when no drive holds the
// working directory.
char current_drive();

// Current directory of a drive ("C:\LISTS", "D:\" at the root; letter 0 for
// the current drive). A directory longer than out_size - 1 gives the drive's
// root instead. False (after the critical-error handler, for a device error)
// when the drive is unmapped or not ready.
bool current_directory(char letter, char* out, size_t out_size);

// Full DOS path of a path typed by the user, relative to the current drive and
// its current directory; "x:name" is relative to drive x's. "/" counts as
// "\", "." and ".." are resolved, the case is kept. False when the result
// would be longer than out_size - 1 (at most 79) characters or names no drive.
bool full_path(const char* path, char* out, size_t out_size);

// Parts of a DOS path: drive "c:", directory "\lists\", base name "members",
// extension ".txt" (with its point). Missing parts are empty.
struct PathParts {
    char drive[3];
    char dir[80];
    char name[80];
    char ext[80];
};
void split_path(const char* path, PathParts& parts);
// Joins parts into out (at most out_size - 1 characters, cut if longer).
// ext may be given with or without its point.
void join_path(char* out, size_t out_size, const char* drive, const char* dir, const char* name,
               const char* ext);

// ----------------------------------------------------------- device errors

// DOS critical-error codes that callers tell apart.
constexpr uint16_t DEVICE_WRITE_PROTECTED = 0;
constexpr uint16_t DEVICE_UNKNOWN_UNIT = 1;
constexpr uint16_t DEVICE_NOT_READY = 2;
constexpr uint16_t DEVICE_GENERAL_FAILURE = 12;

// Called inside the operation that met a device error; the operation then
// fails. Only error_code carries meaning here.
using CriticalErrorHandler = void (*)(uint16_t device_error, uint16_t error_code,
                                      const void* device_header);
void install_critical_error_handler(CriticalErrorHandler handler);
// The handler's way back: the operation that met the error fails with it.
void fail_critical_error(uint16_t error_code);

// ----------------------------------------------------------- free space

struct DiskFree {
    uint64_t free_clusters;
    uint64_t sectors_per_cluster;
    uint64_t bytes_per_sector;
};
// False after a device error (reported to the handler): unknown unit, not
// ready, a read-only file system (write-protected), an I/O error.
bool disk_free_space(char letter, DiskFree& free);
uint64_t free_bytes_of(const DiskFree& free);

// --------------------------------------------------------- file identity

// Size of an existing regular file; false when there is none.
bool file_size(const char* path, uint64_t& size);
// True when both paths lead to the same file, compared as files, not as
// spellings: the same device and inode for an existing file (also through
// another drive letter on the same folder, or a link); for a file not made
// yet, the same folder (device and inode) and the same last name without
// regard to letter case. Where a folder cannot be reached, only the same
// full path (without regard to case) counts as the same file.
bool same_file(const char* path_a, const char* path_b);

// What tells one written file from another, also across a diskette swap.
struct FileIdentity {
    uint64_t device;
    uint64_t inode;
    uint64_t size;
    int64_t modified_ns;
    bool valid;
};
// The identity of the file at path now; valid false when there is none.
FileIdentity identity_of_path(const char* path);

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
