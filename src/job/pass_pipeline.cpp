#include "job/pass_pipeline.h"

#include <algorithm>
#include <utility>

#include "job/work_team.h"

namespace {

// A batch holds about half a megabyte of lines at most: few hand-overs to
// the team, and the lines stay in the processors' caches.
constexpr size_t BATCH_BYTES = 512 * 1024;

// The team is done with the batch on every way out of a run, a shut-down
// that unwinds through a handle included.
struct TeamFinish {
    WorkTeam& team;
    ~TeamFinish() { team.finish(); }
};

}  // namespace

// Fills a batch with the records a pass takes.
struct PassBatchFiller {
    static void clear(PassBatch& batch, size_t lines_per_record, size_t slot) {
        batch.lines_per_record = lines_per_record;
        batch.batch_slot = slot;
        batch.records = 0;
        batch.bytes.clear();
        // A whole batch's lines, and the longest line after them, without moving.
        batch.bytes.reserve(BATCH_BYTES + 4096);
        batch.starts.assign(1, 0);
    }

    // Up to the batch's size or `room` records; TAKE_OK when nothing
    // stopped the taking.
    static int fill(PassBatch& batch, const PassSteps& steps, int64_t room) {
        clear(batch, steps.lines_per_record, batch.batch_slot);
        std::string_view lines[2];
        const size_t most = std::clamp<size_t>(steps.batch_records, 1, PASS_BATCH_RECORDS);
        while (batch.records < most && batch.bytes.size() < BATCH_BYTES &&
               static_cast<int64_t>(batch.records) < room) {
            const int taken = steps.take(lines);
            if (taken != TAKE_OK) return taken;
            for (size_t k = 0; k < batch.lines_per_record; ++k) {
                batch.bytes.insert(batch.bytes.end(), lines[k].begin(), lines[k].end());
                batch.starts.push_back(batch.bytes.size());
            }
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
    PassBatch* batch = &batches[0];
    PassBatch* next = &batches[1];
    const size_t per_part = std::max<size_t>(steps.records_per_part, 1);
    // The team builds one batch at a time: the one it was started on.
    const PassBatch* building = nullptr;
    const std::function<void(size_t, unsigned)> task = [&](size_t part, unsigned member) {
        const size_t first = part * per_part;
        steps.build(*building, part, first, std::min(building->size(), first + per_part), member);
    };
    const auto start_building = [&](const PassBatch& which) {
        building = &which;
        team.start((which.size() + per_part - 1) / per_part, task);
    };
    const TeamFinish finishing{team};
    int64_t taken = 0;
    int end = PassBatchFiller::fill(*batch, steps, wanted);
    taken += static_cast<int64_t>(batch->size());
    start_building(*batch);
    for (;;) {
        // The next batch is taken while the team builds this one, and built
        // while this one is handled: the team seldom waits to be woken.
        const bool more = end == TAKE_OK && taken < wanted;
        int next_end = TAKE_OK;
        if (more) {
            next_end = PassBatchFiller::fill(*next, steps, wanted - taken);
            taken += static_cast<int64_t>(next->size());
        }
        team.finish();
        if (more) start_building(*next);
        for (size_t i = 0; i < batch->size(); ++i) {
            if (!steps.handle(*batch, i)) return PASS_STOPPED;
        }
        if (end != TAKE_OK) return end;
        if (!more) return PASS_ALL;
        std::swap(batch, next);
        end = next_end;
    }
}

unsigned pass_members() { return pass_team().helpers() + 1; }
