#include "send/write_pass.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "job/job_files.h"
#include "job/job_record.h"
#include "job/ncoa_output_record.h"
#include "job/pass_pipeline.h"
#include "job/pass_progress.h"
#include "job/record_walk.h"
#include "job/source_records.h"
#include "platform/files/files.h"
#include "send/diskettes.h"
#include "send/input_record.h"
#include "send/layout_file.h"
#include "send/simulate.h"
#include "text/letters.h"
#include "text/source_line.h"

namespace {

// The first records of every pass also go to the record sample file.
constexpr int32_t SAMPLE_RECORDS = 20;
constexpr size_t PATH_SIZE = 82;
// Records one member of the team builds at a time, and the bytes of built
// records a batch holds at most.
constexpr size_t PART_RECORDS = 32;
constexpr size_t BUILT_BYTES = 256 * 1024;

// ------------------------------------------------------------- pass state

// The files and the room of one pass; what they hold so far stays on disk
// however the pass ends.
struct PassFiles {
    PassOutput output;
    TextFile* sample_file = nullptr;
    // Whether an output file of this pass was accepted.
    bool output_begun = false;
    char output_drive = 0;

    // An abandoned pass leaves the job's files as they were: a new file
    // written beside its place is given up, the earlier one stays. Only a
    // diskette, written in place, is left holding a cut file, which the
    // user is told.
    PassOutcome end_with(PassOutcome outcome, PassReport& report) {
        // A signal asked for the end: the files stay for the program's way out.
        if (report.program_ending()) return PassOutcome::program_ending;
        const int32_t diskette = output.output_diskette;
        if (give_up_output_file(output) && is_diskette_drive(output_drive)) {
            report.tell(Notice{NoticeKind::diskette_cut, diskette});
        }
        discard_text_file(sample_file);
        sample_file = nullptr;
        return outcome;
    }

    // Room on the diskette or drive for one more record, a new diskette
    // begun when there is none; the pass's outcome when it cannot go on.
    std::optional<PassOutcome> make_room(SendJob& send, PassReport& report, uint64_t bytes_per_record) {
        if (output.free_bytes >= bytes_per_record) return std::nullopt;
        switch (begin_diskette(output, send, report)) {
            case DisketteOutcome::ready:
                output_begun = true;
                output_drive = send.target_drive;
                return std::nullopt;
            case DisketteOutcome::cannot_create:
                report.tell(open_failure_notice(
                    output.simulate_output ? NoticeKind::simulated_not_opened : NoticeKind::input_not_opened,
                    output.output_path));
                return PassOutcome::cannot_create;
            case DisketteOutcome::program_ending:
                return PassOutcome::program_ending;
            case DisketteOutcome::skipped:
            case DisketteOutcome::no_room:
                break;
        }
        return PassOutcome::abandoned;
    }

    // The record sample file, replaced only whole and only once an output
    // file was accepted. A SOURCE file named like one of the job's own files
    // is never written over: the layout file is checked now, before any
    // record is written.
    bool open_sample_file(const SendJob& send, PassReport& report) {
        char refused[PATH_SIZE];
        if (job_output_file_at(send, send.send_source_path, refused, sizeof refused)) {
            tell_file(report, NoticeKind::file_not_opened, refused);
            return false;
        }
        send_job_file_path(send, refused, sizeof refused, SAMPLE_EXTENSION);
        sample_file = open_text_file(refused, FileMode::replace);
        if (sample_file != nullptr) return true;
        report.tell(open_failure_notice(NoticeKind::file_not_opened, refused));
        return false;
    }
};

// The pass's records: the team cleans, splits and builds them, the main
// thread writes them one by one in order, with the diskettes, the sample
// file and the keyboard as it would alone.
struct WritePass {
    struct Record {
        int16_t field_count;
        bool held_nul;  // changed since the analysis into what no text list holds
    };
    // The NCOA INPUT records of the part, record_room bytes each.
    using Part = std::vector<char>;
    struct Room {
        std::array<char, SOURCE_LINE_MAX> line;
        std::array<char, WALK_ROOM> forms;  // the values made for the service, where not the line's own
        FieldValues values;
    };
    using Stop = SourceStop;

