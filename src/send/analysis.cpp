#include "send/analysis.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "job/byte_counts.h"
#include "job/job.h"
#include "job/job_files.h"
#include "job/record_walk.h"
#include "job/work_team.h"
#include "platform/console.h"
#include "platform/files.h"
#include "screen/reports.h"
#include "send/record_batch.h"
#include "send/send_state.h"
#include "text/source_line.h"

namespace {

// One field's whole text, as long as a line can make it.
std::array<char, SOURCE_LINE_MAX> field_text;

void keep_in_slot(int slot, const char* text) { keep_field_text(job.record_fields.slot[static_cast<size_t>(slot)], text); }

void upper_case(char* text) {
    for (; *text != '\0'; ++text) {
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 32);
    }
}

// Drawn now, and what a pending count of the pass will show.
void show_record_count() {
    show_progress_box(send_records_box, job.record_count);
    send_records_box.value = job.record_count;
    draw_number_box(send_records_box);
}

// Records measured a batch at a time, and a part at a time by one member of
// the team.
constexpr size_t MEASURE_BATCH = 1024;
constexpr size_t MEASURE_PART = 64;

using FieldWidths = std::array<int16_t, MAX_SOURCE_FIELDS + 1>;

// Widens widths to the fields 1 to count of a SOURCE line as read, cleaned
// into line (SOURCE_LINE_MAX bytes), first_field cut as First.
void measure_line(std::string_view read_line, char* line, int count, int first_field, FieldWidths& widths) {
    const size_t length = clean_source_line_into(line, read_line);
    walk_record_fields(line, length, count, first_field, [&widths](int i, const char*, size_t field_length) {
        const auto width = static_cast<int16_t>(field_length);
        int16_t& widest = widths[static_cast<size_t>(i)];
        if (width > widest) widest = width;
    });
}

// Finishes the team's task on every way out of a pass.
struct TeamFinish {
    WorkTeam& team;
    ~TeamFinish() { team.finish(); }
};

// Whether the ZIP role's field travels as "99999-4444" in the field-map file.
bool zip_plus_four_entry(int field) { return field == job.field_number[ROLE_ZIP] && job.zip5_only == 0; }

}  // namespace

bool open_source_file() {
    close_text_file(source_file);
    source_file = open_text_file(send_source_path, FileMode::read);
    if (source_file == nullptr) {
        show_message_wait("Couldn't open SOURCE file | Hit any key");
        return false;
    }
    char* line = job.source_line.data();
    const SourceRead read = read_source_line(source_file, line);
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
    while ((rest = next_field(field_text.data(), rest)) != nullptr) {
        ++job.source_field_count;
        keep_in_slot(job.source_field_count, field_text.data());
        if (job.source_field_count == MAX_SOURCE_FIELDS) {
            show_message_wait("Too many SOURCE fields | Hit any key");
            return false;
        }
    }
    return true;
}

void read_field_map() {
    char path[80];
    send_job_file_path(path, sizeof path, FIELD_MAP_EXTENSION);
    TextFile* map = open_text_file(path, FileMode::read);
    if (map == nullptr) return;
    char* line = job.source_line.data();
    if (read_text_line(map, line, SOURCE_LINE_MAX) == 0) {
        close_text_file(map);
        return;
    }
    const char* rest = line;
    for (int k = 1; k <= MAX_SOURCE_FIELDS && (rest = next_field(field_text.data(), rest)) != nullptr; ++k) {
        keep_in_slot(k, field_text.data());
    }
    for (int i = 1; i <= job.source_field_count; ++i) {
        char* entry = job.record_fields.slot[static_cast<size_t>(i)].data();
        upper_case(entry);
        for (int role = ROLE_PREFIX; role <= ROLE_STATE; ++role) {
            if (std::strcmp(entry, ROLE_TABLE[role].keyword) == 0) job.field_number[role] = i;
        }
        if (std::strncmp(entry, ROLE_TABLE[ROLE_ZIP].keyword, 5) == 0) {
            job.field_number[ROLE_ZIP] = i;
            job.zip5_only = std::strcmp(entry, ROLE_TABLE[ROLE_ZIP].keyword) == 0 ? 1 : 0;
        }
    }
    close_text_file(map);
}

void write_field_map() {
    char path[80];
    send_job_file_path(path, sizeof path, FIELD_MAP_EXTENSION);
    // A SOURCE file that itself ends in .fld is never written over.
    if (same_file_or_name(path, send_source_path)) return;
    TextFile* map = open_text_file(path, FileMode::replace);
    if (map == nullptr) return;
    for (int i = 1; i <= job.source_field_count; ++i) {
        const char* keyword = "";
        if (zip_plus_four_entry(i)) {
            keyword = "99999-4444";
        } else {
            for (int role = 1; role <= ROLE_COUNT; ++role) {
                if (job.field_number[role] == i) {
                    keyword = ROLE_TABLE[role].keyword;
                    break;
                }
            }
        }
        write_format(map, "\"%s\",", keyword);
    }
    close_text_file(map);
}

