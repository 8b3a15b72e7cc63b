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
#include "job/pass_pipeline.h"
#include "job/record_walk.h"
#include "job/source_records.h"
#include "platform/console.h"
#include "platform/files.h"
#include "receive/forward_record.h"
#include "receive/reading_rules.h"
#include "receive/reading_summary.h"
#include "receive/receive_state.h"
#include "screen/reports.h"
#include "screen/widgets.h"
#include "text/letters.h"
#include "text/source_line.h"
#include "text/text_ops.h"

namespace {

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

// ------------------------------------------------------------------ records

// Why the reading took no more records (the pipeline's reasons).
constexpr int VOLUME_ENDED = 1;
constexpr int SOURCE_ENDED = 2;
constexpr int SOURCE_TOO_LONG = 3;
// Records one member of the team builds at a time: enough to make a
// hand-over rare.
constexpr size_t PART_RECORDS = 16;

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

enum class Outcome : uint8_t {
    line,                // a FORWARD line to write
    passed_over,         // a bad address, and good ones only were asked for
    last_name_mismatch,  // the reading ends here
};

// The reading's records: the team builds their FORWARD lines, the main
// thread writes them, counts them and looks at the keyboard in order.
struct Reading {
    int16_t record_choice;
    int16_t case_choice;
    // What one member of the team builds with.
    struct Room {
        std::array<char, SOURCE_LINE_MAX> cleaned;
        NcoaOutputRecord ncoa;
        ForwardLine line;
        LastNameTexts compared;
    };
    struct Built {
        Outcome outcome;
        uint8_t answer;        // reading_answer_of the record
        uint32_t line_at;      // in the lines of its part
        uint32_t line_length;  // line feed included
    };
    std::vector<Room> rooms = std::vector<Room>(pass_members());
    // For each of the two batches in the pipeline: what was built for each
    // record, and the lines of each part, one after another, whoever built
    // them (their room stays from batch to batch).
    std::array<std::vector<Built>, 2> built{std::vector<Built>(PASS_BATCH_RECORDS),
                                            std::vector<Built>(PASS_BATCH_RECORDS)};
    std::array<std::vector<std::string>, 2> part_lines{std::vector<std::string>(PASS_BATCH_RECORDS / PART_RECORDS + 1),
                                                       std::vector<std::string>(PASS_BATCH_RECORDS / PART_RECORDS + 1)};
    bool write_failed = false;

    Reading(int16_t records, int16_t letter_case) : record_choice(records), case_choice(letter_case) {
        for (Room& room : rooms) room.line.room.reserve(2 * SOURCE_LINE_MAX);
    }

    // About the room each part's lines take, made on the main thread.
    void prepare(const PassBatch& batch) {
        const size_t parts = (batch.size() + PART_RECORDS - 1) / PART_RECORDS;
        for (size_t part = 0; part < parts; ++part) {
            size_t bytes = 0;
            const size_t last = std::min(batch.size(), (part + 1) * PART_RECORDS);
            for (size_t i = part * PART_RECORDS; i < last; ++i) bytes += batch.line(i, 1).size() + 16;
            part_lines[batch.slot()][part].reserve(bytes);
        }
    }

    void build_record(const PassBatch& batch, size_t i, Room& room, Built& record, std::string& lines) const {
        const size_t length = clean_source_line_into(room.cleaned.data(), batch.line(i, 1));
        load_ncoa_output_line(room.ncoa, batch.line(i, 0));
        record.answer = reading_answer_of(room.ncoa);
        const bool bad = is_bad_address(room.ncoa);
        if (record_choice == RECORDS_GOOD_ONLY && bad) {
            record.outcome = Outcome::passed_over;
            return;
        }
        const SourceLine line{room.cleaned.data(), length, line_encoding(room.cleaned.data(), length)};
        if (build_forward_line(line, room.ncoa, bad, receive_job, job, case_choice, room.line, room.compared) ==
            ForwardBuild::last_name_mismatch) {
            record.outcome = Outcome::last_name_mismatch;
            return;
        }
        record.outcome = Outcome::line;
        const std::string_view text = room.line.text();
        record.line_at = static_cast<uint32_t>(lines.size());
        record.line_length = static_cast<uint32_t>(text.size());
        lines.append(text);
    }

