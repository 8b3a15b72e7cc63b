#include "receive/reading_pass.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "job/byte_counts.h"
#include "job/job_files.h"
#include "job/job_record.h"
#include "job/pass_pipeline.h"
#include "job/pass_progress.h"
#include "job/source_records.h"
#include "platform/files/files.h"
#include "platform/process/shutdown.h"
#include "receive/forward_sink.h"
#include "receive/moves_sink.h"
#include "receive/reading_files.h"
#include "receive/reading_records.h"
#include "receive/reading_rules.h"
#include "receive/reading_summary.h"
#include "text/source_line.h"

namespace {

// Why the reading took no more records.
enum class ReadingStop : uint8_t {
    volume_ended,
    // The volume's last line has no line end and is shorter than the lines
    // before it (or, alone, than a record): the file was cut inside it.
    volume_cut,
    source_ended,
    source_too_long,  // a SOURCE record longer than a line may be
    source_quote_open,
    source_fields_differ,
};

ReadingStop reading_stop_of(SourceStop stop) {
    switch (stop) {
        case SourceStop::line_too_long:
            return ReadingStop::source_too_long;
        case SourceStop::quote_open:
            return ReadingStop::source_quote_open;
        case SourceStop::fields_differ:
            return ReadingStop::source_fields_differ;
        case SourceStop::data_ended:
        case SourceStop::not_a_record:  // not met: the reading takes every line
            break;
    }
    return ReadingStop::source_ended;
}

// One reading while it runs: its job, its report and its sinks.
struct ReadingRun {
    ReadingJob& job;
    PassReport& report;
    std::span<ReadingSink* const> sinks;
    ReadingSummary& summary = job.summary;
    // A sink's write failed: nothing of this reading is kept.
    bool write_failed = false;
    // The SOURCE file's records from the first, once the FORWARD file is
    // begun, and the names line's field count (0 without one).
    std::optional<SourceRecords> source_records = std::nullopt;
    int32_t names_fields = 0;

