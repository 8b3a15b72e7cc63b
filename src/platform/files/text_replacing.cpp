#include "platform/files/text_replacing.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/files/device_errors.h"
#include "platform/files/host_calls.h"
#include "platform/files/host_table.h"

using namespace files_internal;

namespace {

// Numbers the temporary files of this run; with the process's number, each
// name is this run's alone.
unsigned long temp_counter = 0;
constexpr int TEMP_ATTEMPTS = 100;

// A temporary name of target: ".~" and hex digits after it.
bool is_temp_of(std::string_view name, std::string_view target) {
    if (name.size() <= target.size() + 2 || name.compare(0, target.size(), target) != 0) return false;
    if (name.compare(target.size(), 2, ".~") != 0) return false;
    for (const char c : name.substr(target.size() + 2)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The temporary files of target in the folder: busy when one is locked
// (a running run writes the target); the others are left over from runs
// that were killed, and are removed. except: this run's own, passed over.
// folder_fd -1: the folder as the listing has it open.
bool temporaries_busy(int folder_fd, const std::string& folder, const std::string& target, const std::string& except) {
    DIR* dir = host_opendir(folder.c_str());
    if (dir == nullptr) return false;
    if (folder_fd < 0) folder_fd = dirfd(dir);
    bool busy = false;
    while (const struct dirent* entry = host_readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == except || !is_temp_of(name, target)) continue;
        const int fd = host_openat(folder_fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
        if (fd < 0) continue;
        if (locked_elsewhere(fd)) {
            busy = true;
        } else {
            // Its run is gone: nothing of it is wanted.
            host_unlinkat(folder_fd, name.c_str(), 0);
        }
        host_close(fd);
    }
    host_closedir(dir);
    return busy;
}

// Whether a run writes the target where it is now (its lock on the target
// itself): a shared lock cannot be had then. Only tried, never kept.
bool target_written_in_place(int folder_fd, const std::string& target) {
    const int fd = host_openat(folder_fd, target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool busy = host_flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    host_close(fd);
    return busy;
}

// Another run writes the target, in place or beside it.
bool target_busy(int folder_fd, const std::string& folder, const std::string& target, const std::string& except) {
    return target_written_in_place(folder_fd, target) || temporaries_busy(folder_fd, folder, target, except);
}

// The temporary file is given up: removed, its bytes free again.
void remove_temp(TextFile& file) {
    if (file.temp_name.empty()) return;
    host_unlinkat(file.folder_fd, file.temp_name.c_str(), 0);
    return_drive_space(file.letter, file.offset);
    file.offset = 0;
    file.whole_offset = 0;
    file.temp_name.clear();
}

// The lock and the folder go once the temporary file is renamed or removed.
void release(TextFile& file) {
    if (file.lock_fd >= 0) host_close(file.lock_fd);
    if (file.folder_fd >= 0) host_close(file.folder_fd);
    file.lock_fd = -1;
    file.folder_fd = -1;
}

// Whether an entry of the folder holds a regular file, and its size.
bool regular_in_folder(int folder_fd, const std::string& name, uint64_t& size) {
    const int fd = host_openat(folder_fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat status {};
    const bool regular = host_fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    host_close(fd);
    size = regular ? static_cast<uint64_t>(status.st_size) : 0;
    return regular;
}

// The whole file is written and closed: it takes the target's place, whose
// bytes are then free. False (the temporary removed) when the rename fails.
bool put_in_place(TextFile& file) {
    uint64_t old_size = 0;
    const bool had_old = regular_in_folder(file.folder_fd, file.target_name, old_size);
    if (host_renameat(file.folder_fd, file.temp_name.c_str(), file.folder_fd, file.target_name.c_str()) != 0) {
        report_if_device_error(errno);
        remove_temp(file);
        release(file);
        return false;
    }
    file.temp_name.clear();
    release(file);
    if (had_old) return_drive_space(file.letter, old_size);
    return true;
}

// A new file under name, locked; -1 (errno set) when it cannot be made,
// EEXIST when another run took it away before it was locked (another run's
// look for left-over files, at that very moment): a new name is tried.
int make_locked(int folder_fd, const std::string& name, int& lock_fd) {
    const int fd = host_openat(folder_fd, name.c_str(), CREATE_FLAGS | O_EXCL, 0666);
    if (fd < 0) return -1;
    // Close-on-exec like every descriptor of the layer: a program started
    // meanwhile must not hold the lock on after the file is closed.
    lock_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    struct stat status {};
    if (lock_fd >= 0 && host_flock(lock_fd, LOCK_EX | LOCK_NB) == 0 && host_fstat(fd, &status) == 0 &&
        status.st_nlink > 0) {
        return fd;
    }
    const bool taken = lock_fd >= 0 && (errno == EWOULDBLOCK || status.st_nlink == 0);
    const int error = taken ? EEXIST : errno;
    if (lock_fd >= 0) host_close(lock_fd);
    host_close(fd);
    if (!taken) host_unlinkat(folder_fd, name.c_str(), 0);
    lock_fd = -1;
    errno = error;
    return -1;
}

}  // namespace

namespace files_internal {

TempOpen open_temp_beside(TextFile& file, int folder_fd, const std::string& folder, const std::string& target_name,
                          bool target_exists) {
    if (target_exists ? target_busy(folder_fd, folder, target_name, "")
                      : temporaries_busy(folder_fd, folder, target_name, "")) {
        return TempOpen::busy;
    }
    std::array<char, 40> suffix{};
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        std::snprintf(suffix.data(), suffix.size(), ".~%x%04lx", static_cast<unsigned>(getpid()), ++temp_counter);
        const std::string name = target_name + suffix.data();
        int lock_fd = -1;
        const int fd = make_locked(folder_fd, name, lock_fd);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return TempOpen::failed;
        }
        file.fd = fd;
        file.lock_fd = lock_fd;
        file.folder_fd = folder_fd;
        file.temp_name = name;
        file.target_name = target_name;
        // Two runs that began at the same moment: neither goes on.
        if (target_busy(folder_fd, folder, target_name, name)) {
            host_close(fd);
            file.fd = -1;
            remove_temp(file);
            file.folder_fd = -1;  // the caller's still
            host_close(lock_fd);
            file.lock_fd = -1;
            return TempOpen::busy;
        }
        return TempOpen::made;
    }
    errno = EEXIST;
    return TempOpen::failed;
}

bool replacement_running(const std::string& folder, const std::string& target_name) {
    return temporaries_busy(-1, folder, target_name, "");
}

void abandon_replacement(TextFile& file) {
    // Its close can no longer lose anything.
    if (file.fd >= 0) host_close(file.fd);
    file.fd = -1;
    file.shut = true;
    file.failed = true;
    file.pending = 0;
    file.pending_lines = 0;
    remove_temp(file);
    release(file);
}

bool finish_replacement(TextFile& file) {
    bool good = !file.failed && hand_out(file, file.pending);
    if (good && host_fsync(file.fd) != 0) {
        report_if_device_error(errno);
        good = false;
    }
    good = shut_file(file) && good;
    if (!good) {
        file.failed = true;
        remove_temp(file);
        release(file);
        return false;
    }
    return put_in_place(file);
}

}  // namespace files_internal
