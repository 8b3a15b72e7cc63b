#include "send/analysis.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "job/byte_counts.h"
#include "job/job.h"
#include "job/job_files.h"
#include "job/record_walk.h"
#include "job/pass_pipeline.h"
#include "job/source_records.h"
#include "platform/terminal/console.h"
#include "platform/files/files.h"
#include "screen/reports.h"
#include "send/send_state.h"
#include "text/letters.h"
#include "text/source_line.h"

namespace {

// One field's whole text, as long as a line can make it.
std::array<char, SOURCE_LINE_MAX> whole_field;

void keep_in_slot(int slot, const char* text) { keep_field_text(job.record_fields.slot[static_cast<size_t>(slot)], text); }

// Drawn now, and what a pending count of the pass will show.
void show_record_count() {
    show_progress_box(send_records_box, job.record_count);
    send_records_box.value = job.record_count;
    draw_number_box(send_records_box);
}

// Records measured a part at a time by one member of the team.
constexpr size_t MEASURE_PART = 64;

using FieldWidths = std::array<int16_t, MAX_SOURCE_FIELDS + 1>;

// Where one member of the team measures a line: the line cleaned, and the
// ASCII forms of its fields.
struct MeasureRoom {
    std::array<char, SOURCE_LINE_MAX> line;
    std::array<char, ASCII_FORM_ROOM> forms;
};

// Widens widths to the fields 1 to count of a SOURCE line as read, as they go
// to the service (their ASCII forms), first_field cut as First.
void measure_line(std::string_view read_line, MeasureRoom& room, int count, int first_field, FieldWidths& widths) {
    char* line = room.line.data();
    const size_t length = clean_source_line_into(line, read_line);
    const LineEncoding encoding = line_encoding(line, length);
    walk_record_fields(line, length, encoding, room.forms.data(), count, first_field,
                       [&widths](int i, const char*, size_t field_length) {
        const auto width = static_cast<int16_t>(field_length);
        int16_t& widest = widths[static_cast<size_t>(i)];
        if (width > widest) widest = width;
    });
}

}  // namespace

bool open_source_file() {
    close_text_file(source_file);
    source_file = open_text_file(send_source_path, FileMode::read);
    if (source_file == nullptr) {
        show_message_wait("Couldn't open SOURCE file | Hit any key");
        return false;
    }
    // The first record: the first line, or the second after a line of names.
    const SourceStart start = read_source_start(source_file);
    source_names_line = start.names_line;
    source_names.fill('\0');
    if (source_names_line) {
        std::snprintf(source_names.data(), source_names.size(), "%s", start.first.c_str());
        clean_source_line(source_names.data());
        show_message_wait(NAMES_LINE_MESSAGE);
    }
    const std::string& first = source_names_line ? start.second : start.first;
    const SourceRead read = source_names_line ? start.second_read : start.first_read;
    char* line = job.source_line.data();
    std::snprintf(line, SOURCE_LINE_MAX, "%s", first.c_str());
    if (read == SourceRead::end || !is_source_record(line)) {
        show_message_wait("SOURCE file empty | Hit any key");
        return false;
    }
    if (read == SourceRead::too_long) {
        report_long_source_record(1);
        return false;
    }
    clean_source_line(line);
    job.source_field_count = 0;
    const char* rest = line;
    while ((rest = next_field(whole_field.data(), rest)) != nullptr) {
        ++job.source_field_count;
        keep_in_slot(job.source_field_count, whole_field.data());
        if (job.source_field_count == MAX_SOURCE_FIELDS) {
            show_message_wait("Too many SOURCE fields | Hit any key");
            return false;
        }
    }
    return true;
}

namespace {

// The message line while the analysis runs, the records counted so far after it.
constexpr const char* ANALYZING_PREFIX = "Analyzing SOURCE file... ";

// The analysis's state while it runs: the records counted so far and the
// widths measured a part at a time by the team, joined to the job's in order.
struct Analysis {
    int count;
    int first_field;
    std::vector<MeasureRoom> rooms{pass_members()};
    // The parts' widths of each of the two batches in the pipeline.
    std::array<std::vector<FieldWidths>, 2> part_widths{std::vector<FieldWidths>(PASS_BATCH_RECORDS / MEASURE_PART + 1),
                                                        std::vector<FieldWidths>(PASS_BATCH_RECORDS / MEASURE_PART + 1)};
    // Written by the main thread for every record: apart from what the team reads.
    alignas(64) int32_t k = 1;  // the number of the record being handled

    void measure(const PassBatch& batch, size_t part, size_t first, size_t last, unsigned member) {
        FieldWidths& widths = part_widths[batch.slot()][part];
        widths.fill(0);
        for (size_t i = first; i < last; ++i) {
            measure_line(batch.line(i), rooms[member], count, first_field, widths);
        }
    }

