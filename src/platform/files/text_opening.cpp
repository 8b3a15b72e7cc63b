#include "platform/files/text_opening.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/files/device_errors.h"
#include "platform/files/host_calls.h"
#include "platform/files/host_files.h"
#include "platform/files/host_table.h"
#include "platform/files/text_file_record.h"
#include "platform/files/text_replacing.h"

using namespace files_internal;

namespace {

// Every record not yet given back through close_text_file: the process's
// open files, which a signal's way out closes whatever pass opened them.
TextFile* open_files = nullptr;
// Why the last open failed, as errno says it for the call before.
OpenFailure last_failure = OpenFailure::none;

// The failure errno stands for, as the open that met it leaves it.
void note_failure(int error) {
    last_failure = error == ENOTUNIQ       ? OpenFailure::several_names
                   : error == ENAMETOOLONG ? OpenFailure::too_long
                                           : OpenFailure::refused;
}

void register_file(TextFile* file) {
    file->next_open = open_files;
    open_files = file;
}

void unregister_file(TextFile* file) {
    for (TextFile** link = &open_files; *link != nullptr; link = &(*link)->next_open) {
        if (*link == file) {
            *link = file->next_open;
            return;
        }
    }
}

// Whether fd, just opened, is a regular file (what its path led to may have
// changed since it was looked at); a device error is reported.
bool is_regular_file(int fd) {
    struct stat status {};
    if (host_fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return true;
    report_if_device_error(errno);
    return false;
}

// The record of a file open on fd; null when no buffer could be had for it.
TextFile* new_text_file(int fd, FileMode mode, char letter) {
    auto* file = new TextFile;
    if (!file->buffer.made()) {
        delete file;
        return nullptr;
    }
    file->fd = fd;
    file->mode = mode;
    file->letter = letter;
    return file;
}

// The folder and the last name of the file a replacement takes the place
// of: through a link to the file it leads to, so that the link stays.
void replaced_target(const HostFile& host, std::string& folder, std::string& name) {
    std::string target = host.path;
    std::array<char, PATH_MAX> real{};
    if (host.exists && host_realpath(host.path.c_str(), real.data()) != nullptr) target = real.data();
    const size_t slash = target.rfind('/');
    folder = slash == 0 ? "/" : target.substr(0, slash);
    name = target.substr(slash + 1);
}

// Whether another run writes the file open as fd: in place, or a
// replacement of it beside it. A file being written is not read.
bool being_written(const HostFile& host, int fd) {
    if (written_elsewhere(fd)) return true;
    std::string folder;
    std::string name;
    replaced_target(host, folder, name);
    return replacement_running(folder, name);
}

TextFile* open_for_reading(const char* path) {
    HostFile host;
    if (!existing_host_file(path, host) || !S_ISREG(host.status.st_mode)) {
        note_failure(errno);
        return nullptr;
    }
    // Not blocking, so that a FIFO put in its place cannot hang the open.
    const int fd = host_open(host.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        report_if_device_error(errno);
        return nullptr;
    }
    if (!is_regular_file(fd)) {
        host_close(fd);
        return nullptr;
    }
    if (being_written(host, fd)) {
        host_close(fd);
        last_failure = OpenFailure::busy;
        return nullptr;
    }
    TextFile* file = new_text_file(fd, FileMode::read, host.letter);
    if (file == nullptr) {
        host_close(fd);
        return nullptr;
    }
    file->mark_pending = true;
    return file;
}

// A file written where it is (the long passes' outputs): locked while it is
// written, so that a second run is refused before it empties the file. The
// file is emptied only once its lock is had.
TextFile* open_in_place(const HostFile& host) {
    std::string folder;
    std::string name;
    replaced_target(host, folder, name);
    // A file not there yet is made only when no replacement of it is under
    // way: a busy open leaves nothing behind.
    if (!host.exists && replacement_running(folder, name)) {
        last_failure = OpenFailure::busy;
        return nullptr;
    }
    const int folder_fd = host_open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder_fd < 0) {
        report_if_device_error(errno);
        return nullptr;
    }
    const int fd = host_open(host.path.c_str(), CREATE_FLAGS, 0666);
    if (fd < 0) {
        report_if_device_error(errno);
        host_close(folder_fd);
        return nullptr;
    }
    const auto refuse = [&](OpenFailure why) -> TextFile* {
        host_close(fd);
        host_close(folder_fd);
        if (why != OpenFailure::none) last_failure = why;
        return nullptr;
    };
    if (!is_regular_file(fd)) return refuse(OpenFailure::none);
    // The lock first, then a look for a replacement under way: of two runs
    // that begin together, one sees the other.
    if (!take_write_lock(fd) || replacement_running(folder, name)) return refuse(OpenFailure::busy);
    if (host.exists && host_ftruncate(fd, 0) != 0) {
        report_if_device_error(errno);
        return refuse(OpenFailure::none);
    }
    // Emptied now; a file replaced gives its bytes back only once it is.
    if (host.exists) return_drive_space(host.letter, static_cast<uint64_t>(host.status.st_size));
    TextFile* file = new_text_file(fd, FileMode::write, host.letter);
    if (file == nullptr) return refuse(OpenFailure::none);
    file->folder_fd = folder_fd;
    return file;
}

// A file written beside its target under a temporary name, which takes the
// target's place only at a close that found no failure.
TextFile* open_replacement(const HostFile& host) {
    std::string folder;
    std::string name;
    replaced_target(host, folder, name);
    const int folder_fd = host_open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder_fd < 0) {
        report_if_device_error(errno);
        return nullptr;
    }
    auto* file = new TextFile;
    if (!file->buffer.made()) {
        delete file;
        host_close(folder_fd);
        return nullptr;
    }
    file->mode = FileMode::replace;
    file->letter = host.letter;
    const TempOpen made = open_temp_beside(*file, folder_fd, folder, name, host.exists);
    if (made != TempOpen::made) {
        if (made == TempOpen::busy) {
            last_failure = OpenFailure::busy;
        } else {
            report_if_device_error(errno);
        }
        delete file;
        host_close(folder_fd);
        return nullptr;
    }
    if (!is_regular_file(file->fd)) {
        abandon_replacement(*file);
        delete file;
        return nullptr;
    }
    // The new file keeps the old one's permissions. Only a nicety: where
    // they cannot be given, it has a new file's.
    if (host.exists) host_fchmod(file->fd, host.status.st_mode & 07777);
    file->shut = false;
    file->failed = false;
    return file;
}

