// The reading's records in batches: the main thread reads a batch of SOURCE
// and NCOA OUTPUT lines (as they lie in the files' buffers), a small team of
// threads builds their FORWARD lines (pure work), and the main thread then
// handles the records one by one in order, writing, counting and looking at the keyboard
// exactly as it would without the team. Nothing the user sees or the files
// get depends on how the building was shared out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "job/job.h"
#include "receive/forward_record.h"
#include "receive/receive_state.h"

// Threads that run the parts of a task while the thread that asks goes on
// with other work, then helps with what is left.
class WorkTeam {
public:
    // helpers: threads besides the caller (0: the caller does it all).
    explicit WorkTeam(unsigned helpers);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    // task(part, member) for every part in [0, parts): begun by the helpers
    // (members 1 to helpers()) now, finished by finish(), in which the
    // caller (member 0) takes the parts still left and waits for the rest.
    // The task must stay alive until then.
    void start(size_t parts, const std::function<void(size_t part, unsigned member)>& task);
    // The caller does the next part not yet begun when that is part or one
    // before it; false when it is being done already (or none is left).
    bool help(size_t part);
    void finish();
    unsigned helpers() const { return static_cast<unsigned>(threads.size()); }

private:
    void serve(unsigned member);
    void take_parts(unsigned member);

    std::vector<std::thread> threads;
    // A task follows the one before closely: a helper looks for the next one
    // for a while before it sleeps until woken.
    std::mutex lock;
    std::condition_variable started;
    std::atomic<uint64_t> generation{0};
    std::atomic<bool> stopping{false};
    std::atomic<unsigned> helpers_done{0};
    bool running = false;
    const std::function<void(size_t, unsigned)>* current = nullptr;
    size_t part_count = 0;
    std::atomic<size_t> next_part{0};
};

// The helper threads a reading uses on this machine: a few, and none on a
// single processor.
unsigned reading_helpers();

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
    explicit ForwardBuilder(unsigned helpers);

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
    // Which parts of the batch are built.
    std::unique_ptr<std::atomic<bool>[]> part_done;
    size_t part_room = 0;
    ForwardBatch* building = nullptr;
    BatchSettings settings{};
    std::function<void(size_t, unsigned)> task;
    WorkTeam team;
};
