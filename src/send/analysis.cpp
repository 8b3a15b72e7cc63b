#include "send/analysis.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "job/byte_counts.h"
#include "job/job_files.h"
#include "job/job_record.h"
#include "job/pass_pipeline.h"
#include "job/record_walk.h"
#include "job/service_values.h"
#include "job/source_records.h"
#include "platform/files/files.h"
#include "text/letters.h"
#include "text/source_line.h"

namespace {

// Records measured a part at a time by one member of the team.
constexpr size_t MEASURE_PART = 64;

using FieldWidths = std::array<int16_t, MAX_SOURCE_FIELDS + 1>;

// Where one member of the team measures a line: the line cleaned, and the
// values the walk makes.
struct MeasureRoom {
    std::array<char, SOURCE_LINE_MAX> line;
    std::array<char, WALK_ROOM> forms;
};

// What the analysis looks at in each record: the fields it sends its own
// way, and those the check after it looks at (0 for a role not used).
struct MeasuredFields {
    int count;
    SentFields sent;
    int delivery;
    int city;
};

// A record's verdict: what the check counts of it, and whether it held a
// NUL byte.
constexpr uint8_t MEASURED_NUL = 0x80;

uint8_t check_of(bool delivery, bool city, std::string_view state, std::string_view zip, const MeasuredFields& f) {
    uint8_t check = 0;
    if (!delivery) check |= 1U << static_cast<unsigned>(SourceCheck::no_delivery);
    if (zip.empty() && (!city || state.empty())) check |= 1U << static_cast<unsigned>(SourceCheck::no_place);
    if (f.sent.zip > 0 && !zip.empty() && !is_zip_value(zip)) check |= 1U << static_cast<unsigned>(SourceCheck::bad_zip);
    if (f.sent.state > 0 && !state.empty() && !is_state_code(state)) {
        check |= 1U << static_cast<unsigned>(SourceCheck::bad_state);
    }
    return check;
}

// Widens widths to the fields 1 to count of a SOURCE line as read, as they go
// to the service (walk_record_fields). The record's verdict.
uint8_t measure_line(std::string_view read_line, MeasureRoom& room, const MeasuredFields& f, FieldWidths& widths) {
    char* line = room.line.data();
    bool held_nul = false;
    const size_t length = clean_source_line_into(line, read_line, &held_nul);
    const LineEncoding encoding = line_encoding(line, length);
    bool delivery = false;
    bool city = false;
    std::string_view state;
    std::string_view zip;
    walk_record_fields(line, length, encoding, room.forms.data(), f.count, f.sent,
                       [&](int i, const char* text, size_t field_length) {
        const auto width = static_cast<int16_t>(field_length);
        int16_t& widest = widths[static_cast<size_t>(i)];
        if (width > widest) widest = width;
        if (i == f.delivery) delivery = field_length > 0;
        if (i == f.city) city = field_length > 0;
        if (i == f.sent.state) state = std::string_view(text, field_length);
        if (i == f.sent.zip) zip = std::string_view(text, field_length);
    });
    return static_cast<uint8_t>(check_of(delivery, city, state, zip, f) | (held_nul ? MEASURED_NUL : 0));
}

MeasuredFields measured_fields(const JobRecord& job) {
    const auto field = [&job](int32_t role) { return job.field_number[static_cast<size_t>(role)]; };
    return MeasuredFields{job.source_field_count, sent_fields_of(job), field(ROLE_DELIVERY), field(ROLE_CITY)};
}

// The analysis as a pass: the team measures each record's fields, a part's
// widths together, and the main thread counts the records in order and
// joins each part's widths to the job's.
struct Analysis {
    using Record = uint8_t;  // the record's verdict
    using Part = FieldWidths;
    using Room = MeasureRoom;
    using Stop = SourceStop;