TextFile* open_for_writing(const char* path, FileMode mode) {
    HostFile host;
    if (!resolve_host_file(path, true, host)) {
        note_failure(errno);
        return nullptr;
    }
    if (host.exists && !S_ISREG(host.status.st_mode)) return nullptr;
    if (drive_read_only(host.letter)) {
        report_device_error(DEVICE_WRITE_PROTECTED);
        return nullptr;
    }
    return mode == FileMode::replace ? open_replacement(host) : open_in_place(host);
}

}  // namespace

TextFile* open_text_file(const char* path, FileMode mode) {
    last_failure = OpenFailure::refused;
    TextFile* file = mode == FileMode::read ? open_for_reading(path) : open_for_writing(path, mode);
    if (file != nullptr) last_failure = OpenFailure::none;
    if (file != nullptr) register_file(file);
    return file;
}

bool close_text_file(TextFile* file) {
    if (file == nullptr) return true;
    bool good = !file->failed;
    if (!file->shut) {
        if (file->mode == FileMode::replace) {
            good = finish_replacement(*file);
        } else {
            // A file written in place is on the disk itself, its name too,
            // before its close says it is written.
            if (file->mode == FileMode::write && good) good = settle_file(*file);
            good = shut_file(*file) && good;
            if (file->mode == FileMode::write && good) good = sync_folder(*file);
        }
    }
    unregister_file(file);
    delete file;
    return good;
}

void discard_text_file(TextFile* file) {
    if (file == nullptr) return;
    if (file->mode != FileMode::replace) {
        close_text_file(file);
        return;
    }
    if (!file->shut) abandon_replacement(*file);
    unregister_file(file);
    delete file;
}

void close_all_text_files() {
    release_claims();
    for (TextFile* file = open_files; file != nullptr; file = file->next_open) {
        if (file->shut) continue;
        // Half a small file is worth nothing: the old one stays.
        if (file->mode == FileMode::replace) {
            abandon_replacement(*file);
            continue;
        }
        // A pass cut short keeps its whole lines only.
        if (file->mode == FileMode::write && !file->failed && hand_out(*file, file->pending_lines) &&
            file->offset > file->whole_offset) {
            fail_writing(*file, 0);
        }
        if (!shut_file(*file)) file->failed = true;
    }
}

bool is_open_text_file(const char* path) {
    HostFile host;
    if (path == nullptr || !existing_host_file(path, host)) return false;
    for (const TextFile* file = open_files; file != nullptr; file = file->next_open) {
        struct stat status {};
        if (file->shut || file->fd < 0 || host_fstat(file->fd, &status) != 0) continue;
        if (status.st_dev == host.status.st_dev && status.st_ino == host.status.st_ino) return true;
    }
    return false;
}

bool text_file_error(const TextFile* file) { return file != nullptr && file->failed; }

bool settle_text_file(TextFile* file) {
    if (file == nullptr || file->shut || file->mode == FileMode::read) return file != nullptr && !file->failed;
    return settle_file(*file);
}

bool claim_text_file(const char* path) {
    last_failure = OpenFailure::refused;
    HostFile host;
    if (!resolve_host_file(path, true, host)) {
        note_failure(errno);
        return false;
    }
    std::string folder;
    std::string name;
    replaced_target(host, folder, name);
    const int folder_fd = host_open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder_fd < 0) {
        report_if_device_error(errno);
        return false;
    }
    const bool claimed = claim_target(folder_fd, name);
    if (!claimed && errno == EWOULDBLOCK) last_failure = OpenFailure::busy;
    host_close(folder_fd);
    if (claimed) last_failure = OpenFailure::none;
    return claimed;
}

void release_text_file_claims() { release_claims(); }

bool remove_text_file(const char* path) {
    HostFile host;
    if (path == nullptr || !existing_host_file(path, host)) return true;
    if (!S_ISREG(host.status.st_mode)) return false;
    std::string folder;
    std::string name;
    replaced_target(host, folder, name);
    const int folder_fd = host_open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder_fd < 0) {
        report_if_device_error(errno);
        return false;
    }
    bool removed = host_unlinkat(folder_fd, name.c_str(), 0) == 0 || errno == ENOENT;
    if (!removed) report_if_device_error(errno);
    // Gone from the disk itself before the files after it take their places.
    if (removed && host_fsync(folder_fd) != 0) {
        report_if_device_error(errno);
        removed = false;
    }
    host_close(folder_fd);
    if (removed) return_drive_space(host.letter, static_cast<uint64_t>(host.status.st_size));
    return removed;
}

OpenFailure last_open_failure() { return last_failure; }
