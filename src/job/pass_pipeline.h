// The one way the long passes (the analysis, the write pass, the simulated
// pass and the reading) go through their records: the main thread takes a
// batch of lines, the team builds each record's pure work (taking the line
// apart, measuring, building what goes out), and the main thread then
// handles the records one by one in order (writing, counting, asking the
// report) exactly as it would alone. While the team builds one batch, the
// main thread takes the next; while it handles one, the team builds the
// next.
//
// A pass states its three steps and what they share, and the pipeline owns
// the rest (the batches, their slots, the members' rooms):
//
//   struct SomePass {
//       using Record = ...;       // what the team builds of one record
//       using Part = ...;         // what one member builds of a few records together
//       using Room = ...;         // a member's own scratch, kept from part to part
//       enum class Stop { ... };  // why the take gave no record
//       PassShape shape() const;
//       // Main thread: the next record's lines, as read_text_line_view gives
//       // them (each of a file of its own, asked for with a size of at most
//       // TEXT_VIEW_LINE_MAX); nothing, or why there is none.
//       std::optional<Stop> take(std::string_view* lines);
//       // Any thread, any order: pure work on the part's records.
//       void build(const PassPart<Record, Part>& part, Room& room) const;
//       // Main thread, in order, once the record's part is built: false ends
//       // the run after record i.
//       bool handle(const PassBatch<Record, Part>& batch, size_t i);
//   };
//
// The take is the only step that reads the files; the build sees a part's
// lines and nothing else, so that a member may one day take a stretch of the
// input of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "job/work_team.h"
#include "platform/files/files.h"

// At most this many records go into one batch.
constexpr size_t PASS_BATCH_RECORDS = 4096;

struct PassShape {
    size_t lines_per_record = 1;  // 1 or 2 (a line of each of two files)
    // Records in a batch at most (up to PASS_BATCH_RECORDS): fewer where
    // what the team builds for a record is large.
    size_t batch_records = PASS_BATCH_RECORDS;
    // Records one member of the team builds at a time.
    size_t records_per_part = 32;
};

template <typename Record, typename Part>
class PassRunner;

// The records of one batch: each record's lines as they lie in the files'
// buffers, and what the team built of them. A batch takes no more of a
// file than the file layer keeps in place for two batches
// (TEXT_VIEW_BYTES), so that a batch's lines stay as they were while the
// next one is taken, until the batch is handled.
template <typename Record, typename Part>
class PassBatch {
public:
    size_t size() const { return records; }
    // Line k (0 or 1) of record i, as it was read.
    std::string_view line(size_t i, size_t k = 0) const { return lines[i * lines_per_record + k]; }
    const Record& record(size_t i) const { return built[i]; }
    // The part record i was built in, its first record, and whether i is
    // its last.
    const Part& part_of(size_t i) const { return parts[i / records_per_part]; }
    size_t part_first(size_t i) const { return i - i % records_per_part; }
    bool ends_part(size_t i) const { return (i + 1) % records_per_part == 0 || i + 1 == records; }

private:
    friend class PassRunner<Record, Part>;
    template <typename, typename>
    friend class PassPart;
    size_t lines_per_record = 1;
    size_t records_per_part = 1;
    size_t records = 0;
    std::vector<std::string_view> lines;
    std::vector<Record> built;
    std::vector<Part> parts;
};

// Records [first(), last()) of a batch, as one member builds them: their
// lines to read, their records and the part to fill.
template <typename Record, typename Part>
class PassPart {
public:
    PassPart(PassBatch<Record, Part>& batch, size_t part, size_t first, size_t last)
        : batch(batch), part(part), from(first), to(last) {}
    size_t first() const { return from; }
    size_t last() const { return to; }
    std::string_view line(size_t i, size_t k = 0) const { return batch.line(i, k); }
    Record& record(size_t i) const { return batch.built[i]; }
    Part& out() const { return batch.parts[part]; }

private:
    PassBatch<Record, Part>& batch;
    size_t part;
    size_t from;
    size_t to;
};

// How a run ended: every wanted record taken and handled, a handle ended it,
// or the take's reason for the record after the last one handled.
template <typename Stop>
struct PassEnd {
    bool stopped = false;
    std::optional<Stop> reason;
    bool all() const { return !stopped && !reason; }
};

// The members of the passes' team, the main thread with them.
unsigned pass_members();

// The runner behind run_pass: what every pass shares, once per record type.
template <typename Record, typename Part>
class PassRunner {
public:
    using Batch = PassBatch<Record, Part>;

