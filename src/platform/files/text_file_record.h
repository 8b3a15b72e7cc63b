// The record of an open text file, shared by the units that open, read,
// write and replace text files; and what every written file needs: its
// bytes handed to the operating system as whole lines, cut back to the last
// of them after a failure, and its descriptor closed. Only those units
// include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/text_files.h"

// The bytes a file holds in memory, taken from the system for the file alone
// and given back whole at its close, so that a long pass's buffers never
// stay behind in the program's heap between passes. (A sanitizer build
// takes them from the heap, where its checks see them.)
class FileBuffer {
public:
    FileBuffer();
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    bool made() const { return bytes != nullptr; }
    char* data() { return bytes; }
    const char* data() const { return bytes; }
    static constexpr size_t size() { return TEXT_FILE_BUFFER_SIZE; }
    char& operator[](size_t i) { return bytes[i]; }
    char operator[](size_t i) const { return bytes[i]; }

private:
    char* bytes = nullptr;
};

// What a TextFile handle points to.
struct TextFile {
    int fd = -1;
    FileMode mode = FileMode::read;
    char letter = 0;
    bool failed = false;
    // Closed by close_all_text_files: the record stays until its owner's
    // close_text_file, so that a handle still held is never left dangling.
    bool shut = false;
    TextFile* next_open = nullptr;
    // Reading: buffer[begin, end) not yet read, within one half of the
    // buffer (see platform/files/text_reading.cpp).
    bool host_end = false;      // read() found the end
    bool text_end = false;      // a Ctrl-Z was met
    bool mark_pending = false;  // a byte-order mark may still start the data
    bool had_mark = false;      // one did
    // Its lines end in carriage returns alone (decided on the first bytes
    // read): each is read as a line feed.
    bool line_ends_known = false;
    bool cr_line_ends = false;
    size_t begin = 0;
    size_t end = 0;
    // The first Ctrl-Z that starts a line at or after
    // begin, or end: found as the bytes are read, so that no line is
    // searched for one. A Ctrl-Z inside a line is a byte of the line.
    size_t clear_to = 0;
    // The last byte read before buffer[end]: whether a Ctrl-Z at the start
    // of the next bytes read starts a line.
    char last_read = '\n';
    // Writing: buffer[0, pending) not yet handed out, of which
    // [0, pending_lines) are whole lines.
    size_t pending = 0;
    size_t pending_lines = 0;
    uint64_t offset = 0;        // bytes handed to the OS
    uint64_t whole_offset = 0;  // just past the last line end handed to the OS
    // Replacing: what is written goes to temp_name, which becomes
    // target_name only when the whole file was written; both are names in
    // the folder open as folder_fd, so that the file is put in place there
    // even when the folder is renamed meanwhile. lock_fd is the target's
    // lock file, write-locked until the temporary file is renamed or
    // removed: another run sees that the file is being written. A file
    // written in place keeps its folder open as folder_fd too, to sync it.
    int folder_fd = -1;
    int lock_fd = -1;
    // Handed out and synced (settle_text_file): its close only puts it in
    // place.
    bool settled = false;
    std::string temp_name;
    std::string target_name;
    // Where read_text_line_view copies the lines asked for with a size too
    // large to be taken where they lie; grown only when that happens.
    std::string line_copy;
    FileBuffer buffer;
};

namespace files_internal {

// A write failed (error its errno, 0 for none): the file is cut back to its
// last whole line and stays in error.
void fail_writing(TextFile& file, int error);
// Hands buffer[0, count) to the OS and keeps the rest. False (the file in
// error) when a write fails.
bool hand_out(TextFile& file, size_t count);
// Closes the descriptor; false when close failed.
bool shut_file(TextFile& file);
// Everything still pending handed out and on the disk itself (fsync), once:
// a file settled early is not synced again at its close. False (the file
// in error) when a write or the sync failed.
bool settle_file(TextFile& file);
// The folder open as folder_fd on the disk itself, after a name in it was
// made, renamed or removed. False when the sync failed.
bool sync_folder(const TextFile& file);
// The locks by which runs of the program keep out of each other's files:
// a run that writes a file holds a write lock, on the file itself where it
// is written in place (a diskette), on a lock file beside it where it is
// replaced (lock_file_name); a run that reads a file looks for one without
// taking any, so that a look never keeps a writer out. The locks belong to
// the open file (fcntl's OFD locks) and end with it or with the run.
// The write lock on fd (open for writing); false when another run holds one.
bool take_write_lock(int fd);
// Whether another open of the file holds a write lock on it.
bool written_elsewhere(int fd);
// The name of the lock file of target_name in its folder: ".<name>.lock".
std::string lock_file_name(const std::string& target_name);

}  // namespace files_internal
