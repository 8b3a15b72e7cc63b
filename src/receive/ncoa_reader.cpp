#include "receive/ncoa_reader.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "job/byte_counts.h"
#include "job/job.h"
#include "job/job_files.h"
#include "job/record_walk.h"
#include "platform/console.h"
#include "platform/files.h"
#include "receive/forward_batch.h"
#include "receive/forward_record.h"
#include "receive/reading_summary.h"
#include "receive/receive_state.h"
#include "screen/reports.h"
#include "screen/widgets.h"
#include "text/text_ops.h"

namespace {

constexpr char BLANK = ' ';
constexpr size_t MESSAGE_SIZE = 320;

// ------------------------------------------------------------ reading state

// The two texts of a failed LAST name check.
LastNameTexts compared;

// The summary of the reading, and why it ended.
ReadingSummary summary;

// Lines handed to the FORWARD file that are not yet known to be on disk:
// where each ends in the file and how many records were handled before
// it. After a failed write the file holds whole lines only, and this tells
// how many records are in it.
struct WrittenLine {
    uint64_t end;
    int32_t records_before;
};
std::deque<WrittenLine> unconfirmed_lines;
uint64_t forward_bytes = 0;
// Lines handed to the FORWARD file so far.
int32_t lines_written = 0;
// The answers of the records handled since the last one known to be on
// disk with every line before it, so that the summary can take back those
// a failed write lost.
std::deque<uint8_t> pending_answers;
int32_t confirmed_records = 0;

// Every record before the first unconfirmed line is on disk.
void settle_confirmed_records() {
    const int32_t settled = unconfirmed_lines.empty() ? records_processed : unconfirmed_lines.front().records_before;
    while (confirmed_records < settled && !pending_answers.empty()) {
        pending_answers.pop_front();
        ++confirmed_records;
    }
    confirmed_records = std::max(confirmed_records, settled);
}
// How often the file's size is asked for, and how many lines are kept at
// most when it cannot be (the file layer holds back far fewer).
constexpr size_t CONFIRM_EVERY = 4096;
constexpr size_t UNCONFIRMED_MAX = 1 << 16;

void confirm_written_lines() {
    uint64_t size = 0;
    if (file_size(forward_path, size)) {
        while (!unconfirmed_lines.empty() && unconfirmed_lines.front().end <= size) unconfirmed_lines.pop_front();
    }
    while (unconfirmed_lines.size() > UNCONFIRMED_MAX) unconfirmed_lines.pop_front();
    settle_confirmed_records();
}

void note_written_line(size_t length) {
    // Every line feed goes to disk as CR LF.
    forward_bytes += static_cast<uint64_t>(length) - 1 + static_cast<uint64_t>(LINE_END_BYTES);
    unconfirmed_lines.push_back(WrittenLine{forward_bytes, records_processed});
    ++lines_written;
    if (unconfirmed_lines.size() % CONFIRM_EVERY == 0) confirm_written_lines();
}

// One more record handled, with the answer it had.
void note_handled_record(uint8_t answer) {
    ++records_processed;
    count_reading_answer(summary, answer);
    if (unconfirmed_lines.empty()) {
        confirmed_records = records_processed;
    } else {
        pending_answers.push_back(answer);
    }
}

// After a failed write: the records handled before the first line that did
// not reach the file. The summary forgets the others.
int32_t records_in_forward_file() {
    confirm_written_lines();
    const int32_t kept = unconfirmed_lines.empty() ? records_processed : unconfirmed_lines.front().records_before;
    for (const uint8_t answer : pending_answers) count_reading_answer(summary, answer, -1);
    pending_answers.clear();
    lines_written -= static_cast<int32_t>(unconfirmed_lines.size());
    unconfirmed_lines.clear();
    return kept;
}

// ---------------------------------------------------------------- messages

void report_mismatch(const LastNameTexts& compared) {
    show_message_wait("Data in NCOA OUTPUT file does not match SOURCE file | Hit any key");
    char message[MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "Record %ld: %s/%s | Hit any key", static_cast<long>(records_processed),
                  compared.source.data(), compared.ncoa.data());
    show_message_wait(message);
}

void report_ncoa_read_error() { show_message_wait("Error in reading NCOA OUTPUT file | Hit any key"); }

// ------------------------------------------------------------------ volumes

// The NCOA OUTPUT path with volume_number as its extension: a:\acme.001
// becomes a:\acme.002 whatever the first file's extension was.
void number_output_path() {
    char numbered[sizeof output_path];
    numbered_path(numbered, sizeof numbered, output_path, volume_number);
    std::snprintf(output_path, sizeof output_path, "%s", numbered);
}

// The NCOA OUTPUT file at output_path, never the FORWARD file being written.
TextFile* open_output_volume() {
    if (forward_path[0] != '\0' && same_file_or_name(output_path, forward_path)) {
        report_cannot_open(output_path);
        return nullptr;
    }
    return open_or_report(output_path, FileMode::read);
}

// ------------------------------------------------------------------ records

enum class Next { go_on, stop, write_failed };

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

// Beside the SOURCE file, never over it or a file the reading used; said
// once when it cannot be written.
void finish_summary() {
    summary.handled = records_processed;
    summary.written = lines_written;
    summary.passed_over = records_processed - lines_written;
    char path[SUMMARY_PATH_SIZE];
    job_file_path(path, sizeof path, receive_source_parts, SUMMARY_EXTENSION);
    // The NCOA OUTPUT files after the first, which was opened as given.
    bool in_use = false;
    for (int32_t number = 2; number <= summary.volumes && !in_use; ++number) {
        char numbered[SUMMARY_PATH_SIZE];
        numbered_path(numbered, sizeof numbered, summary.last_volume, number);
        in_use = same_file_or_name(path, numbered);
    }
    const char* const files[] = {summary.source_path, summary.layout_path, summary.forward_path,
                                 summary.first_volume};
    if (in_use || !write_reading_summary(summary, path, files, std::size(files))) {
        char message[MESSAGE_SIZE];
        std::snprintf(message, sizeof message, "Couldn't write summary \"%s\" | Hit any key", path);
        show_message_wait(message);
    }
}

// Records read and built at a time. The main thread takes a batch of lines
// as they lie in the files' buffers, the team builds them, and the main
// thread then handles their records in order. A line that is not all in
// its buffer yet ends the batch (it begins the next one); a volume's end,
// the SOURCE file's end or a line too long ends it too, and is dealt with
// once the records before it are handled.
constexpr size_t BATCH_RECORDS = 1024;
// How far ahead of the record being handled the next are fetched.
constexpr size_t PREFETCH_AHEAD = 8;

// Why a batch was not filled.
enum class FillEnd { full, volume_ended, source_ended, source_too_long };

// An NCOA OUTPUT line taken for a record whose SOURCE line was not yet in
// its buffer: the next batch begins with it. Its buffer stays in place
// until the next read of that file.
std::string_view waiting_ncoa_line;

// Adds records to batch until it is full or holds wanted, at most up to
// more of them. may_read: an empty batch's first lines may be read anew (the
// buffers may move); all other lines are taken only when they are already
// in the buffers, so that the views before stay valid. taken_all: false
// when a line not yet in its buffer stopped it.
FillEnd add_to_batch(ForwardBatch& batch, int64_t wanted, bool may_read, size_t more, bool& taken_all) {
    taken_all = true;
    for (size_t added = 0; added < more && !batch.full() && static_cast<int64_t>(batch.size()) < wanted; ++added) {
        const bool first = may_read && batch.size() == 0;
        std::string_view ncoa_line = waiting_ncoa_line;
        waiting_ncoa_line = std::string_view();
        if (ncoa_line.empty()) {
            if (first) {
                ncoa_line = read_text_line_view(ncoa_output_file, NCOA_LINE_LIMIT);
                if (ncoa_line.empty()) return FillEnd::volume_ended;
            } else if (!read_text_line_in_buffer(ncoa_output_file, NCOA_LINE_LIMIT, ncoa_line)) {
                taken_all = false;
                return FillEnd::full;
            }
        }
        std::string_view source_line;
        if (first) {
            const SourceRead read = read_source_line_view(source_file, source_line);
            if (read == SourceRead::end) return FillEnd::source_ended;
            if (read == SourceRead::too_long) return FillEnd::source_too_long;
        } else if (!read_source_line_in_buffer(source_file, source_line)) {
            waiting_ncoa_line = ncoa_line;
            taken_all = false;
            return FillEnd::full;
        }
        batch.add(source_line, ncoa_line);
    }
    return FillEnd::full;
}

// The next batch, taken from the lines already in the buffers while the
// main thread waits for the team to build the current one.
struct NextBatch {
    ForwardBatch* batch;
    int64_t wanted;
    bool open;  // more lines may be taken for it