AnalysisOutcome analyze_source() {
    analysis_done = false;
    if (!rewind_text_file(source_file)) {
        report_source_not_rewound();
        return AnalysisOutcome::not_rewound;
    }
    show_message("Analyzing SOURCE file...");
    const ProgressScope progress;
    job.field_width.fill(0);
    const int first_field = job.field_number[ROLE_FIRST];
    const int count = job.source_field_count;
    // Lines are taken a batch at a time as they lie in the buffer, the team
    // measures them a part at a time, and each part's widths join the job's
    // once its records are counted, in order.
    // While one batch is measured and counted, the next one's lines are taken.
    WorkTeam& team = pass_team();
    struct Batch {
        std::vector<std::string_view> lines;
        std::vector<FieldWidths> part_widths;
    };
    std::array<Batch, 2> batches;
    for (Batch& each : batches) {
        each.lines.reserve(MEASURE_BATCH);
        each.part_widths.resize((MEASURE_BATCH + MEASURE_PART - 1) / MEASURE_PART);
    }
    Batch* batch = &batches[0];
    Batch* next = &batches[1];
    std::vector<std::array<char, SOURCE_LINE_MAX>> rooms(team.helpers() + 1);
    const std::function<void(size_t, unsigned)> task = [&](size_t part, unsigned member) {
        FieldWidths& widths = batch->part_widths[part];
        widths.fill(0);
        const size_t last = std::min(batch->lines.size(), (part + 1) * MEASURE_PART);
        for (size_t i = part * MEASURE_PART; i < last; ++i) {
            measure_line(batch->lines[i], rooms[member].data(), count, first_field, widths);
        }
    };
    // Any way out of here lets the team finish first.
    const TeamFinish finishing{team};
    int32_t k = 1;
    LinesEnd end = LinesEnd::full;
    bool taken = false;
    for (;;) {
        if (!taken) end = take_source_lines(batch->lines, MEASURE_BATCH, INT64_MAX);
        const std::vector<std::string_view>& lines = batch->lines;
        team.start((lines.size() + MEASURE_PART - 1) / MEASURE_PART, task);
        LinesEnd next_end = LinesEnd::full;
        if (end == LinesEnd::full) next_end = take_buffered_source_lines(next->lines, MEASURE_BATCH, INT64_MAX);
        // No line in the buffer: they are read once this batch is done with.
        taken = end == LinesEnd::full && (!next->lines.empty() || next_end != LinesEnd::full);
        for (size_t i = 0; i < lines.size(); ++i, ++k) {
            const size_t part = i / MEASURE_PART;
            team.wait_part(part);
            job.record_count = k - 1;
            show_progress_box(send_records_box, job.record_count);
            if (key_ready()) {
                // The widths so far: the part's records up to this one.
                team.finish();
                for (size_t j = part * MEASURE_PART; j <= i; ++j) {
                    measure_line(lines[j], rooms[0].data(), count, first_field, job.field_width);
                }
                read_key();
                job.record_count = k - 1;
                show_record_count();
                show_message_wait("SOURCE file analysis interrupted | Hit Any Key");
                return AnalysisOutcome::interrupted;
            }
            if (i + 1 == lines.size() || (i + 1) % MEASURE_PART == 0) {
                for (int field = 1; field <= count; ++field) {
                    const auto at = static_cast<size_t>(field);
                    job.field_width[at] = std::max(job.field_width[at], batch->part_widths[part][at]);
                }
            }
        }
        team.finish();
        if (end == LinesEnd::too_long) {
            job.record_count = k - 1;
            show_record_count();
            report_long_source_record(k);
            return AnalysisOutcome::interrupted;
        }
        if (end != LinesEnd::full) break;
        std::swap(batch, next);
        end = next_end;
    }
    if (text_file_error(source_file)) {
        // A read error must not pass for the end of the data.
        job.record_count = k - 1;
        show_record_count();
        report_source_read_error();
        return AnalysisOutcome::interrupted;
    }
    job.record_count = k - 1;
    show_record_count();
    analysed_first_field = first_field;
    lay_out_record(job);
    total_bytes = file_bytes(job.record_length, job.record_count);
    const int state_field = job.field_number[ROLE_STATE];
    if (state_field > 0 && job.field_width[static_cast<size_t>(state_field)] > 2) {
        show_message_wait("STATE field exceeded 2 characters in one or more records | Hit any key");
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
