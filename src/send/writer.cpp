#include "send/writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "job/byte_counts.h"
#include "job/job.h"
#include "job/job_files.h"
#include "job/pass_progress.h"
#include "job/record_walk.h"
#include "platform/console.h"
#include "platform/files.h"
#include "screen/reports.h"
#include "screen/widgets.h"
#include "send/layout_file.h"
#include "send/send_state.h"
#include "send/simulate.h"
#include "send/writer_internal.h"
#include "text/text_ops.h"

namespace {

// The first records of every pass also go to the record sample file.
constexpr int32_t SAMPLE_RECORDS = 20;
constexpr size_t PATH_SIZE = 82;
constexpr size_t MESSAGE_SIZE = 128;

// ------------------------------------------------------------- pass state

TextFile* sample_file = nullptr;
// Whether an output file of this pass was accepted: until then the older
// record sample file stays as it was.
bool output_begun = false;

// ---------------------------------------------------------------- helpers

// The files of an abandoned pass are closed; what they hold so far stays.
PassOutcome end_pass(PassOutcome outcome) {
    close_text_file(output_file);
    if (output_begun) {
        close_text_file(sample_file);
    } else {
        discard_text_file(sample_file);
    }
    output_file = nullptr;
    sample_file = nullptr;
    return outcome;
}

// Where the fields of the current record lie in its line.
FieldValues field_values;

// The SOURCE line as read, cleaned into job.source_line and taken apart:
// fields 1 to last_field, a field the record lacks empty, the First value cut.
void take_record_fields(std::string_view read_line, int last_field) {
    char* line = job.source_line.data();
    const size_t line_length = clean_source_line_into(line, read_line);
    job.record_field_count =
        walk_record_fields(line, line_length, last_field, job.field_number[ROLE_FIRST],
                           [](int i, const char* text, size_t length) {
            field_values[static_cast<size_t>(i)] = FieldValue{text, length};
        });
}

// The record is cleaned text: it holds no line feed.
bool write_record(TextFile* file, size_t length) {
    return write_line(file, std::string_view(record_buffer.data(), length));
}

PassOutcome run_pass() {
    if (!rewind_text_file(source_file)) {
        report_source_not_rewound();
        return end_pass(PassOutcome::abandoned);
    }
    char sample_path[PATH_SIZE];
    char layout_path[PATH_SIZE];
    send_job_file_path(sample_path, sizeof sample_path, SAMPLE_EXTENSION);
    send_job_file_path(layout_path, sizeof layout_path, LAYOUT_EXTENSION);
    // A SOURCE file named like one of the job's own files is never written
    // over; the layout file is checked now, before any record is written.
    const char* refused = nullptr;
    if (same_file_or_name(sample_path, send_source_path)) {
        refused = sample_path;
    } else if (same_file_or_name(layout_path, send_source_path)) {
        refused = layout_path;
    } else {
        // Replaced only whole, and only once an output file was accepted.
        sample_file = open_text_file(sample_path, FileMode::replace);
        if (sample_file == nullptr) refused = sample_path;
    }
    if (refused != nullptr) {
        report_cannot_open(refused);
        return end_pass(PassOutcome::abandoned);
    }

    free_bytes = 0;
    diskettes_written = 0;
    plan_input_record();
    // The record needs the fields up to the last one a role takes, no more.
    int last_field = 0;
    for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        last_field = std::max<int>(last_field, job.field_number[static_cast<size_t>(role)]);
    }
    last_field = std::min<int>({last_field, job.source_field_count, MAX_SOURCE_FIELDS});
    const ProgressScope progress;
    // The same for every record of the pass.
    const uint64_t bytes_per_record = record_bytes();
    int32_t k = 1;
    while (k <= job.record_count) {
        if (free_bytes < bytes_per_record) {
            switch (begin_diskette()) {
                case DisketteOutcome::ready:
                    output_begun = true;
                    break;
                case DisketteOutcome::cannot_create:
                    show_message_wait("Couldn't open NCOA INPUT file | Hit any key");
                    return end_pass(PassOutcome::cannot_create);
                case DisketteOutcome::skipped:
                case DisketteOutcome::no_room:
                    return end_pass(PassOutcome::abandoned);
            }
        }
        std::string_view read_line;
        const SourceRead read = read_source_line_view(source_file, read_line);
        if (read == SourceRead::end || !is_source_record(read_line)) break;
        if (read == SourceRead::too_long) {
            report_long_source_record(k);
            return end_pass(PassOutcome::abandoned);
        }
        take_record_fields(read_line, last_field);
        size_t length = build_input_record(field_values);
        if (k <= SAMPLE_RECORDS && !write_record(sample_file, length)) {
            report_write_error();
            return end_pass(PassOutcome::abandoned);
        }
        if (simulate_output) length = fill_simulated_record(record_buffer.data(), length);
        if (length != static_cast<size_t>(pass_record_length)) {
            show_message_wait("Error in record length | Hit any key");
            return end_pass(PassOutcome::abandoned);
        }
        if (!write_record(output_file, length)) {
            report_write_error();
            return end_pass(PassOutcome::abandoned);
        }
        count_pass_record();
        free_bytes -= bytes_per_record;
        show_progress_message("Records written = ", k);
        if (key_ready()) {
            // The key stops the pass early but completes it.
            read_key();
            ++k;
            break;
        }
        ++k;
    }
    // A read error must not pass for the end of the data.
    if (text_file_error(source_file)) {
        report_source_read_error();
        return end_pass(PassOutcome::abandoned);
    }

    const bool output_closed = close_output_file();
    const bool sample_closed = close_text_file(sample_file);
    sample_file = nullptr;
    if (!output_closed || !sample_closed) {
        report_write_error();
        return end_pass(PassOutcome::abandoned);
    }
    const int32_t analysed_count = job.record_count;
    job.record_count = k - 1;
    if (!write_layout_file()) {
        // Without its layout file the pass counts as abandoned: the job keeps its count.
        job.record_count = analysed_count;
        return PassOutcome::abandoned;
    }
    char message[MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "Records written = %ld | Hit any key", static_cast<long>(k - 1));
    show_message_wait(message);
    return PassOutcome::completed;
}

}  // namespace

void reset_write_pass() {
    reset_diskettes();
    field_values.fill(FieldValue{nullptr, 0});
    sample_file = nullptr;
    output_begun = false;
    record_buffer.fill('\0');
}

PassOutcome write_pass(PassKind kind) {
    // Nothing of an earlier pass is carried over (one cut short by a shut-down
    // left its files to be closed by the shut-down).
    reset_diskettes();
    sample_file = nullptr;
    output_begun = false;
    if (!analysis_done) return PassOutcome::abandoned;
    simulate_output = kind == PassKind::simulated;
    pass_record_length = simulate_output ? NCOA_OUTPUT_RECORD_LENGTH : job.record_length;
    const PassOutcome outcome = run_pass();
    // A signal leaves through run_pass instead, and the pass stays cut short.
    end_pass_output();
    simulate_output = false;
    return outcome;
}