    // False when a key interrupts the analysis at record i.
    bool count_record(const PassBatch& batch, size_t i) {
        job.record_count = k - 1;
        show_progress_box(send_records_box, job.record_count);
        show_progress_message(ANALYZING_PREFIX, job.record_count);
        const size_t part = i / MEASURE_PART;
        if (key_ready()) {
            // The widths so far: the part's records up to this one.
            for (size_t j = part * MEASURE_PART; j <= i; ++j) {
                measure_line(batch.line(j), rooms[0], count, first_field, job.field_width);
            }
            read_key();
            return false;
        }
        if (i + 1 == batch.size() || (i + 1) % MEASURE_PART == 0) {
            for (int field = 1; field <= count; ++field) {
                const auto at = static_cast<size_t>(field);
                job.field_width[at] = std::max(job.field_width[at], part_widths[batch.slot()][part][at]);
            }
        }
        ++k;
        return true;
    }
};

// The analysis ends short of the file's end: the count so far, and why.
AnalysisOutcome interrupt_analysis(int32_t counted, void (*report)(long), long record) {
    job.record_count = counted;
    show_record_count();
    report(record);
    return AnalysisOutcome::interrupted;
}

void report_interrupted(long) { show_message_wait("SOURCE file analysis interrupted | Hit Any Key"); }
void report_read_error(long) { report_source_read_error(); }

}  // namespace

AnalysisOutcome analyze_source() {
    analysis_done = false;
    if (!rewind_to_first_record(source_file, source_names_line)) {
        report_source_not_rewound();
        return AnalysisOutcome::not_rewound;
    }
    show_message("Analyzing SOURCE file...");
    const ProgressScope progress;
    job.field_width.fill(0);
    Analysis analysis{job.source_field_count, job.field_number[ROLE_FIRST]};
    PassSteps steps;
    steps.records_per_part = MEASURE_PART;
    // The line that ends the data: empty, or beginning with a control character.
    bool empty_line = false;
    steps.take = [&empty_line](std::string_view* lines) {
        const int taken = take_source_record(lines);
        if (taken == SOURCE_NOT_A_RECORD) empty_line = lines[0].empty() || lines[0].front() == '\n';
        return taken;
    };
    steps.build = [&analysis](const PassBatch& batch, size_t part, size_t first, size_t last, unsigned member) {
        analysis.measure(batch, part, first, last, member);
    };
    steps.handle = [&analysis](const PassBatch& batch, size_t i) { return analysis.count_record(batch, i); };
    const int end = run_pass_pipeline(steps, INT64_MAX);
    const int32_t counted = analysis.k - 1;
    show_progress_message(ANALYZING_PREFIX, counted);
    if (end == PASS_STOPPED) return interrupt_analysis(counted, report_interrupted, 0);
    if (end == SOURCE_LINE_TOO_LONG) return interrupt_analysis(counted, report_long_source_record, analysis.k);
    // A read error must not pass for the end of the data.
    if (text_file_error(source_file)) return interrupt_analysis(counted, report_read_error, 0);
    job.record_count = counted;
    show_record_count();
    analysed_first_field = analysis.first_field;
    lay_out_record(job);
    total_bytes = file_bytes(job.record_length, job.record_count);
    const int state_field = job.field_number[ROLE_STATE];
    if (state_field > 0 && job.field_width[static_cast<size_t>(state_field)] > 2) {
        show_message_wait("STATE field exceeded 2 characters in one or more records | Hit any key");
    }
    if (end == SOURCE_NOT_A_RECORD) {
        // The list still ends there, but lines that could be records come
        // after it: the user is told which line ended it.
        const long line_number = counted + (source_names_line ? 2 : 1);
        const std::string message = data_end_message(line_number, empty_line, lines_after_the_end(source_file));
        if (!message.empty()) show_message_wait(message.c_str());
    }
    analysis_done = true;
    return AnalysisOutcome::completed;
}

bool fit_layout_to_roles() {
    if (!analysis_done) return false;
    const int32_t first_field = job.field_number[ROLE_FIRST];
    for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = job.field_number[static_cast<size_t>(role)];
        if (field <= 0) continue;
        // A width measured with the First cut fits only First values, and a
        // whole value's width would give First another layout than an analysis.
        if ((field == first_field) != (field == analysed_first_field)) {
            analysis_done = false;
            return false;
        }
    }
    lay_out_record(job);
    total_bytes = file_bytes(job.record_length, job.record_count);
    return true;
}

void compute_diskettes_needed() {
    if (!is_diskette_drive(target_drive)) return;
    const int64_t capacity = DISKETTE_CAPACITY[static_cast<size_t>(diskette_size)];
    input_diskettes = diskettes_for(total_bytes, capacity);
    diskettes_box.value = input_diskettes;
    draw_number_box(diskettes_box);
    output_diskettes = diskettes_for(ncoa_output_estimate_bytes(job.record_count), capacity);
}