    Answer tell(NoticeKind kind, const char* path = nullptr, long number = 0) {
        Notice notice{kind, number};
        if (path != nullptr) notice.path = path;
        return report.tell(notice);
    }
};

// ---------------------------------------------------------------- messages

void report_mismatch(ReadingRun& reading, const LastNameTexts& texts) {
    reading.tell(NoticeKind::last_name_mismatch);
    Notice notice{NoticeKind::mismatch_texts, reading.job.records_processed};
    notice.text = texts.source.data();
    notice.other = texts.ncoa.data();
    reading.report.tell(notice);
}

// ----------------------------------------------------------------- summary


void start_summary(ReadingRun& reading) {
    const ReadingJob& job = reading.job;
    ReadingSummary& summary = reading.summary;
    start_reading_summary(summary, std::time(nullptr));
    summary.source_path = summary_path_of(job.receive_source_path);
    char layout_path[80];
    job_file_path(layout_path, sizeof layout_path, job.receive_source_parts, LAYOUT_EXTENSION);
    summary.layout_path = summary_path_of(layout_path);
    summary.forward_path = summary_path_of(job.forward_path);
    // The first file was opened by the screen, whatever its extension.
    summary.first_volume = summary_path_of(job.output_path);
    summary.last_volume = summary.first_volume;
    summary.volumes = 1;
    summary.record_choice = job.record_choice;
    summary.case_choice = job.case_choice;
    summary.layout_records = job.layout.record_count;
    summary.end = ReadingEnd::all_records;
}

// Beside the SOURCE file (the caller sees to it that path is no file of the
// job, one the reading holds, or the FORWARD file); false when it cannot be
// written.
bool write_summary_file(ReadingRun& reading, char* path, size_t path_size) {
    ReadingSummary& summary = reading.summary;
    ReadingJob& job = reading.job;
    summary.ended = std::time(nullptr);
    summary.handled = job.records_processed;
    job_file_path(path, path_size, job.receive_source_parts, SUMMARY_EXTENSION);
    job.summary_path = path;
    return write_reading_summary(summary, path);
}

// ------------------------------------------------------------------ records

// Whether a volume's last line, without a line end, was cut: shorter than
// the lines before it in the volume, or, alone, than a record. (A file can
// lose its trailing blanks, every line alike.)
bool volume_cut_at(const ReadingJob& job, std::string_view line) {
    if (line.back() == '\n') return false;
    const size_t whole = job.volume_longest_line > 0 ? job.volume_longest_line
                                                     : static_cast<size_t>(NCOA_OUTPUT_RECORD_LENGTH);
    return line.size() < whole;
}

// The next NCOA OUTPUT line and the SOURCE record it answers; the end of the
// volume is met first.
std::optional<ReadingStop> take_reading_record(ReadingRun& reading, std::string_view* lines) {
    ReadingJob& job = reading.job;
    lines[0] = read_text_line_view(job.ncoa_output_file, NCOA_LINE_LIMIT);
    if (lines[0].empty()) return ReadingStop::volume_ended;
    if (volume_cut_at(job, lines[0])) return ReadingStop::volume_cut;
    const size_t length = lines[0].size() - (lines[0].back() == '\n' ? 1 : 0);
    if (length > job.volume_longest_line) job.volume_longest_line = length;
    if (const std::optional<SourceStop> stop = reading.source_records->take(lines[1])) return reading_stop_of(*stop);
    return std::nullopt;
}

// One record in order on the main thread; false when the reading ends at it.
bool handle_record(ReadingRun& reading, ReadingRecords& records,
                   const PassBatch<ReadingRecords::Record, ReadingRecords::Part>& batch, size_t i) {
    ReadingJob& job = reading.job;
    ReadingSummary& summary = reading.summary;
    const BuiltRecord& record = batch.record(i);
    if (record.outcome == RecordOutcome::source_nul) {
        summary.end = ReadingEnd::source_nul;
        summary.end_line = reading.source_records->line_of(job.records_processed + 1);
        reading.tell(NoticeKind::source_nul, job.receive_source_path, summary.end_line);
        return false;
    }
    if (record.outcome == RecordOutcome::last_name_mismatch) {
        const LastNameTexts compared = records.mismatch_texts(batch, i);
        summary.end = ReadingEnd::last_name_mismatch;
        summary.end_line = reading.source_records->line_of(job.records_processed + 1);
        std::snprintf(summary.source_text, sizeof summary.source_text, "%s", compared.source.data());
        std::snprintf(summary.ncoa_text, sizeof summary.ncoa_text, "%s", compared.ncoa.data());
        report_mismatch(reading, compared);
        return false;
    }
    const long source_line = reading.source_records->line_of(job.records_processed + 1);
    for (size_t k = 0; k < reading.sinks.size(); ++k) {
        const std::string_view text = ReadingRecords::text(batch, i, k);
        if (!text.empty() && !reading.sinks[k]->write(text, source_line)) {
            reading.write_failed = true;
            return false;
        }
    }
    ++job.records_processed;
    count_reading_answer(summary, record.answer, 1, record.move_type, record.move_month);
    reading.report.progress(job.records_processed);
    const StopAnswer answer = reading.report.stop_asked();
    if (answer == StopAnswer::user_stopped) summary.end = ReadingEnd::key_pressed;
    return answer == StopAnswer::go_on;
}

// A SOURCE record the reading cannot take: the user is told, the summary
// names its line.
void refuse_source_record(ReadingRun& reading, ReadingStop reason) {
    ReadingJob& job = reading.job;
    ReadingSummary& summary = reading.summary;
    const SourceRecords& records = *reading.source_records;
    summary.end_line = static_cast<int32_t>(records.failed_line());
    Notice notice{NoticeKind::source_record_too_long, records.failed_line()};
    notice.path = job.receive_source_path;
    summary.end = ReadingEnd::source_too_long;
    if (reason == ReadingStop::source_quote_open) {
        notice.kind = NoticeKind::source_quote_open;
        summary.end = ReadingEnd::source_quote_open;
    } else if (reason == ReadingStop::source_fields_differ) {
        notice.kind = NoticeKind::source_fields_differ;
        notice.count = records.failed_fields();
        notice.other = std::to_string(reading.names_fields);
        summary.end = ReadingEnd::source_fields_differ;
        summary.end_fields = records.failed_fields();
        summary.names_fields = reading.names_fields;
    }
    reading.report.tell(notice);
}

// After the records before it: why the records stopped. True when the
// next volume is open and the reading goes on.
bool reading_goes_on(ReadingRun& reading, const PassEnd<ReadingStop>& run) {
    ReadingJob& job = reading.job;
    ReadingSummary& summary = reading.summary;
    if (!run.reason) return false;
    switch (*run.reason) {
        case ReadingStop::volume_ended:
            if (text_file_error(job.ncoa_output_file)) {
                reading.tell(NoticeKind::ncoa_read_error, job.output_path);
                summary.end = ReadingEnd::ncoa_read_failed;
                return false;
            }
            return open_next_volume(job, reading.report);
        case ReadingStop::source_ended:
            summary.end = ReadingEnd::source_ended;
            if (text_file_error(job.source_file)) {
                reading.tell(NoticeKind::source_read_error, job.receive_source_path);
                summary.end = ReadingEnd::source_read_failed;
            }
            return false;
        case ReadingStop::volume_cut: {
            summary.end = ReadingEnd::volume_cut;
            summary.end_path = summary_path_of(job.output_path);
            reading.tell(NoticeKind::ncoa_cut, job.output_path, static_cast<long>(job.records_processed) + 1);
            return false;
        }
        case ReadingStop::source_too_long:
        case ReadingStop::source_quote_open:
        case ReadingStop::source_fields_differ:
            // Cut or run together, its fields would be lost or misplaced in
            // the FORWARD file.
            refuse_source_record(reading, *run.reason);
            return false;
    }
    return false;
}

// The reading as a pass: it takes an NCOA OUTPUT line with the SOURCE record
// it answers, the team builds the pair, the reading handles it in order.
struct ReadingPass {
    using Record = ReadingRecords::Record;
    using Part = ReadingRecords::Part;
    using Room = ReadingRecords::Room;
    using Stop = ReadingStop;

