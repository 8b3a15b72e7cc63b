/*
 * Puts a thin layer between the file code and the operating system, where tests can make calls
 * fail and give drives a made-up size. A host_ call first asks planned_failure, which counts it
 * and may fail it with a chosen errno; otherwise it goes through the function pointer in
 * host_table. The plans and counts are kept per kind of call, the drive overrides per letter, all
 * for the whole process, so they last from one test to the next until the two clear functions are
 * called.
 */
#include "platform/host_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/host_table.h"

namespace {

// ------------------------------------------------------------ real calls

// open is variadic, and stat, statvfs and uname share their names with
// structs; the table holds plain functions.
int real_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int real_stat(const char* path, struct stat* status) { return ::stat(path, status); }
int real_statvfs(const char* path, struct statvfs* status) { return ::statvfs(path, status); }
int real_uname(struct utsname* names) { return ::uname(names); }

// ------------------------------------------------------- planned failures

struct FailurePlan {
    bool active;
    long skip;  // calls that still succeed before the first failure
    int error;
    int times;  // failures left; -1 for ever
};

// One plan for each kind of call: setting a new one replaces the old, whatever it had left.
std::array<FailurePlan, HOST_CALL_KINDS> failure_plans{};
std::array<long, HOST_CALL_KINDS> call_counts{};

// Counts the call; true (errno set) when it is to fail.
bool planned_failure(HostCall call) {
    // Counted before the plan is looked at, so calls made to fail are in the count too, as is each
    // retry after EINTR.
    ++call_counts[static_cast<size_t>(call)];
    FailurePlan& plan = failure_plans[static_cast<size_t>(call)];
    if (!plan.active) return false;
    if (plan.skip > 0) {
        --plan.skip;
        return false;
    }
    // The plan switches itself off on its last failure, and that call still fails. With times at
    // -1 the countdown is skipped and the plan stays active.
    if (plan.times > 0 && --plan.times == 0) plan.active = false;
    errno = plan.error;
    return true;
}

// ------------------------------------------------------- drive overrides

struct DriveOverride {
    bool free_fixed;
    uint64_t free_bytes;
    bool read_only;
};

std::array<DriveOverride, 26> drive_overrides{};

// Either letter case leads to the same entry; anything but an ASCII letter gives nullptr, which
// the callers treat as a drive without overrides.
DriveOverride* override_of(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return nullptr;
    return &drive_overrides[static_cast<size_t>(letter - 'A')];
}

}  // namespace

// The wrappers read these pointers at each call, so an entry that is replaced takes effect from
// the next call on. C++ wants the designators in the order HostTable declares its members.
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
    .rename = ::rename,
    .unlink = ::unlink,
    .opendir = ::opendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
    .getcwd = ::getcwd,
    .realpath = ::realpath,
    .uname = real_uname,
};

// ------------------------------------------------------------ test API

void fail_host_call(HostCall call, int nth, int error, int times) {
    // With nth 3 and times 2, skip becomes 2: the next two calls go through, the third and fourth
    // fail, and the fifth goes through again. nth counts from now, not from the total in
    // host_call_count.
    FailurePlan& plan = failure_plans[static_cast<size_t>(call)];
    // A times of 0 plans nothing and also cancels an earlier plan for this call.
    plan.active = times != 0;
    plan.skip = nth > 1 ? nth - 1 : 0;
    plan.error = error;
    plan.times = times < 0 ? -1 : times;
}

void clear_host_call_failures() {
    // The counts start again as well, so host_call_count tells the calls made since the last
    // clear.
    failure_plans.fill(FailurePlan{});
    call_counts.fill(0);
}

long host_call_count(HostCall call) {
    return call_counts[static_cast<size_t>(call)];
}

void set_drive_free_space(char letter, uint64_t bytes) {
    if (DriveOverride* entry = override_of(letter)) {
        // From here on the figure is kept by host_write and return_drive_space, and the real free
        // space no longer matters until clear_drive_overrides.
        entry->free_fixed = true;
        entry->free_bytes = bytes;
    }
}

void set_drive_read_only(char letter, bool read_only) {
    if (DriveOverride* entry = override_of(letter)) entry->read_only = read_only;
}

void clear_drive_overrides() {
    drive_overrides.fill(DriveOverride{});
}

// Goes through host_mkfifo, so it is counted and can be made to fail like the other calls.
bool create_fifo(const char* host_path) { return host_path != nullptr && host_mkfifo(host_path, 0600) == 0; }

// ------------------------------------------------------- the calls as made