    // A few more lines; false when no more can be taken now.
    bool take_some() {
        if (!open) return false;
        bool taken_all = true;
        add_to_batch(*batch, wanted, false, 16, taken_all);
        open = taken_all && !batch->full() && static_cast<int64_t>(batch->size()) < wanted;
        return open;
    }
};

// The batch's records in order, as one reading handles each record.
Next handle_batch(ForwardBuilder& builder, const ForwardBatch& batch, const BatchSettings& settings,
                  NextBatch& next_batch) {
    const std::function<bool()> meanwhile = [&next_batch] { return next_batch.take_some(); };
    for (size_t i = 0; i < batch.size(); ++i) {
        builder.wait_for(i, meanwhile);
        // What the team built for the records after it is brought over from
        // its caches while this one is handled.
        if (i + PREFETCH_AHEAD < batch.size()) builder.prefetch(batch, i + PREFETCH_AHEAD);
        const BatchRecord& record = batch.record(i);
        if (record.outcome == BatchOutcome::last_name_mismatch) {
            compared = builder.mismatch_texts(batch, i, settings);
            report_mismatch(compared);
            summary.end = ReadingEnd::last_name_mismatch;
            std::snprintf(summary.source_text, sizeof summary.source_text, "%s", compared.source.data());
            std::snprintf(summary.ncoa_text, sizeof summary.ncoa_text, "%s", compared.ncoa.data());
            return Next::stop;
        }
        if (record.outcome == BatchOutcome::line) {
            // Its values are cleaned of control bytes: the only line feed ends it.
            const std::string_view built = builder.line(batch, i);
            if (!write_line(forward_file, built.substr(0, built.size() - 1))) return Next::write_failed;
            note_written_line(built.size());
        }
        note_handled_record(record.answer);
        show_progress_message("Records processed = ", records_processed);
        if (key_ready()) {
            read_key();
            summary.end = ReadingEnd::key_pressed;
            return Next::stop;
        }
    }
    return Next::go_on;
}

// After the records before it: why the batch stopped short. go_on when the
// next volume is open.
Next after_fill_end(FillEnd end) {
    switch (end) {
        case FillEnd::full:
            return Next::go_on;
        case FillEnd::volume_ended:
            if (text_file_error(ncoa_output_file)) {
                report_ncoa_read_error();
                summary.end = ReadingEnd::ncoa_read_failed;
                return Next::stop;
            }
            return open_next_volume() ? Next::go_on : Next::stop;
        case FillEnd::source_ended:
            summary.end = ReadingEnd::source_ended;
            if (text_file_error(source_file)) {
                report_source_read_error();
                summary.end = ReadingEnd::source_read_failed;
            }
            return Next::stop;
        case FillEnd::source_too_long:
            // Cut, its fields would be lost or misplaced in the FORWARD file.
            report_long_source_record(static_cast<long>(records_processed) + 1);
            summary.end = ReadingEnd::source_too_long;
            return Next::stop;
    }
    return Next::stop;
}

}  // namespace

