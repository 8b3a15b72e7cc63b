/*
 * Moves a text file's buffered bytes to disk, syncs them, and closes and locks its descriptors.
 * settle_file hands the pending bytes to hand_out, which on failure calls fail_writing to cut the
 * file back to its last whole line. They share the TextFile's counters: offset is where written
 * bytes end, whole_offset where the last complete line ends, and pending what still waits.
 * shut_file neither writes nor syncs, so settling has to come first.
 */
#include "platform/files/text_file_record.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/files/device_errors.h"
#include "platform/files/host_calls.h"
#include "platform/files/host_table.h"

// ---------------------------------------------------------------- buffer

FileBuffer::FileBuffer() {
#if defined(__SANITIZE_ADDRESS__)
    bytes = new (std::nothrow) char[TEXT_FILE_BUFFER_SIZE];
#else
    void* mapped = mmap(nullptr, TEXT_FILE_BUFFER_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap signals failure with MAP_FAILED, not null; after this, null means no buffer in both
    // builds, which the destructor relies on.
    bytes = mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
#endif
}

FileBuffer::~FileBuffer() {
    if (bytes == nullptr) return;
#if defined(__SANITIZE_ADDRESS__)
    delete[] bytes;
#else
    munmap(bytes, TEXT_FILE_BUFFER_SIZE);
#endif
}

// ------------------------------------------------------------ handing out

namespace {

// Gives a length, not an index: 3 for "ab\ncd", and 0 when there is no line end.
size_t past_last_line_end(const char* data, size_t count) {
    for (size_t i = count; i > 0; --i) {
        if (data[i - 1] == '\n') return i;
    }
    return 0;
}

}  // namespace

namespace files_internal {

void fail_writing(TextFile& file, int error) {
    // With offset 120 and whole_offset 100, the file is cut to 100 and 20 bytes go back to the
    // drive. If the cut fails, offset and the space stay as they are, matching what is still on
    // disk.
    if (file.offset > file.whole_offset &&
        host_ftruncate(file.fd, static_cast<off_t>(file.whole_offset)) == 0) {
        return_drive_space(file.letter, file.offset - file.whole_offset);
        file.offset = file.whole_offset;
    }
    file.failed = true;
    file.pending = 0;
    file.pending_lines = 0;
    report_if_device_error(error);
}

// count must not exceed pending, or the unsigned subtractions below would wrap.
bool hand_out(TextFile& file, size_t count) {
    size_t done = 0;
    int error = 0;
    while (done < count) {
        const ssize_t written = host_write(file.letter, file.fd, file.buffer.data() + done, count - done);
        if (written > 0) {
            done += static_cast<size_t>(written);
            continue;
        }
        // A write that returns 0 sets no errno, so it is taken as a full disk; otherwise the loop
        // could spin forever.
        error = written < 0 ? errno : ENOSPC;
        break;
    }
    const size_t line_end = past_last_line_end(file.buffer.data(), done);
    // Needs offset from before this write: at 100, writing "ab\ncd" puts whole_offset at 103 and
    // then offset at 105.
    if (line_end > 0) file.whole_offset = file.offset + line_end;
    file.offset += done;
    if (done < count) {
        fail_writing(file, error);
        return false;
    }
    std::memmove(file.buffer.data(), file.buffer.data() + count, file.pending - count);
    file.pending -= count;
    // Counted in bytes from the buffer's front like pending, so it shrinks by count and stops at
    // 0.
    file.pending_lines = file.pending_lines > count ? file.pending_lines - count : 0;
    return true;
}

bool settle_file(TextFile& file) {
    if (file.failed) return false;
    if (file.settled) return true;
    if (!hand_out(file, file.pending)) return false;
    if (host_fsync(file.fd) != 0) {
        report_if_device_error(errno);
        // A failed sync is final: the kernel may have dropped the unwritten pages, so a later
        // success would prove nothing.
        file.failed = true;
        return false;
    }
    file.settled = true;
    return true;
}

bool sync_folder(const TextFile& file) {
    // A negative folder_fd means there is no folder to sync and counts as success. Syncing the
    // folder makes a new or renamed entry last through a crash.
    if (file.folder_fd < 0 || host_fsync(file.folder_fd) == 0) return true;
    report_if_device_error(errno);
    return false;
}

// Start and length stay 0, which covers the whole file however it grows. The lock belongs to the
// open file description and goes when its last descriptor is closed.
bool take_write_lock(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return host_lock(fd, F_OFD_SETLK, &lock) == 0;
}

bool written_elsewhere(int fd) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    // The kernel sets F_UNLCK when a read lock would be granted, so only a write lock held through
    // another open counts. A failed query answers false.
    return host_lock(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

std::string lock_file_name(const std::string& target_name) { return "." + target_name + ".lock"; }

bool shut_file(TextFile& file) {
    bool closed = true;
    if (file.fd >= 0 && host_close(file.fd) != 0) {
        report_if_device_error(errno);
        closed = false;
    }
    // Cleared even after a failed close, so a second call cannot close a number that another open
    // has since been given.
    file.fd = -1;
    file.shut = true;
    return closed;
}

}  // namespace files_internal
