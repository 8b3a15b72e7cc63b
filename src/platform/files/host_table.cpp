// The system-call table and the calls as the platform makes them: a failure
// a test planned first, then the table's entry, a call cut short by a
// signal made again.
#include "platform/files/host_table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files/host_calls.h"

namespace {

// ------------------------------------------------------------ real calls

// open and fcntl are variadic, and stat, statvfs and uname share their names with
// structs; the table holds plain functions.
int real_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int real_stat(const char* path, struct stat* status) { return ::stat(path, status); }
int real_statvfs(const char* path, struct statvfs* status) { return ::statvfs(path, status); }
int real_uname(struct utsname* names) { return ::uname(names); }
int real_openat(int dir, const char* name, int flags, mode_t mode) { return ::openat(dir, name, flags, mode); }
int fcntl_lock(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

}  // namespace

// Writable so that a test can put a call of its own in a row; the process
// has one table, as it has one kernel.
HostTable host_table = {
    .open = real_open,
    .read = ::read,
    .write = ::write,
    .close = ::close,
    .lseek = ::lseek,
    .ftruncate = ::ftruncate,
    .fsync = ::fsync,
    .fchmod = ::fchmod,
    .fstat = ::fstat,
    .stat = real_stat,
    .statvfs = real_statvfs,
    .mkdir = ::mkdir,
    .mkfifo = ::mkfifo,
    .opendir = ::opendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
    .getcwd = ::getcwd,
    .realpath = ::realpath,
    .uname = real_uname,
    .lock = fcntl_lock,
    .openat = real_openat,
    .renameat = ::renameat,
    .unlinkat = ::unlinkat,
};

// ------------------------------------------------------- the calls as made

int host_open(const char* path, int flags, mode_t mode) {
    // The planned failure is asked for afresh on each pass, so a planned EINTR takes another turn
    // just as a real one does.
    for (;;) {
        const int fd = host_call_fails(HostCall::open) ? -1 : host_table.open(path, flags, mode);
        // errno counts only after a failure; a successful call may leave an old EINTR in it, which
        // must not cause a second open.
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

// A short read is a success and is returned as it is, with 0 at the end of the file. A caller that
// needs the full size has to call again for the rest.
ssize_t host_read(int fd, void* buffer, size_t size) {
    for (;;) {
        const ssize_t got = host_call_fails(HostCall::read) ? -1 : host_table.read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// May write less than size, so callers loop as hand_out does. With 100 bytes of fixed space and a
// size of 150, the call writes at most 100 and charges what was written; once nothing is left, the
// next call fails with ENOSPC. The free space is read once before the loop, which holds across
// retries because an interrupted write that returned -1 has taken nothing.
ssize_t host_write(char letter, int fd, const void* data, size_t size) {
    uint64_t free = 0;
    const bool charged = drive_free_space_fixed(letter, free);
    for (;;) {
        if (host_call_fails(HostCall::write)) {
            if (errno == EINTR) continue;
            return -1;
        }
        size_t count = size;
        if (charged) {
            // A write of no bytes goes through even on a full drive.
            if (free == 0 && count > 0) {
                errno = ENOSPC;
                return -1;
            }
            // The cast loses nothing, since free is smaller than a size_t here.
            if (count > free) count = static_cast<size_t>(free);
        }
        const ssize_t written = host_table.write(fd, data, count);
        if (written < 0 && errno == EINTR) continue;
        // Charged by what the system took, not by what was asked, so a short write leaves the
        // drive's count right.
        if (charged && written > 0) take_drive_space(letter, static_cast<uint64_t>(written));
        return written;
    }
}

int host_close(int fd) {
    int result = 0;
    if (host_call_fails(HostCall::close)) {
        // The descriptor is gone whatever close reports.
        const int error = errno;
        // A planned failure still closes the real descriptor, or each such test would leak one.
        // The planned errno is put back afterwards because this close may overwrite it.
        host_table.close(fd);
        errno = error;
        result = -1;
    } else {
        result = host_table.close(fd);
    }
    // Covers both branches, so a planned EINTR also returns 0. Other errors are passed on, though
    // the descriptor is no longer the caller's to close.
    return result != 0 && errno == EINTR ? 0 : result;
}

// Made once, as are the other calls here without a loop: a failure goes straight to the caller
// with errno as it was set.
off_t host_lseek(int fd, off_t offset, int whence) {
    if (host_call_fails(HostCall::lseek)) return -1;
    return host_table.lseek(fd, offset, whence);
}

// The length is absolute, so making the call again after an interruption cannot cut the file
// further.
int host_ftruncate(int fd, off_t length) {
    for (;;) {
        const int result = host_call_fails(HostCall::ftruncate) ? -1 : host_table.ftruncate(fd, length);
        if (result == 0 || errno != EINTR) return result;
    }
}

int host_fsync(int fd) {
    for (;;) {
        const int result = host_call_fails(HostCall::fsync) ? -1 : host_table.fsync(fd);
        if (result == 0 || errno != EINTR) return result;
    }
}

int host_fstat(int fd, struct stat* status) {
    if (host_call_fails(HostCall::fstat)) return -1;
    return host_table.fstat(fd, status);
}

int host_stat(const char* path, struct stat* status) {
    if (host_call_fails(HostCall::stat)) return -1;
    return host_table.stat(path, status);
}

int host_statvfs(const char* path, struct statvfs* status) {
    if (host_call_fails(HostCall::statvfs)) return -1;
    return host_table.statvfs(path, status);
}

// Sets the mode exactly as given; the process's umask, which trims the mode of a newly made file,
// plays no part.
int host_fchmod(int fd, mode_t mode) {
    if (host_call_fails(HostCall::fchmod)) return -1;
    return host_table.fchmod(fd, mode);
}

// The umask trims mode, and a name already there is a failure with EEXIST.
int host_mkdir(const char* path, mode_t mode) {
    if (host_call_fails(HostCall::mkdir)) return -1;
    return host_table.mkdir(path, mode);
}

int host_mkfifo(const char* path, mode_t mode) {
    if (host_call_fails(HostCall::mkfifo)) return -1;
    return host_table.mkfifo(path, mode);
}

// A stream returned here belongs to the caller, who ends it with host_closedir.
DIR* host_opendir(const char* path) {
    if (host_call_fails(HostCall::opendir)) return nullptr;
    return host_table.opendir(path);
}

// Null means either the end of the folder or a failure. The caller must set errno to 0 before each
// call and look at it after a null, as find_folded_name does. The entry belongs to the stream and
// may be overwritten by the next read, so a name to be kept must be copied.
struct dirent* host_readdir(DIR* dir) {
    if (host_call_fails(HostCall::readdir)) return nullptr;
    return host_table.readdir(dir);
}

int host_closedir(DIR* dir) {
    if (host_call_fails(HostCall::closedir)) {
        const int error = errno;
        // The real stream is released even when the failure is planned, and errno is then restored
        // to the planned value.
        host_table.closedir(dir);
        errno = error;
        return -1;
    }
    return host_table.closedir(dir);
}

char* host_getcwd(char* buffer, size_t size) {
    if (host_call_fails(HostCall::getcwd)) return nullptr;
    return host_table.getcwd(buffer, size);
}

// A planned failure leaves resolved untouched, so its contents count only when the result is not
// null.
char* host_realpath(const char* path, char* resolved) {
    if (host_call_fails(HostCall::realpath)) return nullptr;
    return host_table.realpath(path, resolved);
}

int host_uname(struct utsname* names) {
    if (host_call_fails(HostCall::uname)) return -1;
    return host_table.uname(names);
}

// F_OFD_GETLK writes its answer into lock. A planned failure leaves lock as the caller filled it,
// so the result must be checked before the structure is read.
int host_lock(int fd, int command, struct flock* lock) {
    for (;;) {
        const int result = host_call_fails(HostCall::lock) ? -1 : host_table.lock(fd, command, lock);
        if (result == 0 || errno != EINTR) return result;
    }
}

// The descriptor returned is the caller's to close. Only a relative name is looked up within dir;
// an absolute one ignores it.
int host_openat(int dir, const char* name, int flags, mode_t mode) {
    for (;;) {
        const int fd = host_call_fails(HostCall::openat) ? -1 : host_table.openat(dir, name, flags, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

// Replaces an existing file of the name to in one step. It is not repeated, since after a rename
// that took effect a second try would no longer find from.
int host_renameat(int from_dir, const char* from, int to_dir, const char* to) {
    if (host_call_fails(HostCall::renameat)) return -1;
    return host_table.renameat(from_dir, from, to_dir, to);
}

// With flags 0 this removes a file's name; an empty folder needs AT_REMOVEDIR.
int host_unlinkat(int dir, const char* name, int flags) {
    if (host_call_fails(HostCall::unlinkat)) return -1;
    return host_table.unlinkat(dir, name, flags);
}
