#include "job/pass_pipeline.h"

#include <algorithm>
#include <utility>

#include "job/work_team.h"
#include "platform/files/files.h"

namespace {

// What one batch may take of each file: two batches' lines are held at a
// time, each line counted one byte longer, as the file layer counts them.
constexpr size_t BATCH_BYTES = TEXT_VIEW_BYTES / 2;
// Two batches' parts are given to the team at a time.
constexpr size_t MAX_BATCH_PARTS = 256;

// The team is done with the batch on every way out of a run, a shut-down
// that unwinds through a handle included.
struct TeamFinish {
    WorkTeam& team;
    ~TeamFinish() { team.finish(); }
};

}  // namespace

// Fills a batch with the records a pass takes.
struct PassBatchFiller {
    // Up to the batch's size or `room` records; TAKE_OK when nothing
    // stopped the taking.
    static int fill(PassBatch& batch, const PassSteps& steps, int64_t room) {
        const size_t per_record = std::clamp<size_t>(steps.lines_per_record, 1, 2);
        batch.lines_per_record = per_record;
        batch.records = 0;
        const size_t most = std::clamp<size_t>(steps.batch_records, 1, PASS_BATCH_RECORDS);
        // The take puts a record's lines in their places in the batch: the
        // views are not copied again.
        batch.lines.resize(most * per_record);
        size_t bytes[2] = {0, 0};
        // Room for the longest line after the last one taken.
        const auto full = [&] {
            return bytes[0] + TEXT_VIEW_LINE_MAX > BATCH_BYTES || bytes[1] + TEXT_VIEW_LINE_MAX > BATCH_BYTES;
        };
        while (batch.records < most && !full() && static_cast<int64_t>(batch.records) < room) {
            std::string_view* lines = batch.lines.data() + batch.records * per_record;
            const int taken = steps.take(lines);
            if (taken != TAKE_OK) return taken;
            for (size_t k = 0; k < per_record; ++k) bytes[k] += lines[k].size() + 1;
            ++batch.records;
        }
        return TAKE_OK;
    }

    static void set_slot(PassBatch& batch, size_t slot) { batch.batch_slot = slot; }
};

int run_pass_pipeline(const PassSteps& steps, int64_t wanted) { return run_pass_pipeline(steps, wanted, pass_team()); }

int run_pass_pipeline(const PassSteps& steps, int64_t wanted, WorkTeam& team) {
    PassBatch batches[2];
    PassBatchFiller::set_slot(batches[1], 1);
    // Parts of a few records each, no more of a batch than the team keeps
    // in view at a time.
    const size_t per_part = std::max({steps.records_per_part, size_t{1}, PASS_BATCH_RECORDS / MAX_BATCH_PARTS});
    const auto task_of = [&](const PassBatch& which) {
        return [&steps, per_part, batch = &which](size_t part, unsigned member) {
            const size_t first = part * per_part;
            steps.build(*batch, part, first, std::min(batch->size(), first + per_part), member);
        };
    };
    const std::function<void(size_t, unsigned)> tasks[2] = {task_of(batches[0]), task_of(batches[1])};
    // The first part of each batch's work, once it is given to the team.
    uint64_t first_part[2] = {0, 0};
    const auto build = [&](const PassBatch& which) {
        first_part[which.slot()] = team.add((which.size() + per_part - 1) / per_part, tasks[which.slot()]);
    };
    const TeamFinish finishing{team};
    PassBatch* batch = &batches[0];
    PassBatch* next = &batches[1];
    int64_t taken = 0;
    int end = PassBatchFiller::fill(*batch, steps, wanted);
    taken += static_cast<int64_t>(batch->size());
    build(*batch);
    for (;;) {
        // The next batch is taken while the team builds this one, and built
        // as soon as it is taken, while this one is handled: the team goes
        // from one batch to the next without waiting to be woken.
        const bool more = end == TAKE_OK && taken < wanted;
        int next_end = TAKE_OK;
        if (more) {
            next_end = PassBatchFiller::fill(*next, steps, wanted - taken);
            taken += static_cast<int64_t>(next->size());
            build(*next);
        }
        for (size_t i = 0; i < batch->size(); ++i) {
            // A part's records are handled once the part is done.
            if (i % per_part == 0) team.wait(first_part[batch->slot()] + i / per_part);
            if (!steps.handle(*batch, i)) return PASS_STOPPED;
        }
        if (end != TAKE_OK) return end;
        if (!more) return PASS_ALL;
        std::swap(batch, next);
        end = next_end;
    }
}

unsigned pass_members() { return pass_team().helpers() + 1; }
