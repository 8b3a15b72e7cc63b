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

class InputBatch {
public:
    // Up to capacity records of record_length characters each.
    InputBatch(size_t capacity, size_t record_length);

    void clear() { lines.clear(); }
    bool full() const { return lines.size() >= capacity; }
    size_t size() const { return lines.size(); }
    // A view that stays valid until the batch is written.
    void add(std::string_view line) { lines.push_back(Line{line.data(), line.size(), 0}); }

    // Once built: the record's text (record_length characters) and the
    // fields its line had among those the record needs.
    std::string_view record(size_t i) const { return {records.data() + i * (record_length + 1), record_length}; }
    int16_t field_count(size_t i) const { return lines[i].field_count; }

private:
    friend class InputBuilder;
    struct Line {
        const char* text;
        size_t length;
        int16_t field_count;
    };
    size_t capacity;
    size_t record_length;
    std::vector<Line> lines;
    std::vector<char> records;
};

// Builds the records of one batch at a time on a team.
class InputBuilder {
public:
    // last_field: the fields up to it are taken; first_field: the field
    // whose value is cut as First.
    InputBuilder(unsigned helpers, int last_field, int first_field);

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
    WorkTeam team;
};