    SendJob& send;
    PassReport& report;
    PassFiles& files;
    // The same for every record of the pass.
    RecordPlan plan = plan_input_record(send.record);
    uint64_t bytes_per_record = record_bytes(files.output);
    size_t record_length = plan.length;
    size_t record_room = record_length + 1;
    size_t batch_records = std::clamp<size_t>(BUILT_BYTES / record_room, 16, PASS_BATCH_RECORDS);
    // The record needs the fields up to the last one a role takes, no more.
    int last_field = 0;
    SentFields sent = sent_fields_of(send.record);
    SourceRecords source_records = send_source_records(send);
    // Where a simulated record is made from its NCOA INPUT record.
    std::vector<char> record_buffer = std::vector<char>(NCOA_OUTPUT_RECORD_LENGTH + 1);
    // Written by the main thread for every record: apart from what the team reads.
    alignas(64) int32_t k = 1;  // the number of the next record written
    bool stopped = false;
    std::optional<PassOutcome> failed;

    WritePass(SendJob& job, PassReport& reported, PassFiles& pass_files)
        : send(job), report(reported), files(pass_files) {
        for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) {
            last_field = std::max<int>(last_field, send.record.field_number[static_cast<size_t>(role)]);
        }
        last_field = std::min<int>({last_field, send.record.source_field_count, MAX_SOURCE_FIELDS});
    }

    PassShape shape() const {
        PassShape shape;
        shape.records_per_part = PART_RECORDS;
        shape.batch_records = batch_records;
        return shape;
    }

    std::optional<SourceStop> take(std::string_view* lines) { return source_records.take(lines[0]); }

    void build(const PassPart<Record, Part>& part, Room& room) const {
        Part& built = part.out();
        built.resize((part.last() - part.first()) * record_room);
        for (size_t i = part.first(); i < part.last(); ++i) {
            Record& record = part.record(i);
            const size_t length = clean_source_line_into(room.line.data(), part.line(i), &record.held_nul);
            const LineEncoding encoding = line_encoding(room.line.data(), length);
            record.field_count = walk_record_fields(room.line.data(), length, encoding, room.forms.data(), last_field,
                                                    sent, [&room](int field, const char* text, size_t field_length) {
                                                        room.values[static_cast<size_t>(field)] = FieldValue{text, field_length};
                                                    });
            build_input_record(plan, room.values, built.data() + (i - part.first()) * record_room);
        }
    }

    bool fail(PassOutcome outcome) {
        failed = outcome;
        return false;
    }

    bool write_failed(const char* path) {
        tell_file(report, NoticeKind::write_error, path);
        return fail(PassOutcome::abandoned);
    }

    // False when the pass ends at record i: it failed, or a key stopped it
    // after the record (which completes the pass early).
    bool handle(const PassBatch<Record, Part>& batch, size_t i) {
        if (const std::optional<PassOutcome> refused = files.make_room(send, report, bytes_per_record)) {
            return fail(*refused);
        }
        // Changed since its analysis into what no text list holds.
        if (batch.record(i).held_nul) {
            report.tell(source_notice(send, NoticeKind::source_nul, source_records.line_of(k)));
            return fail(PassOutcome::abandoned);
        }
        PassOutput& output = files.output;
        std::string_view record(batch.part_of(i).data() + (i - batch.part_first(i)) * record_room, record_length);
        if (k <= SAMPLE_RECORDS && !write_line(files.sample_file, record)) {
            char sample[PATH_SIZE];
            send_job_file_path(send, sample, sizeof sample, SAMPLE_EXTENSION);
            return write_failed(sample);
        }
        if (output.simulate_output) {
            // Made here rather than by the team: its answers are one of a few
            // templates, cheaper to copy than 470 bytes a record taken from
            // another processor's cache. Only the echo's columns of the NCOA
            // INPUT record are kept.
            const size_t echoed = std::min(record_length, static_cast<size_t>(NCOA_INPUT_ECHO_WIDTH));
            std::memcpy(record_buffer.data(), record.data(), echoed);
            record = std::string_view(record_buffer.data(),
                                      fill_simulated_record(record_buffer.data(), echoed, send.simulation));
        }
        if (record.size() != static_cast<size_t>(output.pass_record_length)) {
            tell(report, NoticeKind::record_length_error);
            return fail(PassOutcome::abandoned);
        }
        // The record is cleaned text: it holds no line feed.
        if (!write_line(output.output_file, record)) return write_failed(output.output_path);
        count_pass_record();
        output.free_bytes -= bytes_per_record;
        report.progress(k);
        send.record.record_field_count = batch.record(i).field_count;
        ++k;
        const StopAnswer answer = report.stop_asked();
        stopped = answer == StopAnswer::user_stopped;
        return answer == StopAnswer::go_on;
    }
};