    SendJob& send;
    JobRecord& job;
    PassReport& report;
    SourceRecords& records;
    MeasuredFields fields = measured_fields(job);
    // The main thread's own, for the widths of a part cut short.
    MeasureRoom main_room{};
    // The line that ends the data: empty, or beginning with a control character.
    bool empty_line = false;
    bool nul_met = false;
    std::array<SourceCheckCount, SOURCE_CHECKS> checks{};
    // Written by the main thread for every record: apart from what the team reads.
    alignas(64) int32_t k = 1;  // the number of the record being handled

    PassShape shape() const {
        PassShape shape;
        shape.records_per_part = MEASURE_PART;
        return shape;
    }

    std::optional<SourceStop> take(std::string_view* lines) {
        const std::optional<SourceStop> taken = records.take(lines[0]);
        if (taken == SourceStop::not_a_record) empty_line = lines[0].empty() || lines[0].front() == '\n';
        return taken;
    }

    void build(const PassPart<Record, Part>& part, Room& room) const {
        FieldWidths& widths = part.out();
        widths.fill(0);
        for (size_t i = part.first(); i < part.last(); ++i) part.record(i) = measure_line(part.line(i), room, fields, widths);
    }

    void count_checks(uint8_t found) {
        for (size_t c = 0; c < SOURCE_CHECKS; ++c) {
            if ((found & (1U << c)) == 0) continue;
            if (checks[c].records++ == 0) checks[c].first_line = records.line_of(k);
        }
    }

    // False when a key interrupts the analysis at record i, or the record
    // is no text.
    bool handle(const PassBatch<Record, Part>& batch, size_t i) {
        const uint8_t found = batch.record(i);
        if ((found & MEASURED_NUL) != 0) {
            nul_met = true;
            return false;
        }
        job.record_count = k - 1;
        report.progress(job.record_count);
        const StopAnswer answer = report.stop_asked();
        if (answer == StopAnswer::must_end) return false;
        if (answer == StopAnswer::user_stopped) {
            // The widths so far: the part's records up to this one.
            for (size_t j = batch.part_first(i); j <= i; ++j) measure_line(batch.line(j), main_room, fields, job.field_width);
            return false;
        }
        if (found != 0) count_checks(found);
        if (batch.ends_part(i)) {
            const FieldWidths& widths = batch.part_of(i);
            for (int field = 1; field <= fields.count; ++field) {
                const auto at = static_cast<size_t>(field);
                job.field_width[at] = std::max(job.field_width[at], widths[at]);
            }
        }
        ++k;
        return true;
    }
};

// The count the analysis ended with: shown now, and by the box of the pass.
void show_record_count(const JobRecord& job, PassReport& report) {
    report.count(ReportedCount::source_records, job.record_count, true);
}

// The analysis ends short of the file's end: the count so far, and why.
AnalysisOutcome interrupt_analysis(SendJob& send, PassReport& report, int32_t counted, const Notice& why) {
    send.record.record_count = counted;
    show_record_count(send.record, report);
    report.tell(why);
    return AnalysisOutcome::interrupted;
}

// The data ended after counted records: the job's count and layout, the
// warning of a State too wide for the service, and what the check found.
void finish_analysis(SendJob& send, PassReport& report, const Analysis& analysis, int32_t counted) {
    JobRecord& job = send.record;
    job.record_count = counted;
    show_record_count(job, report);
    send.analysed_fields = analysis.fields.sent;
    lay_out_record(job);
    send.total_bytes = file_bytes(job.record_length, job.record_count);
    const int state_field = job.field_number[ROLE_STATE];
    if (state_field > 0 && job.field_width[static_cast<size_t>(state_field)] > 2) {
        tell(report, NoticeKind::state_too_long);
    }
    send.source_checks = analysis.checks;
    // A job without the roles the service needs is not sent: it is told
    // which are missing instead.
    if (!required_roles_present(job) && !send.check_incomplete_job) return;
    for (size_t c = 0; c < SOURCE_CHECKS; ++c) {
        if (analysis.checks[c].records == 0) continue;
        report.tell(Notice{check_notice_kind(static_cast<SourceCheck>(c)), analysis.checks[c].first_line,
                           analysis.checks[c].records});
    }
}

}  // namespace