    ReadingRun& reading;
    ReadingRecords& records;

    PassShape shape() const {
        PassShape shape;
        shape.lines_per_record = 2;
        shape.records_per_part = READING_PART_RECORDS;
        return shape;
    }
    std::optional<ReadingStop> take(std::string_view* lines) { return take_reading_record(reading, lines); }
    void build(const PassPart<Record, Part>& part, Room& room) const { records.build(part, room); }
    bool handle(const PassBatch<Record, Part>& batch, size_t i) { return handle_record(reading, records, batch, i); }
};

// Every record of the layout file through the pipeline, volume after volume.
void read_records(ReadingRun& reading) {
    ReadingJob& job = reading.job;
    const PassScope scope(reading.report, PassStage::reading, job.layout.record_count);
    ReadingRecords records{reading.sinks};
    ReadingPass pass{reading, records};
    // A volume's end is met once the records before it are handled; the
    // reading goes on from the next volume.
    while (job.records_processed < job.layout.record_count &&
           reading_goes_on(reading, run_pass(pass, job.layout.record_count - job.records_processed))) {
    }
}

// ---------------------------------------------------------- start and end

// The SOURCE file at its first record (past its line of names, which the
// screen read before it rewound the file), and every sink begun. False when
// the reading cannot go on.
bool begin_outputs(ReadingRun& reading) {
    ReadingJob& job = reading.job;
    if (job.receive_names_line) {
        char line[SOURCE_LINE_MAX];
        if (read_source_line(job.source_file, line) == SourceRead::end) {
            reading.tell(NoticeKind::source_read_error, job.receive_source_path);
            reading.summary.end = ReadingEnd::source_read_failed;
            return false;
        }
    }
    // The records after it, over several lines where a quote goes on.
    std::array<char, SOURCE_LINE_MAX> names{};
    clean_source_line_into(names.data(), job.receive_names);
    reading.names_fields = job.receive_names_line ? fields_with_empty_last(names.data()) : 0;
    reading.source_records.emplace(job.source_file, job.receive_names_line ? 2 : 1, job.receive_names_line,
                                   reading.names_fields);
    reading.source_records->take_every_line();
    for (size_t k = 0; k < reading.sinks.size() && !reading.write_failed; ++k) {
        reading.write_failed = !reading.sinks[k]->begin(static_cast<int>(k));
    }
    return !reading.write_failed;
}

void start_reading(ReadingRun& reading) {
    ReadingJob& job = reading.job;
    job.summary_written = false;
    job.summary_path.clear();
    job.volume_number = 1;
    reading.report.count(ReportedCount::volume, job.volume_number, is_diskette_drive(job.drive_letter));
    job.records_processed = 0;
    start_summary(reading);
}

// The sinks on the disk itself, then the old summary gone, then the sinks
// put in place: a reading cut off anywhere never leaves a summary of another
// reading beside its outputs. After a failed write, or a sink that could not
// be settled, every sink is given up and the earlier files stay. Whether
// each was put in place into in_place; whether every one was.
bool put_outputs_in_place(ReadingRun& reading, bool summary_allowed, const char* summary_path,
                          std::array<bool, MAX_READING_SINKS>& in_place) {
    bool failed = reading.write_failed;
    for (ReadingSink* sink : reading.sinks) failed = failed || !sink->settle();
    if (!failed && summary_allowed) remove_text_file(summary_path);
    for (size_t k = 0; k < reading.sinks.size(); ++k) {
        if (failed) {
            reading.sinks[k]->give_up();
        } else {
            in_place[k] = reading.sinks[k]->put_in_place();
            if (!in_place[k]) {
                failed = true;
                keep_earlier_output(static_cast<int>(k));
            }
        }
    }
    return !failed;
}

// The reading's files closed, its outputs put in place, or, after a failed
// write, the earlier ones kept; the summary written. cut_short: a signal
// ends the reading, which the program's last line says. Nothing here waits
// for the user, so that a signal's way out takes it too. The summary file's
// path into summary_path; false when it could not be written.
bool end_reading(ReadingRun& reading, bool cut_short, char* summary_path, size_t path_size) {
    ReadingJob& job = reading.job;
    ReadingSummary& summary = reading.summary;
    close_text_file(job.source_file);
    job.source_file = nullptr;
    close_text_file(job.ncoa_output_file);
    job.ncoa_output_file = nullptr;
    job_file_path(summary_path, path_size, job.receive_source_parts, SUMMARY_EXTENSION);
    bool summary_allowed = !reading_needs_file(job, summary_path);
    for (const ReadingSink* sink : reading.sinks) summary_allowed = summary_allowed && !sink->writes(summary_path);
    std::array<bool, MAX_READING_SINKS> in_place{};
    // A volume another run was writing: the answer is not whole yet, and
    // the reading leaves its outputs and the summary as they were.
    if (summary.end == ReadingEnd::volume_busy) {
        for (size_t k = 0; k < reading.sinks.size(); ++k) {
            reading.sinks[k]->give_up();
            reading.sinks[k]->summarize(summary, false, job.records_processed);
        }
        return false;
    }
    const bool whole = put_outputs_in_place(reading, summary_allowed, summary_path, in_place);
    for (size_t k = 0; k < reading.sinks.size(); ++k) reading.sinks[k]->summarize(summary, in_place[k], job.records_processed);
    if (!whole) {
        if (summary.end != ReadingEnd::stopped_by_signal) summary.end = ReadingEnd::write_failed;
    } else if (!cut_short) {
        finish_pass_output();
    }
    return summary_allowed && write_summary_file(reading, summary_path, path_size);
}

// What the user is told once the reading is over.
void tell_the_end(ReadingRun& reading, const char* summary_path, bool summary_written) {
    const ReadingJob& job = reading.job;
    const bool busy = reading.summary.end == ReadingEnd::volume_busy;
    for (const ReadingSink* sink : reading.sinks) sink->tell_end(reading.report, reading.summary, busy);
    reading.report.tell(Notice{NoticeKind::records_processed, job.records_processed});
    if (!summary_written && !busy) reading.tell(NoticeKind::summary_not_written, summary_path);
}

}  // namespace

