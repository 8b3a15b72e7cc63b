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

// Every record not yet given back through close_text_file.
TextFile* open_files = nullptr;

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

TextFile* open_for_reading(const char* path) {
    HostFile host;
    if (!existing_host_file(path, host) || !S_ISREG(host.status.st_mode)) return nullptr;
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
    TextFile* file = new_text_file(fd, FileMode::read, host.letter);
    if (file == nullptr) {
        host_close(fd);
        return nullptr;
    }
    file->mark_pending = true;
    return file;
}

TextFile* open_for_writing(const char* path, FileMode mode) {
    HostFile host;
    if (!resolve_host_file(path, true, host)) return nullptr;
    if (host.exists && !S_ISREG(host.status.st_mode)) return nullptr;
    if (drive_read_only(host.letter)) {
        report_device_error(DEVICE_WRITE_PROTECTED);
        return nullptr;
    }
    std::string target = host.path;
    std::string temp_path;
    int fd = -1;
    if (mode == FileMode::replace) {
        // Through a link to the file it leads to, so that the link stays.
        std::array<char, PATH_MAX> real{};
        if (host.exists && host_realpath(host.path.c_str(), real.data()) != nullptr) target = real.data();
        fd = open_temp_beside(target, temp_path);
    } else {
        fd = host_open(host.path.c_str(), CREATE_FLAGS | O_TRUNC, 0666);
    }
    if (fd < 0) {
        report_if_device_error(errno);
        return nullptr;
    }
    if (!is_regular_file(fd)) {
        host_close(fd);
        if (!temp_path.empty()) host_unlink(temp_path.c_str());
        return nullptr;
    }
    // The new file keeps the old one's permissions. Only a nicety: where
    // they cannot be given, it has a new file's.
    if (mode == FileMode::replace && host.exists) host_fchmod(fd, host.status.st_mode & 07777);
    // Emptied now; a file replaced gives its bytes back only once it is.
    if (host.exists && mode == FileMode::write) {
        return_drive_space(host.letter, static_cast<uint64_t>(host.status.st_size));
    }
    TextFile* file = new_text_file(fd, mode, host.letter);
    if (file == nullptr) {
        host_close(fd);
        if (!temp_path.empty()) host_unlink(temp_path.c_str());
        return nullptr;
    }
    if (mode == FileMode::replace) {
        file->temp_path = std::move(temp_path);
        file->target_path = std::move(target);
    }
    return file;
}

}  // namespace

TextFile* open_text_file(const char* path, FileMode mode) {
    TextFile* file = mode == FileMode::read ? open_for_reading(path) : open_for_writing(path, mode);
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
            if (file->mode == FileMode::write && good) good = hand_out(*file, file->pending);
            good = shut_file(*file) && good;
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
