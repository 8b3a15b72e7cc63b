// The reading's records in batches: the main thread reads a batch of SOURCE
// and NCOA OUTPUT lines (as they lie in the files' buffers), a small team of
// threads builds their FORWARD lines (pure work), and the main thread then
// handles the records one by one in order, writing, counting and looking at the keyboard
// exactly as it would without the team. Nothing the user sees or the files
// get depends on how the building was shared out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "job/job.h"
#include "job/work_team.h"
#include "receive/forward_record.h"
#include "receive/receive_state.h"

// What every record is built with.
struct BatchSettings {
    int16_t record_choice;
    int16_t case_choice;
    const ReceiveJob* receive;
    const JobRecord* layout;
};

enum class BatchOutcome : uint8_t {
    line,                // a FORWARD line to write
    passed_over,         // a bad address, and good ones only were asked for
    last_name_mismatch,  // the reading ends here
};

struct BatchRecord {
    // The lines as read: views of the files' buffers, which stay in place
    // while the batch is built and handled.
    const char* source;
    const char* ncoa;
    uint32_t source_length;
    uint32_t ncoa_length;
    BatchOutcome outcome;
    uint8_t answer;  // reading_answer_of the record
    uint32_t line_at;  // in the lines of its part
    uint32_t line_length;  // line feed included
};

// The SOURCE and NCOA OUTPUT lines of up to capacity records.
class ForwardBatch {
public:
    explicit ForwardBatch(size_t capacity);

    void clear() { records.clear(); }
    bool full() const { return records.size() >= capacity; }
    size_t size() const { return records.size(); }
    // Views that stay valid until the batch is handled.
    void add(std::string_view source_line, std::string_view ncoa_line);
    const BatchRecord& record(size_t i) const { return records[i]; }

private:
    friend class ForwardBuilder;
    size_t capacity;
    std::vector<BatchRecord> records;
};

// Builds the FORWARD lines of one batch at a time on a team.
class ForwardBuilder {
public:
    // Builds on team, which is the builder's alone until it goes.
    explicit ForwardBuilder(WorkTeam& team);
    // A batch still being built is finished first: the team outlives it.
    ~ForwardBuilder() { finish(); }
    ForwardBuilder(const ForwardBuilder&) = delete;
    ForwardBuilder& operator=(const ForwardBuilder&) = delete;

    // Begins building every record of batch, which stays untouched until
    // finish(); the lines of the batch built before are gone.
    void start(ForwardBatch& batch, const BatchSettings& settings);
    // Waits until record i of the batch is built, building records itself
    // while it waits, so that the records can be handled in order while the
    // ones after them are still being built.
    // meanwhile: other work to do while waiting, done in small steps; it
    // returns false when there is none left for now.
    void wait_for(size_t i, const std::function<bool()>& meanwhile);
    void finish();

    // A record's line once built (until the next start).
    std::string_view line(const ForwardBatch& batch, size_t i) const;
    // Asks for record i and its line, if built, to be brought near, ahead
    // of their use.
    void prefetch(const ForwardBatch& batch, size_t i) const;
    // The two texts of a record whose LAST name did not match.
    LastNameTexts mismatch_texts(const ForwardBatch& batch, size_t i, const BatchSettings& settings) const;

private:
    // What one member of the team builds with.
    struct Room {
        std::array<char, SOURCE_LINE_MAX> kept;
        std::array<char, SOURCE_LINE_MAX> cleaned;
        NcoaOutputRecord ncoa;
        ForwardLine line;
        LastNameTexts compared;
    };

    static void build_record(BatchRecord& record, Room& room, std::string& lines, const BatchSettings& settings);

    std::vector<Room> rooms;
    // The lines of each part of the batch, one after another, whoever built
    // them: their room stays from batch to batch.
    std::vector<std::string> part_lines;
    ForwardBatch* building = nullptr;
    BatchSettings settings{};
    std::function<void(size_t, unsigned)> task;
    WorkTeam& team;
};