bool open_first_volume(ReadingJob& reading, PassReport& report) {
    close_text_file(reading.ncoa_output_file);
    reading.ncoa_output_file = nullptr;
    return open_output_volume(reading, report);
}

bool open_next_volume(ReadingJob& job, PassReport& report) {
    close_text_file(job.ncoa_output_file);
    job.ncoa_output_file = nullptr;
    ++job.volume_number;
    report.count(ReportedCount::volume, job.volume_number, false);
    const bool diskette = is_diskette_drive(job.drive_letter);
    for (;;) {
        if (diskette) {
            const Answer answer = report.ask(Notice{NoticeKind::insert_disk, job.volume_number});
            // A signal while it waited: the reading's end says so.
            if (answer == Answer::end) return false;
            if (answer == Answer::leave) {
                job.summary.end = ReadingEnd::escape_at_prompt;
                job.summary.end_volume = job.volume_number;
                return false;
            }
            report.count(ReportedCount::volume, job.volume_number, true);
        }
        char numbered[OUTPUT_PATH_SIZE];
        numbered_output_path(job, numbered, sizeof numbered, job.volume_number);
        std::snprintf(job.output_path, sizeof job.output_path, "%s", numbered);
        if (open_output_volume(job, report)) {
            report.note(Notice{NoticeKind::working});
            ++job.summary.volumes;
            job.summary.last_volume = summary_path_of(job.output_path);
            return true;
        }
        if (!diskette) {
            job.summary.end = last_open_failure() == OpenFailure::busy ? ReadingEnd::volume_busy
                                                                       : ReadingEnd::volume_not_opened;
            job.summary.end_volume = job.volume_number;
            job.summary.end_path = summary_path_of(job.output_path);
            return false;
        }
    }
}