    explicit PassRunner(const PassShape& shape)
        : per_record(std::clamp<size_t>(shape.lines_per_record, 1, 2)),
          most(std::clamp<size_t>(shape.batch_records, 1, PASS_BATCH_RECORDS)),
          per_part(std::max({shape.records_per_part, size_t{1}, PASS_BATCH_RECORDS / MAX_BATCH_PARTS})) {
        for (Batch& batch : batches) {
            batch.lines_per_record = per_record;
            batch.records_per_part = per_part;
            // The take puts a record's lines in their places in the batch:
            // the views are not copied again.
            batch.lines.resize(most * per_record);
            batch.built.resize(most);
            batch.parts.resize((most + per_part - 1) / per_part);
        }
    }

    // Up to the batch's size or room records; the take's reason when it
    // gave none.
    template <typename Take>
    auto fill(Batch& batch, Take& take, int64_t room) -> decltype(take(nullptr)) {
        batch.records = 0;
        size_t bytes[2] = {0, 0};
        // Room for the longest line after the last one taken.
        const auto full = [&] {
            return bytes[0] + TEXT_VIEW_LINE_MAX > BATCH_BYTES || bytes[1] + TEXT_VIEW_LINE_MAX > BATCH_BYTES;
        };
        while (batch.records < most && !full() && static_cast<int64_t>(batch.records) < room) {
            std::string_view* lines = batch.lines.data() + batch.records * per_record;
            if (auto reason = take(lines)) return reason;
            for (size_t k = 0; k < per_record; ++k) bytes[k] += lines[k].size() + 1;
            ++batch.records;
        }
        return std::nullopt;
    }

    // Takes, builds and handles up to wanted records.
    template <typename Pass>
    PassEnd<typename Pass::Stop> run(Pass& pass, int64_t wanted, WorkTeam& team) {
        std::vector<typename Pass::Room> rooms(team.helpers() + 1);
        const auto task_of = [&](Batch& which) {
            return [&pass, &rooms, this, batch = &which](size_t part, unsigned member) {
                const size_t first = part * per_part;
                pass.build(PassPart<Record, Part>(*batch, part, first, std::min(batch->size(), first + per_part)),
                           rooms[member]);
            };
        };
        const std::function<void(size_t, unsigned)> tasks[2] = {task_of(batches[0]), task_of(batches[1])};
        // The first part of each batch's work, once it is given to the team.
        uint64_t first_part[2] = {0, 0};
        const auto build = [&](size_t slot) {
            first_part[slot] = team.add((batches[slot].size() + per_part - 1) / per_part, tasks[slot]);
        };
        const auto take = [&pass](std::string_view* lines) { return pass.take(lines); };
        const TeamFinish finishing{team};
        PassEnd<typename Pass::Stop> end;
        size_t slot = 0;
        int64_t taken = 0;
        end.reason = fill(batches[slot], take, wanted);
        taken += static_cast<int64_t>(batches[slot].size());
        build(slot);
        for (;;) {
            // The next batch is taken while the team builds this one, and
            // built as soon as it is taken, while this one is handled: the
            // team goes from one batch to the next without waiting to be woken.
            const bool more = !end.reason && taken < wanted;
            decltype(end.reason) next_reason;
            if (more) {
                next_reason = fill(batches[1 - slot], take, wanted - taken);
                taken += static_cast<int64_t>(batches[1 - slot].size());
                build(1 - slot);
            }
            const Batch& batch = batches[slot];
            for (size_t i = 0; i < batch.size(); ++i) {
                // A part's records are handled once the part is done.
                if (i % per_part == 0) team.wait(first_part[slot] + i / per_part);
                if (!pass.handle(batch, i)) {
                    end.stopped = true;
                    end.reason.reset();
                    return end;
                }
            }
            if (end.reason || !more) return end;
            slot = 1 - slot;
            end.reason = next_reason;
        }
    }

private:
    // What one batch may take of each file: two batches' lines are held at
    // a time, each line counted one byte longer, as the file layer counts them.
    static constexpr size_t BATCH_BYTES = TEXT_VIEW_BYTES / 2;
    // Two batches' parts are given to the team at a time.
    static constexpr size_t MAX_BATCH_PARTS = 256;

    // The team is done with the batch on every way out of a run.
    struct TeamFinish {
        WorkTeam& team;
        ~TeamFinish() { team.finish(); }
    };

    size_t per_record;
    size_t most;
    size_t per_part;
    Batch batches[2];
};

// Takes, builds and handles up to wanted records of the pass, on the
// passes' team. A run may follow another on the same files: a pass that
// dealt with a take's reason (a new volume opened) goes on with a new run.
template <typename Pass>
PassEnd<typename Pass::Stop> run_pass(Pass& pass, int64_t wanted, WorkTeam& team = pass_team()) {
    PassRunner<typename Pass::Record, typename Pass::Part> runner(pass.shape());
    return runner.run(pass, wanted, team);
}
