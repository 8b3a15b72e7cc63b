#include "send/diskettes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "job/byte_counts.h"
#include "job/job_files.h"
#include "job/job_record.h"
#include "job/pass_progress.h"
#include "platform/files/device_errors.h"
#include "platform/files/drive_media.h"
#include "platform/files/files.h"
#include "text/ascii_text.h"

namespace {

constexpr size_t PATH_SIZE = 82;

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
    return a.valid && b.valid && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified_ns == b.modified_ns;
}

// What a device error met while measuring the drive says; the user's answer.
Answer report_device_error(PassReport& report, int16_t code, char drive) {
    switch (code) {
        case DEVICE_WRITE_PROTECTED:
            return tell(report, NoticeKind::write_protected);
        case DEVICE_UNKNOWN_UNIT: {
            Notice notice{NoticeKind::unknown_drive};
            notice.drive = drive;
            return report.tell(notice);
        }
        case DEVICE_NOT_READY: {
            Notice notice{NoticeKind::drive_not_ready};
            notice.drive = drive;
            return report.tell(notice);
        }
        default:
            return report.tell(Notice{NoticeKind::disk_error, code});
    }
}

// The free space of the drive, and the device error the question met
// (NO_HARD_ERROR for none), as the critical-error handler recorded it.
int16_t measure_free_space(char drive, DiskFree& free, bool& measured) {
    hard_error_code = NO_HARD_ERROR;
    measured = disk_free_space(drive, free);
    return hard_error_code;
}

// The name of the file that diskette number `diskette` gets: the NCOA INPUT
// path itself, or for the simulated file that path numbered .001, .002, ...
void compose_output_path(PassOutput& output, const SendJob& send, int32_t diskette) {
    if (!output.simulate_output) {
        std::snprintf(output.output_path, sizeof output.output_path, "%s", send.input_file_path);
        return;
    }
    numbered_path(output.output_path, sizeof output.output_path, send.input_file_path, diskette);
}

// The diskette number under which the file now at output_path was written by
// this pass, or 0 when it is no file of this pass.
int32_t diskette_still_in_drive(const PassOutput& output) {
    const FileIdentity now = identity_of_path(output.output_path);
    if (!now.valid) return 0;
    for (const PassOutput::WrittenFile& written : output.written_files) {
        if (same_identity(written.identity, now)) return written.diskette;
    }
    return 0;
}

// Whether room bytes are enough: on a diskette for two records, and at
// least for one with its line end; on an other drive for the whole file.
// Says so when they are not.
bool enough_room(const PassOutput& output, const SendJob& send, PassReport& report, uint64_t room, bool diskette) {
    if (diskette) {
        const uint64_t length = static_cast<uint64_t>(output.pass_record_length);
        if (room >= std::max(2 * length, record_bytes(output))) return true;
        tell(report, NoticeKind::no_room_on_diskette);
        return false;
    }
    const int32_t records = std::max<int32_t>(send.record.record_count, 0);
    if (room >= static_cast<uint64_t>(file_bytes(output.pass_record_length, records))) return true;
    Notice notice{NoticeKind::no_room_on_drive};
    notice.drive = send.target_drive;
    report.tell(notice);
    return false;
}

// Why the next output file is refused before it is made: it would replace
// the SOURCE file or another file of the job (its field map among them,
// which a pass never writes).
bool output_refused(const PassOutput& output, const SendJob& send) {
    // A folder, with no file name after it (a proposal the field had no room for).
    const size_t length = std::strlen(output.output_path);
    if (length == 0 || output.output_path[length - 1] == '\\' || output.output_path[length - 1] == ':') return true;
    char job_file[PATH_SIZE];
    send_job_file_path(send, job_file, sizeof job_file, FIELD_MAP_EXTENSION);
    char order_form[PATH_SIZE];
    send_job_file_path(send, order_form, sizeof order_form, ORDER_FORM_EXTENSION);
    return same_file_or_name(output.output_path, send.send_source_path) ||
           same_file_or_name(output.output_path, job_file) || same_file_or_name(output.output_path, order_form) ||
           job_output_file_at(send, output.output_path, job_file, sizeof job_file);
}

}  // namespace

uint64_t record_bytes(const PassOutput& output) {
    return static_cast<uint64_t>(file_bytes(output.pass_record_length, 1));
}

bool close_output_file(PassOutput& output) {
    if (output.output_file == nullptr) return true;
    const bool closed = close_text_file(output.output_file);
    output.output_file = nullptr;
    if (closed) {
        output.written_files.push_back(PassOutput::WrittenFile{identity_of_path(output.output_path),
                                                               output.output_diskette});
    }
    return closed;
}