// The files of a pass that reached its end put in their places, in an order
// that never leaves a layout file of another pass beside them: both on the
// disk itself first, the old layout file removed, the NCOA INPUT file and
// the record sample renamed, then the new layout file written.
PassOutcome finish_pass(SendJob& send, PassReport& report, PassFiles& files, int32_t written) {
    char sample[PATH_SIZE];
    send_job_file_path(send, sample, sizeof sample, SAMPLE_EXTENSION);
    char layout[PATH_SIZE];
    send_job_file_path(send, layout, sizeof layout, LAYOUT_EXTENSION);
    if (!settle_text_file(files.output.output_file)) {
        tell_file(report, NoticeKind::write_error, files.output.output_path);
        return files.end_with(PassOutcome::abandoned, report);
    }
    if (!settle_text_file(files.sample_file)) {
        tell_file(report, NoticeKind::write_error, sample);
        return files.end_with(PassOutcome::abandoned, report);
    }
    if (!remove_text_file(layout)) {
        tell_file(report, NoticeKind::write_error, layout);
        return files.end_with(PassOutcome::abandoned, report);
    }
    const bool output_closed = close_output_file(files.output);
    const bool sample_closed = output_closed && close_text_file(files.sample_file);
    files.sample_file = output_closed ? nullptr : files.sample_file;
    if (!output_closed || !sample_closed) {
        tell_file(report, NoticeKind::write_error, output_closed ? sample : files.output.output_path);
        return files.end_with(PassOutcome::abandoned, report);
    }
    const int32_t analysed_count = send.record.record_count;
    send.record.record_count = written;
    if (!write_layout_file(send, report)) {
        // Without its layout file the pass counts as abandoned: the job keeps its count.
        send.record.record_count = analysed_count;
        return PassOutcome::abandoned;
    }
    // Its files are whole on disk: a signal at the last message says so.
    finish_pass_output();
    report.tell(Notice{NoticeKind::records_written, written});
    return PassOutcome::completed;
}

PassOutcome run_write_pass(SendJob& send, PassReport& report, PassFiles& files, PassStage stage) {
    if (!rewind_to_first_record(send.source_file, send.source_names_line)) {
        tell_file(report, NoticeKind::source_not_rewound, send.send_source_path);
        return files.end_with(PassOutcome::abandoned, report);
    }
    if (!files.open_sample_file(send, report)) return files.end_with(PassOutcome::abandoned, report);
    files.output.free_bytes = 0;
    send.diskettes_written = 0;
    const PassScope scope(report, stage, send.record.record_count);
    WritePass pass(send, report, files);
    TextFile* source = send.source_file;
    const PassEnd<SourceStop> end = run_pass(pass, send.record.record_count);
    if (pass.failed || report.program_ending()) return files.end_with(pass.failed.value_or(PassOutcome::abandoned), report);
    if (!pass.stopped && end.reason) {
        // What ended the data stands where record k would: the room for it
        // is made first, as for any record.
        if (const std::optional<PassOutcome> refused = files.make_room(send, report, pass.bytes_per_record)) {
            return files.end_with(*refused, report);
        }
        if (const std::optional<Notice> notice = source_take_notice(send, pass.source_records, *end.reason)) {
            report.tell(*notice);
            return files.end_with(PassOutcome::abandoned, report);
        }
        // Shorter since its analysis: the job is not what was measured.
        if (!text_file_error(source) && pass.k - 1 < send.record.record_count) {
            Notice notice = source_notice(send, NoticeKind::source_ended_early, pass.k - 1);
            notice.count = send.record.record_count;
            report.tell(notice);
            return files.end_with(PassOutcome::abandoned, report);
        }
    }
    // A read error must not pass for the end of the data.
    if (text_file_error(source)) {
        tell_file(report, NoticeKind::source_read_error, send.send_source_path);
        return files.end_with(PassOutcome::abandoned, report);
    }
    return finish_pass(send, report, files, pass.k - 1);
}

}  // namespace

PassOutcome write_pass(SendJob& send, WritePassKind kind, PassReport& report) {
    if (!send.analysis_done) return PassOutcome::abandoned;
    PassFiles files;
    files.output.simulate_output = kind == WritePassKind::simulated;
    files.output.pass_record_length = files.output.simulate_output ? NCOA_OUTPUT_RECORD_LENGTH : send.record.record_length;
    const PassOutcome outcome =
        run_write_pass(send, report, files, files.output.simulate_output ? PassStage::simulated : PassStage::ncoa_input);
    // Ended by a signal, even at its last message, the pass is told of in
    // the line the program leaves with.
    if (report.program_ending()) return PassOutcome::program_ending;
    end_pass_output();
    return outcome;
}
