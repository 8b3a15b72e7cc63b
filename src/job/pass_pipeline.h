// The one way the long passes (the analysis, the write pass, the simulated
// pass and the reading) go through their records: the main thread takes a
// batch of lines, the team does each record's pure work (taking the line
// apart, measuring, building what goes out), and the main thread then
// handles the records one by one in order (writing, counting, looking at
// the keyboard) exactly as it would alone. While the team builds one batch,
// the main thread takes the next; while it handles one, the team builds the
// next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// The records of one batch: each record's lines as they lie in the files'
// buffers. A batch takes no more of a file than the file layer keeps in
// place for two batches (TEXT_VIEW_BYTES), so that a batch's lines stay as
// they were while the next one is taken, until the batch is handled.
class alignas(64) PassBatch {
public:
    size_t size() const { return records; }
    // Two batches are in the pipeline at a time, 0 and 1: what the team
    // builds for a record goes to the room of its batch's slot, so that one
    // batch's results stay while the next is built.
    size_t slot() const { return batch_slot; }
    // Line k (0 or 1) of record i, as it was read.
    std::string_view line(size_t i, size_t k = 0) const { return lines[i * lines_per_record + k]; }

private:
    friend struct PassBatchFiller;
    size_t lines_per_record = 1;
    size_t batch_slot = 0;
    size_t records = 0;
    std::vector<std::string_view> lines;
};

// What a take gives: TAKE_OK, or the pass's own reason (above 0) why no
// record was taken. The pass learns it once the records before are handled.
constexpr int TAKE_OK = 0;

// At most this many records go into one batch.
constexpr size_t PASS_BATCH_RECORDS = 4096;

struct PassSteps {
    size_t lines_per_record = 1;
    // Records in a batch at most (up to PASS_BATCH_RECORDS): fewer where
    // what the team builds for a record is large.
    size_t batch_records = PASS_BATCH_RECORDS;
    // Records one member of the team works on at a time.
    size_t records_per_part = 32;
    // Main thread: the lines of the next record into lines[0 ...
    // lines_per_record), as read_text_line_view gives them (each of a file of
    // its own, asked for with a size of at most TEXT_VIEW_LINE_MAX); TAKE_OK,
    // or the reason no record was taken.
    std::function<int(std::string_view* lines)> take;
    // Any thread, any order: the pure work on records [first, last) of
    // part `part` of the batch, by `member` (0 is the main thread, 1 to the
    // team's helpers the others; each has its own room).
    std::function<void(const PassBatch& batch, size_t part, size_t first, size_t last, unsigned member)> build;
    // Main thread, in order, once the batch is built: false ends the pass
    // after record i.
    std::function<bool(const PassBatch& batch, size_t i)> handle;
};

// How a run ended: every wanted record taken and handled (PASS_ALL), a
// handle said stop (PASS_STOPPED), or the take's reason for the record
// after the last one handled.
constexpr int PASS_ALL = 0;
constexpr int PASS_STOPPED = -1;

// Takes, builds and handles up to wanted records. A run may follow another
// on the same files: a pass that dealt with a take's reason (a new volume
// opened) goes on with a new run.
int run_pass_pipeline(const PassSteps& steps, int64_t wanted);
// The same on a given team (the passes use pass_team()).
class WorkTeam;
int run_pass_pipeline(const PassSteps& steps, int64_t wanted, WorkTeam& team);

// The members of the passes' team, the main thread with them: the rooms a
// pass's build step needs.
unsigned pass_members();
