#include "send/writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "job/byte_counts.h"
#include "job/job.h"
#include "job/job_files.h"
#include "job/pass_progress.h"
#include "job/work_team.h"
#include "platform/console.h"
#include "platform/files.h"
#include "screen/reports.h"
#include "screen/widgets.h"
#include "send/layout_file.h"
#include "send/record_batch.h"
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

// Records read and built at a time: about a quarter of a megabyte of them.
constexpr size_t BATCH_RECORDS = 1024;
constexpr size_t BATCH_BYTES = 256 * 1024;
// How far ahead of the record being written the next are fetched.
constexpr size_t PREFETCH_AHEAD = 8;

// Room on the diskette or drive for one more record, a new diskette begun
// when there is none; the pass's outcome when it cannot go on.
std::optional<PassOutcome> make_room(uint64_t bytes_per_record) {
    if (free_bytes >= bytes_per_record) return std::nullopt;
    switch (begin_diskette()) {
        case DisketteOutcome::ready:
            output_begun = true;
            return std::nullopt;
        case DisketteOutcome::cannot_create:
            show_message_wait("Couldn't open NCOA INPUT file | Hit any key");
            return PassOutcome::cannot_create;
        case DisketteOutcome::skipped:
        case DisketteOutcome::no_room:
            break;
    }
    return PassOutcome::abandoned;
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
    const size_t record_length = planned_record_length();
    // The batches outlive the builder, which lets the team finish with them
    // on any way out of here (a shut-down too). While one is built and
    // written, the next one's lines are taken.
    const size_t capacity = std::clamp<size_t>(BATCH_BYTES / (record_length + 1), 16, BATCH_RECORDS);
    InputBatch first_batch(capacity, record_length);
    InputBatch second_batch(capacity, record_length);
    InputBatch* batch = &first_batch;
    InputBatch* next = &second_batch;
    InputBuilder builder(pass_team(), last_field, job.field_number[ROLE_FIRST]);
    int32_t k = 1;
    bool stopped = false;
    LinesEnd end = LinesEnd::full;
    bool taken = false;
    while (k <= job.record_count && !stopped) {
        if (!taken) end = batch->take(static_cast<int64_t>(job.record_count) - k + 1);
        builder.start(*batch);
        const int64_t after = static_cast<int64_t>(job.record_count) - k + 1 - static_cast<int64_t>(batch->size());
        LinesEnd next_end = LinesEnd::full;
        if (end == LinesEnd::full && after > 0) next_end = next->take_buffered(after);
        // No line in the buffer: they are read once this batch is done with.
        taken = end == LinesEnd::full && after > 0 && (next->size() > 0 || next_end != LinesEnd::full);
        size_t last_written = batch->size();
        for (size_t i = 0; i < batch->size(); ++i) {
            const std::optional<PassOutcome> refused = make_room(bytes_per_record);
            if (refused) return end_pass(*refused);
            builder.wait_for(i);
            // The records after it are brought over from the team's caches
            // while this one is written.
            if (i + PREFETCH_AHEAD < batch->size()) batch->prefetch(i + PREFETCH_AHEAD);
            std::string_view record = batch->record(i);
            if (k <= SAMPLE_RECORDS && !write_line(sample_file, record)) {
                report_write_error();
                return end_pass(PassOutcome::abandoned);
            }
            if (simulate_output) {
                std::memcpy(record_buffer.data(), record.data(), record.size());
                record_buffer[record.size()] = '\0';
                record = std::string_view(record_buffer.data(), fill_simulated_record(record_buffer.data(), record.size()));
            }
            if (record.size() != static_cast<size_t>(pass_record_length)) {
                show_message_wait("Error in record length | Hit any key");
                return end_pass(PassOutcome::abandoned);
            }
            // The record is cleaned text: it holds no line feed.
            if (!write_line(output_file, record)) {
                report_write_error();
                return end_pass(PassOutcome::abandoned);
            }
            count_pass_record();
            free_bytes -= bytes_per_record;
            show_progress_message("Records written = ", k);
            last_written = i;
            ++k;
            if (key_ready()) {
                // The key stops the pass early but completes it.
                read_key();
                stopped = true;
                break;
            }
        }
        builder.finish();
        // Only the last record's count stays: nothing reads it during the pass.
        if (last_written < batch->size()) job.record_field_count = batch->field_count(last_written);
        if (!stopped && end != LinesEnd::full) {
            // What ended the batch stands where record k would: the room for
            // it is made first, as for any record.
            const std::optional<PassOutcome> refused = make_room(bytes_per_record);
            if (refused) return end_pass(*refused);
            if (end == LinesEnd::too_long) {
                report_long_source_record(k);
                return end_pass(PassOutcome::abandoned);
            }
            break;
        }
        std::swap(batch, next);
        end = next_end;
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
