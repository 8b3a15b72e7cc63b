#include "platform/files/text_replacing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/files/device_errors.h"
#include "platform/files/host_calls.h"
#include "platform/files/host_table.h"

using namespace files_internal;

namespace {

// Numbers the temporary files of this run; O_EXCL makes each name new in
// its folder, whatever an earlier run left there.
unsigned long temp_counter = 0;
constexpr int TEMP_ATTEMPTS = 100;

// The temporary file is given up: removed, its bytes free again.
void remove_temp(TextFile& file) {
    if (file.temp_path.empty()) return;
    host_unlink(file.temp_path.c_str());
    return_drive_space(file.letter, file.offset);
    file.offset = 0;
    file.whole_offset = 0;
    file.temp_path.clear();
}

// The whole file is written and closed: it takes the target's place, whose
// bytes are then free. False (the temporary removed) when the rename fails.
bool put_in_place(TextFile& file) {
    struct stat old {};
    const bool had_old = host_stat(file.target_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (host_rename(file.temp_path.c_str(), file.target_path.c_str()) != 0) {
        report_if_device_error(errno);
        remove_temp(file);
        return false;
    }
    file.temp_path.clear();
    if (had_old) return_drive_space(file.letter, static_cast<uint64_t>(old.st_size));
    return true;
}

}  // namespace

namespace files_internal {

int open_temp_beside(const std::string& target, std::string& temp_path) {
    std::array<char, 24> suffix{};
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        std::snprintf(suffix.data(), suffix.size(), ".~%lx", ++temp_counter);
        temp_path = target + suffix.data();
        const int fd = host_open(temp_path.c_str(), CREATE_FLAGS | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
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
        return false;
    }
    return put_in_place(file);
}

}  // namespace files_internal
