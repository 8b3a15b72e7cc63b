#include "receive/ncoa_reader.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "job/byte_counts.h"
#include "job/job.h"
#include "job/job_files.h"
#include "job/pass_pipeline.h"
#include "job/pass_progress.h"
#include "platform/terminal/console.h"
#include "platform/files/files.h"
#include "receive/reading_files.h"
#include "receive/reading_records.h"
#include "receive/reading_rules.h"
#include "receive/reading_summary.h"
#include "receive/receive_state.h"
#include "screen/reports.h"
#include "screen/widgets.h"
#include "text/source_line.h"

namespace {

constexpr size_t MESSAGE_SIZE = 320;

// ------------------------------------------------------------ reading state

// The two texts of a failed LAST name check.
LastNameTexts compared;
// The summary of the reading, and why it ended.
ReadingSummary summary;
// This reading's record lines handed to the FORWARD file, and those of them
// on disk once it ended (none when a write failed).
int32_t lines_handed = 0;
int32_t lines_written = 0;

// ---------------------------------------------------------------- messages

void report_mismatch(const LastNameTexts& texts) {
    show_message_wait("Data in NCOA OUTPUT file does not match SOURCE file | Hit any key");
    char message[MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "Record %ld: %s/%s | Hit any key", static_cast<long>(records_processed),
                  texts.source.data(), texts.ncoa.data());
    show_message_wait(message);
}

void report_ncoa_read_error() { show_message_wait("Error in reading NCOA OUTPUT file | Hit any key"); }

// ----------------------------------------------------------------- summary

void start_summary(int16_t record_choice, int16_t case_choice) {
    start_reading_summary(summary, std::time(nullptr));
    std::snprintf(summary.source_path, sizeof summary.source_path, "%s", receive_source_path);
    job_file_path(summary.layout_path, sizeof summary.layout_path, receive_source_parts, LAYOUT_EXTENSION);
    std::snprintf(summary.forward_path, sizeof summary.forward_path, "%s", forward_path);
    // The first file was opened by the screen, whatever its extension.
    std::snprintf(summary.first_volume, sizeof summary.first_volume, "%s", output_path);
    std::snprintf(summary.last_volume, sizeof summary.last_volume, "%s", output_path);
    summary.volumes = 1;
    summary.record_choice = record_choice;
    summary.case_choice = case_choice;
    summary.layout_records = receive_job.record_count;
    summary.end = ReadingEnd::all_records;
}

// Beside the SOURCE file, never over a file the reading needs or holds or the
// FORWARD file; false when it cannot be written.
bool write_summary_file(char* path, size_t path_size) {
    summary.ended = std::time(nullptr);
    summary.handled = records_processed;
    summary.written = lines_written;
    summary.passed_over = records_processed - lines_handed;
    job_file_path(path, path_size, receive_source_parts, SUMMARY_EXTENSION);
    if (reading_needs_file(path) || same_file_or_name(path, forward_path)) return false;
    return write_reading_summary(summary, path);
}

// ------------------------------------------------------------------ records

// Why the reading took no more records (the pipeline's reasons).
constexpr int VOLUME_ENDED = 1;
constexpr int SOURCE_ENDED = 2;
constexpr int SOURCE_TOO_LONG = 3;

// The next NCOA OUTPUT line and the SOURCE line it answers; the end of the
// volume is met first.
int take_reading_record(std::string_view* lines) {
    lines[0] = read_text_line_view(ncoa_output_file, NCOA_LINE_LIMIT);
    if (lines[0].empty()) return VOLUME_ENDED;
    const SourceRead read = read_source_line_view(source_file, lines[1]);
    if (read == SourceRead::end) return SOURCE_ENDED;
    if (read == SourceRead::too_long) return SOURCE_TOO_LONG;
    return TAKE_OK;
}

// One record in order on the main thread; false when the reading ends at it.
bool handle_record(ReadingRecords& records, const PassBatch& batch, size_t i, bool& write_failed) {
    const BuiltRecord& record = records.record(batch, i);
    if (record.outcome == RecordOutcome::last_name_mismatch) {
        compared = records.mismatch_texts(batch, i);
        summary.end = ReadingEnd::last_name_mismatch;
        std::snprintf(summary.source_text, sizeof summary.source_text, "%s", compared.source.data());
        std::snprintf(summary.ncoa_text, sizeof summary.ncoa_text, "%s", compared.ncoa.data());
        report_mismatch(compared);
        return false;
    }
    if (record.outcome == RecordOutcome::line) {
        const std::string_view line = records.line(batch, i);
        // Its values are cleaned of control bytes: the only line feed ends it.
        if (!write_line(forward_file, line.substr(0, line.size() - 1))) {
            write_failed = true;
            return false;
        }
        ++lines_handed;
        count_pass_record();
    }
    ++records_processed;
    count_reading_answer(summary, record.answer);
    show_progress_message("Records processed = ", records_processed);
    if (!key_ready()) return true;
    read_key();
    summary.end = ReadingEnd::key_pressed;
    return false;
}

// After the records before it: why the records stopped. True when the
// next volume is open and the reading goes on.
bool reading_goes_on(int end) {
    switch (end) {
        case VOLUME_ENDED:
            if (text_file_error(ncoa_output_file)) {
                report_ncoa_read_error();
                summary.end = ReadingEnd::ncoa_read_failed;
                return false;
            }
            return open_next_volume();
        case SOURCE_ENDED:
            summary.end = ReadingEnd::source_ended;
            if (text_file_error(source_file)) {
                report_source_read_error();
                summary.end = ReadingEnd::source_read_failed;
            }
            return false;
        case SOURCE_TOO_LONG:
            // Cut, its fields would be lost or misplaced in the FORWARD file.
            report_long_source_record(static_cast<long>(records_processed) + 1);
            summary.end = ReadingEnd::source_too_long;
            return false;
        default:
            return false;
    }
}

// Every record of the layout file through the pipeline, volume after volume.
void read_records(int16_t record_choice, int16_t case_choice, bool& write_failed) {
    const ProgressScope progress;
    ReadingRecords records{record_choice, case_choice};
    PassSteps steps;
    steps.lines_per_record = 2;
    steps.records_per_part = READING_PART_RECORDS;
    steps.take = take_reading_record;
    steps.build = [&records](const PassBatch& batch, size_t part, size_t first, size_t last, unsigned member) {
        records.build(batch, part, first, last, member);
    };
    steps.handle = [&records, &write_failed](const PassBatch& batch, size_t i) {
        return handle_record(records, batch, i, write_failed);
    };
    // A volume's end is met once the records before it are handled; the
    // reading goes on from the next volume.
    while (records_processed < receive_job.record_count &&
           reading_goes_on(run_pass_pipeline(steps, receive_job.record_count - records_processed))) {
    }
}

// ---------------------------------------------------------- start and end

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// The FORWARD file begins as its SOURCE does: with a byte-order mark, and
// with the line of field names, unchanged, so that its columns keep their
// names. The SOURCE file is then at its first record. False when the
// reading cannot go on.
bool begin_forward_file(bool& write_failed) {
    if (receive_names_line) {
        // The screen read the line and rewound the file: past it again.
        char line[SOURCE_LINE_MAX];
        if (read_source_line(source_file, line) == SourceRead::end) {
            report_source_read_error();
            summary.end = ReadingEnd::source_read_failed;
            return false;
        }
    }
    if (text_file_had_mark(source_file)) write_failed = !write_text(forward_file, BYTE_ORDER_MARK);
    if (receive_names_line && !write_failed) {
        std::string_view names = receive_names;
        if (!names.empty() && names.back() == '\n') names.remove_suffix(1);
        write_failed = !write_line(forward_file, names);
    }
    return !write_failed;
}

void start_reading(int16_t record_choice, int16_t case_choice) {
    volume_number = 1;
    current_disk_box.value = volume_number;
    if (is_diskette_drive(drive_letter)) draw_number_box(current_disk_box);
    records_processed = 0;
    lines_handed = 0;
    lines_written = 0;
    start_summary(record_choice, case_choice);
    begin_pass_output(forward_path);
}

// The reading's files closed, the FORWARD file put in its place, or, after a
// failed write, the earlier one kept; the summary written. cut_short: a
// signal ends the reading, which the program's last line says. Nothing here
// waits for the user, so that a signal's way out takes it too. The summary
// file's path into summary_path; false when it could not be written.
bool end_reading(bool write_failed, bool cut_short, char* summary_path, size_t path_size) {
    close_text_file(source_file);
    source_file = nullptr;
    close_text_file(ncoa_output_file);
    ncoa_output_file = nullptr;
    // The close hands the last lines to the disk and renames the file over
    // the FORWARD file; on a failure the temporary file is removed.
    if (write_failed) {
        discard_text_file(forward_file);
    } else {
        write_failed = !close_text_file(forward_file);
    }
    forward_file = nullptr;
    lines_written = write_failed ? 0 : lines_handed;
    if (write_failed) {
        uint64_t size = 0;
        summary.forward = file_size(forward_path, size) ? ForwardOnDisk::earlier_kept : ForwardOnDisk::none;
        if (summary.end != ReadingEnd::stopped_by_signal) summary.end = ReadingEnd::write_failed;
        keep_earlier_output();
    } else if (!cut_short) {
        finish_pass_output();
    }
    return write_summary_file(summary_path, path_size);
}

// What the user is told once the reading is over.
void tell_the_end(const char* summary_path, bool summary_written) {
    if (summary.forward != ForwardOnDisk::this_reading) {
        report_write_error();
        char message[MESSAGE_SIZE];
        if (summary.forward == ForwardOnDisk::earlier_kept) {
            std::snprintf(message, sizeof message, "FORWARD file \"%s\" kept as it was | Hit any key", forward_path);
        } else {
            std::snprintf(message, sizeof message, "No FORWARD file \"%s\" made | Hit any key", forward_path);
        }
        show_message_wait(message);
    }
    char message[MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "Records processed = %ld | Hit any key",
                  static_cast<long>(records_processed));
    show_message_wait(message);
    if (!summary_written) {
        std::snprintf(message, sizeof message, "Couldn't write summary \"%s\" | Hit any key", summary_path);
        show_message_wait(message);
    }
}

}  // namespace