int host_open(const char* path, int flags, mode_t mode) {
    for (;;) {
        const int fd = planned_failure(HostCall::open) ? -1 : host_table.open(path, flags, mode);
        // An interrupted open is tried again, whether the EINTR was real or planned; a planned one
        // uses up one of the plan's failures at each try.
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

ssize_t host_read(int fd, void* buffer, size_t size) {
    for (;;) {
        const ssize_t got = planned_failure(HostCall::read) ? -1 : host_table.read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

ssize_t host_write(char letter, int fd, const void* data, size_t size) {
    DriveOverride* entry = override_of(letter);
    // Only a drive with a fixed free space is charged for what is written; on others the size is
    // passed on unchanged.
    const bool charged = entry != nullptr && entry->free_fixed;
    for (;;) {
        if (planned_failure(HostCall::write)) {
            if (errno == EINTR) continue;
            return -1;
        }
        size_t count = size;
        if (charged) {
            // A full drive refuses any bytes, but a write of none still goes through.
            if (entry->free_bytes == 0 && count > 0) {
                errno = ENOSPC;
                return -1;
            }
            // With 10 bytes free, a write of 25 is cut to 10 and returns 10, a short write as on a
            // disk that fills up; the next call then gets ENOSPC.
            if (count > entry->free_bytes) count = static_cast<size_t>(entry->free_bytes);
        }
        const ssize_t written = host_table.write(fd, data, count);
        if (written < 0 && errno == EINTR) continue;
        // Charged by what the system took, not by what was asked, so a short or failed write costs
        // no more than it stored.
        if (charged && written > 0) {
            const auto bytes = static_cast<uint64_t>(written);
            entry->free_bytes = bytes > entry->free_bytes ? 0 : entry->free_bytes - bytes;
        }
        return written;
    }
}

int host_close(int fd) {
    int result = 0;
    if (planned_failure(HostCall::close)) {
        // The descriptor is gone whatever close reports.
        const int error = errno;
        // The real close is made even when a failure is planned, or the descriptor would stay
        // open. It may change errno, so the planned error is put back after it.
        host_table.close(fd);
        errno = error;
        result = -1;
    } else {
        result = host_table.close(fd);
    }
    // EINTR counts as success and is not retried: Linux has freed the descriptor by then, and its
    // number may already belong to another file.
    return result != 0 && errno == EINTR ? 0 : result;
}

// Tried once only, like the other calls here that have no loop: an EINTR goes back to the caller.
off_t host_lseek(int fd, off_t offset, int whence) {
    if (planned_failure(HostCall::lseek)) return -1;
    return host_table.lseek(fd, offset, whence);
}

int host_ftruncate(int fd, off_t length) {
    for (;;) {
        const int result = planned_failure(HostCall::ftruncate) ? -1 : host_table.ftruncate(fd, length);
        if (result == 0 || errno != EINTR) return result;
    }
}

int host_fsync(int fd) {
    for (;;) {
        const int result = planned_failure(HostCall::fsync) ? -1 : host_table.fsync(fd);
        if (result == 0 || errno != EINTR) return result;
    }
}

int host_fstat(int fd, struct stat* status) {
    if (planned_failure(HostCall::fstat)) return -1;
    return host_table.fstat(fd, status);
}

int host_stat(const char* path, struct stat* status) {
    if (planned_failure(HostCall::stat)) return -1;
    return host_table.stat(path, status);
}

int host_statvfs(const char* path, struct statvfs* status) {
    if (planned_failure(HostCall::statvfs)) return -1;
    return host_table.statvfs(path, status);
}

int host_fchmod(int fd, mode_t mode) {
    if (planned_failure(HostCall::fchmod)) return -1;
    return host_table.fchmod(fd, mode);
}

int host_mkdir(const char* path, mode_t mode) {
    if (planned_failure(HostCall::mkdir)) return -1;
    return host_table.mkdir(path, mode);
}

int host_mkfifo(const char* path, mode_t mode) {
    if (planned_failure(HostCall::mkfifo)) return -1;
    return host_table.mkfifo(path, mode);
}

int host_rename(const char* from, const char* to) {
    if (planned_failure(HostCall::rename)) return -1;
    return host_table.rename(from, to);
}

int host_unlink(const char* path) {
    if (planned_failure(HostCall::unlink)) return -1;
    return host_table.unlink(path);
}

DIR* host_opendir(const char* path) {
    if (planned_failure(HostCall::opendir)) return nullptr;
    return host_table.opendir(path);
}

struct dirent* host_readdir(DIR* dir) {
    // A planned failure looks like the end of the folder, since both give nullptr. A caller that
    // must tell them apart sets errno to 0 before the call and looks at it after.
    if (planned_failure(HostCall::readdir)) return nullptr;
    return host_table.readdir(dir);
}

int host_closedir(DIR* dir) {
    if (planned_failure(HostCall::closedir)) {
        const int error = errno;
        // As in host_close, the stream is really closed so that it does not leak, and the planned
        // errno is put back.
        host_table.closedir(dir);
        errno = error;
        return -1;
    }
    return host_table.closedir(dir);
}

char* host_getcwd(char* buffer, size_t size) {
    if (planned_failure(HostCall::getcwd)) return nullptr;
    return host_table.getcwd(buffer, size);
}

char* host_realpath(const char* path, char* resolved) {
    if (planned_failure(HostCall::realpath)) return nullptr;
    return host_table.realpath(path, resolved);
}

int host_uname(struct utsname* names) {
    if (planned_failure(HostCall::uname)) return -1;
    return host_table.uname(names);
}

// ------------------------------------------------------- drive overrides

bool drive_free_space_fixed(char letter, uint64_t& bytes) {
    const DriveOverride* entry = override_of(letter);
    // bytes is left untouched on false; the caller then has to find the free space some other way.
    if (entry == nullptr || !entry->free_fixed) return false;
    bytes = entry->free_bytes;
    return true;
}

bool drive_read_only(char letter) {
    const DriveOverride* entry = override_of(letter);
    // Only an answer to whoever asks: host_open and host_write do not look at this flag.
    return entry != nullptr && entry->read_only;
}

void return_drive_space(char letter, uint64_t bytes) {
    DriveOverride* entry = override_of(letter);
    if (entry == nullptr || !entry->free_fixed) return;
    // Replacing a 40-byte file by one of 60 on a drive with 100 free: host_write takes it to 40,
    // and giving back the old file's bytes makes 80. The sum stops at UINT64_MAX instead of
    // wrapping round to a small number.
    entry->free_bytes = bytes > UINT64_MAX - entry->free_bytes ? UINT64_MAX : entry->free_bytes + bytes;
}