    void build(const PassBatch& batch, size_t part, size_t first, size_t last, unsigned member) {
        std::string& lines = part_lines[batch.slot()][part];
        lines.clear();
        for (size_t i = first; i < last; ++i) build_record(batch, i, rooms[member], built[batch.slot()][i], lines);
    }

    // False when the reading ends at record i.
    bool handle(const PassBatch& batch, size_t i) {
        const Built& record = built[batch.slot()][i];
        if (record.outcome == Outcome::last_name_mismatch) {
            // Built once more, here, for the texts the check compared.
            Built again{};
            std::string unused;
            build_record(batch, i, rooms[0], again, unused);
            compared = rooms[0].compared;
            report_mismatch(compared);
            summary.end = ReadingEnd::last_name_mismatch;
            std::snprintf(summary.source_text, sizeof summary.source_text, "%s", compared.source.data());
            std::snprintf(summary.ncoa_text, sizeof summary.ncoa_text, "%s", compared.ncoa.data());
            return false;
        }
        if (record.outcome == Outcome::line) {
            const std::string_view line(part_lines[batch.slot()][i / PART_RECORDS].data() + record.line_at,
                                        record.line_length);
            // Its values are cleaned of control bytes: the only line feed ends it.
            if (!write_line(forward_file, line.substr(0, line.size() - 1))) {
                write_failed = true;
                return false;
            }
            note_written_line(line.size());
        }
        note_handled_record(record.answer);
        show_progress_message("Records processed = ", records_processed);
        if (!key_ready()) return true;
        read_key();
        summary.end = ReadingEnd::key_pressed;
        return false;
    }
};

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

// The reading's files closed, the FORWARD file's last lines handed to the
// operating system (its close can fail too); the records it holds.
void close_reading_files(bool write_failed) {
    close_text_file(source_file);
    source_file = nullptr;
    close_text_file(ncoa_output_file);
    ncoa_output_file = nullptr;
    const bool closed = close_text_file(forward_file);
    forward_file = nullptr;
    if (write_failed || !closed) {
        report_write_error();
        summary.end = ReadingEnd::write_failed;
        records_processed = records_in_forward_file();
    }
    unconfirmed_lines.clear();
    pending_answers.clear();
}

void start_reading(int16_t record_choice, int16_t case_choice) {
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
}

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// The FORWARD file begins as its SOURCE does: with a byte-order mark, and
// with the line of field names, unchanged, so that its columns keep their
// names. The SOURCE file is then at its first record. False when the
// reading cannot begin (what went wrong was said).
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
    if (text_file_had_mark(source_file)) {
        write_failed = !write_text(forward_file, BYTE_ORDER_MARK);
        forward_bytes += sizeof BYTE_ORDER_MARK - 1;
    }
    if (receive_names_line && !write_failed) {
        std::string_view names = receive_names;
        if (!names.empty() && names.back() == '\n') names.remove_suffix(1);
        write_failed = !write_line(forward_file, names);
        forward_bytes += names.size() + static_cast<uint64_t>(LINE_END_BYTES);
    }
    return !write_failed;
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
    start_reading(record_choice, case_choice);
    bool write_failed = false;
    if (begin_forward_file(write_failed)) {
        const ProgressScope progress;
        Reading reading{record_choice, case_choice};
        PassSteps steps;
        steps.lines_per_record = 2;
        steps.records_per_part = PART_RECORDS;
        steps.take = take_reading_record;
        steps.prepare = [&reading](const PassBatch& batch) { reading.prepare(batch); };
        steps.build = [&reading](const PassBatch& batch, size_t part, size_t first, size_t last, unsigned member) {
            reading.build(batch, part, first, last, member);
        };
        steps.handle = [&reading](const PassBatch& batch, size_t i) { return reading.handle(batch, i); };
        // A volume's end is met once the records before it are handled; the
        // reading goes on from the next volume.
        while (records_processed < receive_job.record_count &&
               reading_goes_on(run_pass_pipeline(steps, receive_job.record_count - records_processed))) {
        }
        write_failed = reading.write_failed;
    }
    close_reading_files(write_failed);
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
