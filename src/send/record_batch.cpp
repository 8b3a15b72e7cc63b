/*
 * Takes SOURCE lines as views and has a work team build their NCOA INPUT records in parallel. For
 * each batch, start hands out the parts, wait_for holds the caller until a given record is built,
 * and finish ends the work. The record plan must be made beforehand and stay unchanged while
 * members build.
 */
#include "send/record_batch.h"

#include <algorithm>

#include "job/job.h"
#include "job/record_walk.h"

namespace {

// Records a member builds at a time.
constexpr size_t RECORDS_PER_PART = 32;

// Only the first line may cause a read, while the batch holds no views yet; later ones must
// already lie in the buffer. So full can also mean that the buffer ran out, even with no line
// taken if may_read is false.
LinesEnd take_lines(std::vector<std::string_view>& lines, size_t capacity, int64_t wanted, bool may_read) {
    lines.clear();
    while (lines.size() < capacity && static_cast<int64_t>(lines.size()) < wanted) {
        std::string_view line;
        if (lines.empty() && may_read) {
            const SourceRead read = read_source_line_view(source_file, line);
            if (read == SourceRead::end || !is_source_record(line)) return LinesEnd::data_ended;
            if (read == SourceRead::too_long) return LinesEnd::too_long;
        } else if (!read_source_line_in_buffer(source_file, line)) {
            return LinesEnd::full;
        } else if (!is_source_record(line)) {
            return LinesEnd::data_ended;
        }
        lines.push_back(line);
    }
    return LinesEnd::full;
}

}  // namespace

LinesEnd take_source_lines(std::vector<std::string_view>& lines, size_t capacity, int64_t wanted) {
    return take_lines(lines, capacity, wanted, true);
}

LinesEnd take_buffered_source_lines(std::vector<std::string_view>& lines, size_t capacity, int64_t wanted) {
    return take_lines(lines, capacity, wanted, false);
}

InputBatch::InputBatch(size_t capacity, size_t record_length)
    : capacity(std::max<size_t>(capacity, 1)), record_length(record_length) {
    lines.reserve(this->capacity);
    field_counts.resize(this->capacity);
    // Each record has one more byte for its terminator: at length 100, record 3 begins at 303.
    records.resize(this->capacity * (record_length + 1));
}

InputBuilder::InputBuilder(WorkTeam& team, int last_field, int first_field)
    : last_field(last_field), first_field(first_field), rooms(team.helpers() + 1), team(team) {
    task = [this](size_t part, unsigned member) { build(part, member); };
}

void InputBuilder::build(size_t part, unsigned member) {
    Room& room = rooms[member];
    const size_t first = part * RECORDS_PER_PART;
    const size_t last = std::min(building->lines.size(), first + RECORDS_PER_PART);
    // The values point into this member's room, so each record is built before the next line
    // replaces its text.
    for (size_t i = first; i < last; ++i) {
        const size_t length = clean_source_line_into(room.line.data(), building->lines[i]);
        building->field_counts[i] = walk_record_fields(room.line.data(), length, last_field, first_field,
                                              [&room](int field, const char* text, size_t field_length) {
                                                  room.values[static_cast<size_t>(field)] = FieldValue{text, field_length};
                                              });
        build_input_record(room.values, building->records.data() + i * (building->record_length + 1));
    }
}

void InputBuilder::start(InputBatch& batch) {
    building = &batch;
    // Rounded up: 70 records make 3 parts, the last with 6, and an empty batch makes none.
    team.start((batch.size() + RECORDS_PER_PART - 1) / RECORDS_PER_PART, task);
}

void InputBuilder::wait_for(size_t i) { team.wait_part(i / RECORDS_PER_PART); }

void InputBuilder::finish() {
    // Members use building until their parts are done, so it is cleared only after the team has
    // finished.
    team.finish();
    building = nullptr;
}