bool is_bad_address(const NcoaOutputRecord& record) {
    const char code = ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_DELIVERABILITY_CODE].position);
    if (code == 'M') return false;
    if (code != BLANK) return true;
    return ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_ZIP_CODE_FLAG].position) == BLANK ||
           ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_APARTMENT_INDICATOR].position) == '1' ||
           ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_RRHC_INDICATOR].position) == '1';
}

bool last_name_matches(const char* value, size_t length, bool holds_first, const NcoaOutputRecord& record,
                       int32_t position, int32_t width, LastNameTexts& compared) {
    compared.source[0] = '\0';
    compared.ncoa[0] = '\0';
    if (position < 1 || position > NCOA_INPUT_ECHO_WIDTH) return true;
    // The value as Send Data sent it: the First cut, then a slot's characters.
    length = sent_value_length(value, length, holds_first);
    const char* sent = value;
    // Only as much of it as the echo holds, padded to its width with blanks.
    const auto visible =
        static_cast<size_t>(std::clamp<int32_t>(NCOA_INPUT_ECHO_WIDTH - (position - 1), 0, std::max(width, 0)));
    size_t source_length = std::min(length, visible);
    while (source_length > 0 && sent[source_length - 1] == BLANK) --source_length;
    const char* echo = record.text.data() + (position - 1);
    size_t echo_length = visible;
    while (echo_length > 0 && echo[echo_length - 1] == BLANK) --echo_length;

    std::memcpy(compared.source.data(), sent, source_length);
    compared.source[source_length] = '\0';
    std::memcpy(compared.ncoa.data(), echo, echo_length);
    compared.ncoa[echo_length] = '\0';
    return source_length == echo_length && std::memcmp(sent, echo, source_length) == 0;
}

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
        number_output_path();
        ncoa_output_file = open_output_volume();
        if (ncoa_output_file != nullptr) {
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
    volume_number = 1;
    current_disk_box.value = volume_number;
    if (is_diskette_drive(drive_letter)) draw_number_box(current_disk_box);
    records_processed = 0;
    forward_bytes = 0;
    unconfirmed_lines.clear();
    lines_written = 0;
    pending_answers.clear();
    confirmed_records = 0;
    start_summary(record_choice, case_choice);

    bool write_failed = false;
    const ProgressScope progress;
    const BatchSettings settings{record_choice, case_choice, &receive_job, &job};
    {
        // The batch outlives the builder, which lets the team finish with it
        // on any way out of here (a shut-down too).
        ForwardBatch batches[2] = {ForwardBatch(BATCH_RECORDS), ForwardBatch(BATCH_RECORDS)};
        const auto builder = std::make_unique<ForwardBuilder>(pass_team());
        size_t current = 0;
        bool taken = false;  // the current batch was taken while the one before was built
        FillEnd end = FillEnd::full;
        waiting_ncoa_line = std::string_view();
        while (records_processed < receive_job.record_count) {
            ForwardBatch& batch = batches[current];
            if (!taken) {
                batch.clear();
                bool taken_all = true;
                end = add_to_batch(batch, receive_job.record_count - records_processed, true, BATCH_RECORDS,
                                   taken_all);
            }
            builder->start(batch, settings);
            // The next batch is begun only when nothing stopped this one.
            ForwardBatch& following = batches[1 - current];
            following.clear();
            const int64_t after = static_cast<int64_t>(receive_job.record_count) - records_processed -
                                  static_cast<int64_t>(batch.size());
            NextBatch next_batch{&following, after, end == FillEnd::full && after > 0 && batch.full()};
            Next next = handle_batch(*builder, batch, settings, next_batch);
            // The team is done with the batch before the files are read again.
            builder->finish();
            if (next == Next::go_on) next = after_fill_end(end);
            if (next != Next::go_on) {
                write_failed = next == Next::write_failed;
                break;
            }
            // What is left in the buffers joins the next batch before they move.
            while (next_batch.take_some()) {
            }
            // A batch of lines that were in the buffers ends with no event.
            taken = following.size() > 0;
            if (taken) {
                current = 1 - current;
                end = FillEnd::full;
            }
        }
    }
    waiting_ncoa_line = std::string_view();

    close_text_file(source_file);
    source_file = nullptr;
    close_text_file(ncoa_output_file);
    ncoa_output_file = nullptr;
    // The close hands the last lines to the operating system: it can fail too.
    const bool closed = close_text_file(forward_file);
    forward_file = nullptr;
    if (write_failed || !closed) {
        report_write_error();
        summary.end = ReadingEnd::write_failed;
        records_processed = records_in_forward_file();
    }
    unconfirmed_lines.clear();
    pending_answers.clear();
    // Before the final message, which waits for the user.
    summary.ended = std::time(nullptr);

    char message[MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "Records processed = %ld | Hit any key",
                  static_cast<long>(records_processed));
    show_message_wait(message);
    finish_summary();
    return records_processed;
}

void reset_receive_reading() {
    compared = LastNameTexts{};
    unconfirmed_lines.clear();
    forward_bytes = 0;
    lines_written = 0;
    pending_answers.clear();
    confirmed_records = 0;
    summary = ReadingSummary{};
}