int32_t receive_records(ReadingJob& job, PassReport& report, std::span<ReadingSink* const> sinks) {
    ReadingRun reading{job, report, sinks};
    start_reading(reading);
    char summary_path[SUMMARY_PATH_SIZE];
    if (begin_outputs(reading)) read_records(reading);
    if (report.program_ending()) {
        // A signal ends the reading here: what it wrote is put in place and
        // the summary says why, before the program leaves.
        reading.summary.end = ReadingEnd::stopped_by_signal;
        std::snprintf(reading.summary.signal_name, sizeof reading.summary.signal_name, "%s", shutdown_signal_name());
        job.summary_written = end_reading(reading, true, summary_path, sizeof summary_path);
        return job.records_processed;
    }
    const bool summary_written = end_reading(reading, false, summary_path, sizeof summary_path);
    job.summary_written = summary_written;
    tell_the_end(reading, summary_path, summary_written);
    // A signal at the last messages: the line the program leaves with
    // tells of the outputs put in place.
    if (!report.program_ending()) end_pass_output();
    return job.records_processed;
}

bool read_ncoa_output(ReadingJob& reading, PassReport& report) {
    ForwardSink forward(reading);
    MovesSink moves(reading);
    ReadingSink* const sinks[] = {&forward, &moves};
    // Checked against every file the reading needs, now that they are known.
    for (size_t k = 0; k < std::size(sinks); ++k) {
        if (sinks[k]->open(report)) continue;
        for (size_t opened = 0; opened < k; ++opened) sinks[opened]->close();
        return false;
    }
    receive_records(reading, report, sinks);
    return true;
}
