#include "platform/files/text_replacing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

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

// The temporary files of target that earlier runs left in the folder (a run
// killed on its way), removed: only a run that holds the target's lock
// file looks, and no other run can be writing one then.
void remove_left_over_temporaries(const std::string& folder, int folder_fd, const std::string& target) {
    DIR* dir = host_opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const struct dirent* entry = host_readdir(dir)) {
        const std::string name = entry->d_name;
        if (is_temp_of(name, target)) host_unlinkat(folder_fd, name.c_str(), 0);
    }
    host_closedir(dir);
}

// Whether a run writes the target where it is now (its lock on the target
// itself, as on a diskette).
bool target_written_in_place(int folder_fd, const std::string& target) {
    const int fd = host_openat(folder_fd, target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool busy = written_elsewhere(fd);
    host_close(fd);
    return busy;
}

// The claims of this run (claim_target): the folder, the target's name, and
// the lock file held. The process's: the locks are its, whichever job took
// them, until it releases them or ends.
struct Claim {
    dev_t device;
    ino_t inode;
    std::string name;
    int lock_fd;
};
std::vector<Claim> claims;

// Whether this run claimed the target in the folder open as folder_fd.
bool claimed(int folder_fd, const std::string& target) {
    struct stat folder {};
    if (claims.empty() || host_fstat(folder_fd, &folder) != 0) return false;
    for (const Claim& claim : claims) {
        if (claim.device == folder.st_dev && claim.inode == folder.st_ino && claim.name == target) return true;
    }
    return false;
}

// The target's lock file, made where there is none yet and write-locked:
// its descriptor, or -1 (errno set; EWOULDBLOCK when another run holds it).
// Its name never changes, so of runs that begin together exactly one has it.
int lock_target(int folder_fd, const std::string& target) {
    const std::string name = lock_file_name(target);
    const int fd = host_openat(folder_fd, name.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW,
                               0666);
    if (fd < 0) return -1;
    if (take_write_lock(fd)) return fd;
    const int error = errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : errno;
    host_close(fd);
    errno = error;
    return -1;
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
    if (had_old) return_drive_space(file.letter, old_size);
    // The new name on disk before the program says the file is written.
    const bool synced = sync_folder(file);
    release(file);
    return synced;
}

// A new file under name; -1 (errno set) when it cannot be made.
int make_temp(int folder_fd, const std::string& name) {
    return host_openat(folder_fd, name.c_str(), CREATE_FLAGS | O_EXCL, 0666);
}

}  // namespace

namespace files_internal {

bool claim_target(int folder_fd, const std::string& target_name) {
    if (claimed(folder_fd, target_name)) return true;
    struct stat folder {};
    if (host_fstat(folder_fd, &folder) != 0) return false;
    const int lock_fd = lock_target(folder_fd, target_name);
    if (lock_fd < 0) return false;
    claims.push_back(Claim{folder.st_dev, folder.st_ino, target_name, lock_fd});
    return true;
}

void release_claims() {
    for (const Claim& claim : claims) host_close(claim.lock_fd);
    claims.clear();
}

TempOpen open_temp_beside(TextFile& file, int folder_fd, const std::string& folder, const std::string& target_name,
                          bool target_exists) {
    // A target this run claimed is its own already.
    const bool own = claimed(folder_fd, target_name);
    const int lock_fd = own ? -1 : lock_target(folder_fd, target_name);
    if (!own && lock_fd < 0) return errno == EWOULDBLOCK ? TempOpen::busy : TempOpen::failed;
    const auto unlock = [lock_fd] {
        if (lock_fd >= 0) host_close(lock_fd);
    };
    if (target_exists && target_written_in_place(folder_fd, target_name)) {
        unlock();
        return TempOpen::busy;
    }
    remove_left_over_temporaries(folder, folder_fd, target_name);
    std::array<char, 40> suffix{};
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        std::snprintf(suffix.data(), suffix.size(), ".~%x%04lx", static_cast<unsigned>(getpid()), ++temp_counter);
        const std::string name = target_name + suffix.data();
        const int fd = make_temp(folder_fd, name);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            const int error = errno;
            unlock();
            errno = error;
            return TempOpen::failed;
        }
        file.fd = fd;
        file.lock_fd = lock_fd;
        file.folder_fd = folder_fd;
        file.temp_name = name;
        file.target_name = target_name;
        return TempOpen::made;
    }
    unlock();
    errno = EEXIST;
    return TempOpen::failed;
}

bool replacement_running(const std::string& folder, const std::string& target_name) {
    const std::string path = (folder == "/" ? std::string() : folder) + "/" + lock_file_name(target_name);
    const int fd = host_open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) return false;
    const bool busy = written_elsewhere(fd);
    host_close(fd);
    return busy;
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
    bool good = settle_file(file);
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