bool open_next_volume() {
    close_text_file(ncoa_output_file);
    ncoa_output_file = nullptr;
    ++volume_number;
    current_disk_box.value = volume_number;
    const bool diskette = is_diskette_drive(drive_letter);
    for (;;) {
        if (diskette) {
            char prompt[48];
            std::snprintf(prompt, sizeof prompt, "Insert disk %03d, hit ENTER", static_cast<int>(volume_number));
            if (show_message_wait(prompt) == KEY_ESC) {
                summary.end = ReadingEnd::escape_at_prompt;
                summary.end_volume = volume_number;
                return false;
            }
            draw_number_box(current_disk_box);
        }
        char numbered[sizeof output_path];
        numbered_output_path(numbered, sizeof numbered, volume_number);
        std::snprintf(output_path, sizeof output_path, "%s", numbered);
        if (open_output_volume()) {
            show_message("Working...");
            ++summary.volumes;
            std::snprintf(summary.last_volume, sizeof summary.last_volume, "%s", output_path);
            return true;
        }
        if (!diskette) {
            summary.end = ReadingEnd::volume_not_opened;
            summary.end_volume = volume_number;
            std::snprintf(summary.end_path, sizeof summary.end_path, "%s", output_path);
            return false;
        }
    }
}

int32_t receive_records(int16_t record_choice, int16_t case_choice) {
    start_reading(record_choice, case_choice);
    bool write_failed = false;
    char summary_path[SUMMARY_PATH_SIZE];
    try {
        if (begin_forward_file(write_failed)) read_records(record_choice, case_choice, write_failed);
    } catch (const ProgramShutdown&) {
        // A signal ends the reading here: what it wrote is put in place and
        // the summary says why, before the program leaves.
        summary.end = ReadingEnd::stopped_by_signal;
        std::snprintf(summary.signal_name, sizeof summary.signal_name, "%s", shutdown_signal_name());
        end_reading(write_failed, true, summary_path, sizeof summary_path);
        throw;
    }
    const bool summary_written = end_reading(write_failed, false, summary_path, sizeof summary_path);
    tell_the_end(summary_path, summary_written);
    end_pass_output();
    return records_processed;
}

const ReadingSummary& last_reading_summary() { return summary; }

void reset_receive_reading() {
    compared = LastNameTexts{};
    lines_handed = 0;
    lines_written = 0;
    summary = ReadingSummary{};
}
