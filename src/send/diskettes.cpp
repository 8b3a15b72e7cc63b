#include "send/diskettes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "job/byte_counts.h"
#include "job/job.h"
#include "job/job_files.h"
#include "job/pass_progress.h"
#include "platform/files/files.h"
#include "screen/reports.h"
#include "screen/widgets.h"
#include "send/send_state.h"

TextFile* output_file = nullptr;
uint64_t free_bytes = 0;

namespace {

constexpr size_t PATH_SIZE = 82;
constexpr size_t MESSAGE_SIZE = 128;

// The current output file's name and the diskette number it was begun as.
char output_path[PATH_SIZE] = "";
int32_t output_diskette = 0;

// Every output file this pass has closed, so that a diskette still in the
// drive is recognised instead of being written over.
struct WrittenFile {
    FileIdentity identity;
    int32_t diskette;
};
std::vector<WrittenFile> written_files;

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
    return a.valid && b.valid && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified_ns == b.modified_ns;
}

// "Error: ..." for the device error code; the key that ended the message.
int16_t report_device_error(int16_t code) {
    switch (code) {
        case DEVICE_WRITE_PROTECTED:
            return show_message_wait("Error: Diskette is write-protected | Hit any key");
        case DEVICE_UNKNOWN_UNIT:
            return show_message_wait("Error: Unknown drive | Hit any key");
        case DEVICE_NOT_READY:
            return report_drive_not_ready(target_drive);
        default: {
            char message[MESSAGE_SIZE];
            std::snprintf(message, sizeof message, "Error: Disk write error %d | Hit any key", code);
            return show_message_wait(message);
        }
    }
}

// The name of the file that diskette number `diskette` gets: the NCOA INPUT
// path itself, or for the simulated file that path numbered .001, .002, ...
void compose_output_path(int32_t diskette) {
    if (!simulate_output) {
        std::snprintf(output_path, sizeof output_path, "%s", input_file_path);
        return;
    }
    numbered_path(output_path, sizeof output_path, input_file_path, diskette);
}

// The diskette number under which the file now at output_path was written by
// this pass, or 0 when it is no file of this pass.
int32_t diskette_still_in_drive() {
    const FileIdentity now = identity_of_path(output_path);
    if (!now.valid) return 0;
    for (const WrittenFile& written : written_files) {
        if (same_identity(written.identity, now)) return written.diskette;
    }
    return 0;
}

}  // namespace

uint64_t record_bytes() { return static_cast<uint64_t>(file_bytes(pass_record_length, 1)); }

namespace {

// Whether room bytes are enough: on a diskette for two records, and at
// least for one with its line end; on an other drive for the whole file.
// Says so when they are not.
bool enough_room(uint64_t room, bool diskette) {
    if (diskette) {
        const uint64_t length = static_cast<uint64_t>(pass_record_length);
        if (room >= std::max(2 * length, record_bytes())) return true;
        show_message_wait("Not enough space on diskette | Hit any key");
        return false;
    }
    if (room >= static_cast<uint64_t>(file_bytes(pass_record_length, std::max<int32_t>(job.record_count, 0)))) {
        return true;
    }
    char message[MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "Not enough space on drive %c | Hit any key", target_drive);
    show_message_wait(message);
    return false;
}

}  // namespace

bool close_output_file() {
    if (output_file == nullptr) return true;
    const bool closed = close_text_file(output_file);
    output_file = nullptr;
    if (closed) written_files.push_back(WrittenFile{identity_of_path(output_path), output_diskette});
    return closed;
}

void reset_diskettes() {
    output_file = nullptr;
    free_bytes = 0;
    output_path[0] = '\0';
    output_diskette = 0;
    written_files.clear();
}

DisketteOutcome begin_diskette() {
    ++diskettes_written;
    if (!close_output_file()) {
        report_write_error();
        return DisketteOutcome::skipped;
    }
    const bool diskette = is_diskette_drive(target_drive);
    for (;;) {
        if (diskette && show_message_wait("Insert next formatted diskette, Hit ENTER | ESC to skip") == KEY_ESC) {
            return DisketteOutcome::skipped;
        }
        show_message("Working...");
        hard_error_code = NO_HARD_ERROR;
        DiskFree free{};
        const bool measured = disk_free_space(target_drive, free);
        if (hard_error_code != NO_HARD_ERROR) {
            const int16_t key = report_device_error(hard_error_code);
            // On A and B the diskette prompt offers ESC; elsewhere the error message does.
            if (!diskette && key == KEY_ESC) return DisketteOutcome::skipped;
            continue;
        }
        compose_output_path(diskettes_written);
        char job_file[PATH_SIZE];
        // An output never replaces the SOURCE file or another file of the job.
        if (same_file_or_name(output_path, send_source_path) ||
            job_output_file_at(output_path, job_file, sizeof job_file)) {
            return DisketteOutcome::cannot_create;
        }
        const int32_t still_there = diskette_still_in_drive();
        if (still_there > 0) {
            char message[MESSAGE_SIZE];
            std::snprintf(message, sizeof message, "Diskette %ld is still in the drive | Hit any key",
                          static_cast<long>(still_there));
            show_message_wait(message);
            continue;
        }
        // Measured before the file is replaced, an older file of the name
        // counting as free, so that a drive without room is never emptied.
        uint64_t room = measured ? free_bytes_of(free) : 0;
        uint64_t old_size = 0;
        if (file_size(output_path, old_size)) room += old_size;
        if (!enough_room(room, diskette)) {
            if (diskette) continue;
            return DisketteOutcome::no_room;
        }
        output_file = open_text_file(output_path, FileMode::write);
        if (output_file == nullptr) return DisketteOutcome::cannot_create;
        begin_pass_output(output_path);
        output_diskette = diskettes_written;
        free_bytes = room;
        return DisketteOutcome::ready;
    }
}
