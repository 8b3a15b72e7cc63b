// The write pass's records in batches: the main thread takes SOURCE lines as
// they lie in the file's buffer, a small team of threads cleans, splits and
// builds their NCOA INPUT records, and the main thread then writes them one
// by one in order, with the diskettes, the sample file and the keyboard as
// it would without the team. Only src/send/ includes this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "job/work_team.h"
#include "send/writer_internal.h"

// Why a batch of SOURCE lines was not filled.
enum class LinesEnd { full, data_ended, too_long };

// Up to capacity (and wanted) more SOURCE lines into lines, as they lie in the
// SOURCE file's buffer: the first may be read anew, the others only when they
// are already there, so that the views before stay valid until the next
// call. data_ended: the file ended, or a line that is no record came;
// too_long: the next line is too long (it is not taken).
LinesEnd take_source_lines(std::vector<std::string_view>& lines, size_t capacity, int64_t wanted);
// The same with the first line too only when it is already in the buffer:
// the views taken before stay valid, so that the next batch can be taken
// while the one before is still being worked on. No line: the next one is
// not in the buffer, and take_source_lines reads on once those views are
// done with.
LinesEnd take_buffered_source_lines(std::vector<std::string_view>& lines, size_t capacity, int64_t wanted);

class InputBatch {
public:
    // Up to capacity records of record_length characters each.
    InputBatch(size_t capacity, size_t record_length);

    // The next SOURCE lines (take_source_lines).
    LinesEnd take(int64_t wanted) { return take_source_lines(lines, capacity, wanted); }
    LinesEnd take_buffered(int64_t wanted) { return take_buffered_source_lines(lines, capacity, wanted); }
    size_t size() const { return lines.size(); }

    // Once built: the record's text (record_length characters) and the
    // fields its line had among those the record needs.
    std::string_view record(size_t i) const { return {records.data() + i * (record_length + 1), record_length}; }
    int16_t field_count(size_t i) const { return field_counts[i]; }
    // Asks for record i's bytes to be brought near, ahead of their use.
    void prefetch(size_t i) const {
        const char* at = records.data() + i * (record_length + 1);
        for (size_t offset = 0; offset <= record_length; offset += 64) __builtin_prefetch(at + offset);
    }

private:
    friend class InputBuilder;
    size_t capacity;
    size_t record_length;
    std::vector<std::string_view> lines;
    std::vector<int16_t> field_counts;
    std::vector<char> records;
};

// Builds the records of one batch at a time on a team.
class InputBuilder {
public:
    // Builds on team, which is the builder's alone until it goes.
    // last_field: the fields up to it are taken; first_field: the field
    // whose value is cut as First.
    InputBuilder(WorkTeam& team, int last_field, int first_field);
    // A batch still being built is finished first: the team outlives it.
    ~InputBuilder() { finish(); }
    InputBuilder(const InputBuilder&) = delete;
    InputBuilder& operator=(const InputBuilder&) = delete;

    // Begins building every record of batch, which stays untouched until
    // finish().
    void start(InputBatch& batch);
    // Waits until record i is built (building records itself meanwhile).
    void wait_for(size_t i);
    void finish();

private:
    struct Room {
        std::array<char, SOURCE_LINE_MAX> line;
        FieldValues values;
    };
    void build(size_t part, unsigned member);

    int last_field;
    int first_field;
    std::vector<Room> rooms;
    InputBatch* building = nullptr;
    std::function<void(size_t, unsigned)> task;
    WorkTeam& team;
};
