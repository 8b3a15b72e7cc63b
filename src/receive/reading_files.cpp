/*
 * Decides which paths a reading may write, opens its input volumes, and carries one output file
 * from opening to its end. SinkFile::open asks reading_needs_file first, so that an output is
 * refused where it would replace a file the reading depends on. begin then ties the output to a
 * progress slot, which count_line and give_up use, so it has to come before them. An output ends
 * in put_in_place, discard or give_up, each of which leaves file null.
 */
#include "receive/reading_files.h"

#include <cstdio>

#include "job/job_files.h"
#include "job/pass_progress.h"
#include "platform/files/files.h"

bool reading_needs_file(const ReadingJob& reading, const char* path) {
    if (same_file_or_name(path, reading.receive_source_path)) return true;
    // The job's own files beside the SOURCE file, which no reading writes.
    for (const char* ext : {LAYOUT_EXTENSION, FIELD_MAP_EXTENSION, SAMPLE_EXTENSION}) {
        char job_path[80];
        job_file_path(job_path, sizeof job_path, reading.receive_source_parts, ext);
        if (same_file_or_name(path, job_path)) return true;
    }
    // The first volume is compared by its own path, so the numbered search below starts at 2.
    if (reading.output_path[0] != '\0' && same_file_or_name(path, reading.output_path)) return true;
    // The volumes after the one to be read, as far as they are there: a
    // missing one ends a reading on such a drive.
    for (int32_t number = 2; number <= 999; ++number) {
        char numbered[OUTPUT_PATH_SIZE];
        numbered_output_path(reading, numbered, sizeof numbered, number);
        uint64_t size = 0;
        // The search ends at the first gap: with volumes 2 and 3 there and 4 missing, a volume 5
        // is not compared.
        if (!file_size(numbered, size)) break;
        if (same_file_or_name(path, numbered)) return true;
    }
    return is_open_text_file(path);
}

bool open_output_volume(ReadingJob& reading, PassReport& report) {
    // An output being written is never read as the reading's input.
    for (const char* output : {reading.forward_path, reading.moves_path}) {
        // An empty path stands for an output that is not made, so it is skipped.
        if (output[0] != '\0' && same_file_or_name(reading.output_path, output)) {
            tell_file(report, NoticeKind::file_not_opened, reading.output_path);
            return false;
        }
    }
    // The pointer is overwritten without a close, so the caller closes the volume before this one
    // first.
    reading.ncoa_output_file = open_text_file(reading.output_path, FileMode::read);
    // Starts again at zero for each volume.
    reading.volume_longest_line = 0;
    if (reading.ncoa_output_file == nullptr) {
        report.tell(open_failure_notice(NoticeKind::file_not_opened, reading.output_path));
    }
    return reading.ncoa_output_file != nullptr;
}

void numbered_output_path(const ReadingJob& reading, char* out, size_t out_size, int32_t number) {
    numbered_path(out, out_size, reading.output_path, number);
}

bool SinkFile::open(const ReadingJob& reading, PassReport& report, const char* also) {
    // Closed before the checks, because reading_needs_file also refuses a path that is open, which
    // could be this sink's own.
    close_text_file(file);
    file = nullptr;
    char summary_path[80];
    job_file_path(summary_path, sizeof summary_path, reading.receive_source_parts, SUMMARY_EXTENSION);
    // Also refused are an empty path, the summary file's path and, through also, the path of
    // another output, so that two outputs never share one file.
    if (path[0] == '\0' || reading_needs_file(reading, path) || same_file_or_name(path, summary_path) ||
        (also != nullptr && same_file_or_name(path, also))) {
        tell_file(report, NoticeKind::file_not_opened, path);
        return false;
    }
    file = open_text_file(path, FileMode::replace);
    if (file == nullptr) report.tell(open_failure_notice(NoticeKind::file_not_opened, path));
    return file != nullptr;
}

void SinkFile::discard() {
    discard_text_file(file);
    file = nullptr;
}

void SinkFile::begin(int output_slot) {
    slot = output_slot;
    begin_pass_output(path, PassOutputKind::in_place, slot);
}

void SinkFile::count_line() const { count_pass_record(slot); }

bool SinkFile::settle() { return settle_text_file(file); }

bool SinkFile::put_in_place() {
    const bool closed = close_text_file(file);
    // Cleared even when the close fails, so a false result cannot be followed by a second try on
    // the same file.
    file = nullptr;
    return closed;
}

void SinkFile::give_up() {
    discard();
    // Uses the slot stored by begin.
    keep_earlier_output(slot);
}

bool SinkFile::is(const char* other) const { return same_file_or_name(other, path); }

OutputOnDisk SinkFile::on_disk(bool in_place) const {
    uint64_t size = 0;
    // The size itself is not used: a file found at the path, when this reading's was not put in
    // place, is the earlier one.
    return in_place                ? OutputOnDisk::this_reading
           : file_size(path, size) ? OutputOnDisk::earlier_kept
                                   : OutputOnDisk::none;
}