AnalysisOutcome analyze_source(SendJob& send, PassReport& report) {
    JobRecord& job = send.record;
    send.analysis_done = false;
    if (!rewind_to_first_record(send.source_file, send.source_names_line)) {
        report.tell(source_notice(send, NoticeKind::source_not_rewound));
        return AnalysisOutcome::not_rewound;
    }
    report.note(Notice{NoticeKind::analyzing});
    const PassScope scope(report, PassStage::analysis, 0);
    job.field_width.fill(0);
    send.source_checks = {};
    TextFile* source = send.source_file;
    SourceRecords records = send_source_records(send);
    Analysis analysis{send, job, report, records};
    const PassEnd<SourceStop> end = run_pass(analysis, INT64_MAX);
    if (report.program_ending()) return AnalysisOutcome::program_ending;
    const int32_t counted = analysis.k - 1;
    report.progress(counted);
    if (analysis.nul_met) {
        return interrupt_analysis(send, report, counted,
                                  source_notice(send, NoticeKind::source_nul, records.line_of(analysis.k)));
    }
    if (end.stopped) {
        return interrupt_analysis(send, report, counted, Notice{NoticeKind::analysis_interrupted});
    }
    // A read error must not pass for the end of the data.
    if (text_file_error(source)) {
        return interrupt_analysis(send, report, counted, source_notice(send, NoticeKind::source_read_error));
    }
    // Every record is taken: only a reason ends the data.
    const SourceStop reason = end.reason.value_or(SourceStop::data_ended);
    if (const std::optional<Notice> refused = source_take_notice(send, records, reason)) {
        return interrupt_analysis(send, report, counted, *refused);
    }
    finish_analysis(send, report, analysis, counted);
    // The list still ends where it ends, but lines that could be records
    // come after it: the user is told which line ended it.
    const bool ctrl_z = reason == SourceStop::data_ended && text_ended_at_ctrl_z(source);
    if (reason == SourceStop::not_a_record || ctrl_z) {
        const long lines_after = ctrl_z ? lines_after_ctrl_z(source) : lines_after_the_end(source);
        if (lines_after > 0) {
            Notice notice{NoticeKind::data_ended, records.failed_line(), lines_after};
            notice.text = ctrl_z ? "Ctrl-Z" : analysis.empty_line ? "empty" : "no record";
            report.tell(notice);
        }
    }
    send.analysis_done = true;
    return AnalysisOutcome::completed;
}

bool fit_layout_to_roles(SendJob& send) {
    if (!send.analysis_done) return false;
    JobRecord& job = send.record;
    const SentFields now = sent_fields_of(job);
    const SentFields& then = send.analysed_fields;
    for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = job.field_number[static_cast<size_t>(role)];
        if (field <= 0) continue;
        // A width measured with the First cut (or a State or ZIP mended)
        // fits only such values, and a whole value's width would give the
        // role another layout than an analysis.
        if ((field == now.first) != (field == then.first) || (field == now.state) != (field == then.state) ||
            (field == now.zip) != (field == then.zip)) {
            send.analysis_done = false;
            return false;
        }
    }
    lay_out_record(job);
    send.total_bytes = file_bytes(job.record_length, job.record_count);
    return true;
}

void compute_diskettes_needed(SendJob& send) {
    if (!is_diskette_drive(send.target_drive)) return;
    const int64_t capacity = DISKETTE_CAPACITY[static_cast<size_t>(send.diskette_size)];
    send.input_diskettes = diskettes_for(send.total_bytes, capacity);
    send.output_diskettes = diskettes_for(ncoa_output_estimate_bytes(send.record.record_count), capacity);
}