bool give_up_output_file(PassOutput& output) {
    if (output.output_file == nullptr) return false;
    if (!output.in_place) {
        discard_text_file(output.output_file);
        output.output_file = nullptr;
        return false;
    }
    close_text_file(output.output_file);
    output.output_file = nullptr;
    return true;
}

DisketteOutcome begin_diskette(PassOutput& output, SendJob& send, PassReport& report) {
    ++send.diskettes_written;
    if (!close_output_file(output)) {
        tell_file(report, NoticeKind::write_error, output.output_path);
        return DisketteOutcome::skipped;
    }
    const bool diskette = is_diskette_drive(send.target_drive);
    for (;;) {
        if (diskette) {
            const Answer answer = report.ask(Notice{NoticeKind::insert_diskette});
            if (answer == Answer::end) return DisketteOutcome::program_ending;
            if (answer == Answer::leave) return DisketteOutcome::skipped;
        }
        report.note(Notice{NoticeKind::working});
        DiskFree free{};
        bool measured = false;
        const int16_t device_error = measure_free_space(send.target_drive, free, measured);
        if (device_error != NO_HARD_ERROR) {
            const Answer answer = report_device_error(report, device_error, send.target_drive);
            if (answer == Answer::end) return DisketteOutcome::program_ending;
            // On A and B the diskette prompt offers ESC; elsewhere the error message does.
            if (!diskette && answer == Answer::leave) return DisketteOutcome::skipped;
            continue;
        }
        compose_output_path(output, send, send.diskettes_written);
        if (output_refused(output, send)) return DisketteOutcome::cannot_create;
        const int32_t still_there = diskette_still_in_drive(output);
        if (still_there > 0) {
            if (report.tell(Notice{NoticeKind::diskette_in_drive, still_there}) == Answer::end) {
                return DisketteOutcome::program_ending;
            }
            continue;
        }
        // Measured before anything is written, so that a drive without room
        // is never emptied: on a diskette the file is written where it is,
        // an older one's bytes free for it; elsewhere the new file is
        // written beside the old one, which stays until the pass ends.
        uint64_t room = measured ? free_bytes_of(free) : 0;
        uint64_t old_size = 0;
        const bool had_old = file_size(output.output_path, old_size);
        if (diskette && had_old) room += old_size;
        if (!enough_room(output, send, report, room, diskette)) {
            if (report.program_ending()) return DisketteOutcome::program_ending;
            if (diskette) continue;
            return DisketteOutcome::no_room;
        }
        // Not emptied when another run writes it: the caller says so.
        output.in_place = diskette;
        output.output_file = open_text_file(output.output_path, diskette ? FileMode::write : FileMode::replace);
        if (output.output_file == nullptr) return DisketteOutcome::cannot_create;
        begin_pass_output(output.output_path, diskette ? PassOutputKind::in_place
                                              : had_old ? PassOutputKind::replacing
                                                        : PassOutputKind::new_file);
        output.output_diskette = send.diskettes_written;
        output.free_bytes = room;
        return DisketteOutcome::ready;
    }
}

std::vector<std::string> formatting_instructions(char drive) {
    DriveMedium medium;
    const bool mapped = drive_medium(ascii_upper(drive), medium);
    return formatting_instructions(drive, mapped ? &medium : nullptr);
}

std::vector<std::string> formatting_instructions(char drive, const DriveMedium* medium) {
    const char letter = ascii_upper(drive);
    if (medium == nullptr) {
        return {std::string("Drive ") + letter + ": is not mapped: set TARVENO_DRIVE_" + letter +
                "=<folder> before starting."};
    }
    if (medium->device.empty()) {
        return {std::string("Drive ") + letter + ": is the folder " + medium->folder,
                "Nothing needs formatting: when the program asks for the next diskette,",
                "move the files it wrote there out of that folder."};
    }
    std::vector<std::string> lines{std::string("Drive ") + letter + ": is " + medium->device + " (" +
                                       medium->file_system + "), mounted on " + medium->folder + ".",
                                   "To format a diskette in it, type:", "  umount " + medium->folder};
    // A low-level format is for the diskette drives' own devices only.
    if (medium->device.rfind("/dev/fd", 0) == 0) lines.push_back("  fdformat " + medium->device);
    lines.push_back("  mkfs.fat " + medium->device);
    lines.push_back("  mount " + medium->folder);
    return lines;
}
