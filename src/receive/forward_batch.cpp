/*
 * Pairs of input lines are collected as views, split into parts of 16 records and built into
 * output lines by a team, with one string for each part. start fixes the batch and settings and
 * hands out the parts, wait_for holds the caller until a record's part is done, and line then
 * gives its text. finish must come before the batch is changed or another is started, since the
 * team works on its records until then.
 */
#include "receive/forward_batch.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "receive/ncoa_reader.h"
#include "receive/reading_summary.h"

// --------------------------------------------------------------- the batch

namespace {

// Records a member builds at a time: enough to make a hand-over rare.
constexpr size_t RECORDS_PER_PART = 16;

}  // namespace

// A capacity of 0 becomes 1, as an empty batch would otherwise count as full.
ForwardBatch::ForwardBatch(size_t capacity) : capacity(std::max<size_t>(capacity, 1)) {
    records.reserve(this->capacity);
}

// Keeps pointers and lengths only and does not check the capacity; outcome and answer mean nothing
// until the record is built.
void ForwardBatch::add(std::string_view source_line, std::string_view ncoa_line) {
    BatchRecord record{};
    record.source = source_line.data();
    record.source_length = static_cast<uint32_t>(source_line.size());
    record.ncoa = ncoa_line.data();
    record.ncoa_length = static_cast<uint32_t>(ncoa_line.size());
    records.push_back(record);
}

ForwardBuilder::ForwardBuilder(WorkTeam& team) : rooms(team.helpers() + 1), team(team) {
    // Room made here, so that the helpers seldom need to ask for memory.
    for (Room& room : rooms) room.line.reserve(2 * SOURCE_LINE_MAX);
    // The task holds this, so the builder must stay where it is; member picks a room no other
    // thread uses meanwhile.
    task = [this](size_t part, unsigned member) {
        Room& room = rooms[member];
        std::vector<BatchRecord>& records = building->records;
        // Of 40 records, part 2 takes 32 to 39. Parts share no record and no string, so no lock is
        // needed.
        const size_t first = part * RECORDS_PER_PART;
        const size_t last = std::min(records.size(), first + RECORDS_PER_PART);
        std::string& lines = part_lines[part];
        for (size_t i = first; i < last; ++i) build_record(records[i], room, lines, settings);
    };
}

void ForwardBuilder::build_record(BatchRecord& record, Room& room, std::string& lines, const BatchSettings& settings) {
    const size_t length = keep_and_clean_source_line(std::string_view(record.source, record.source_length),
                                                     room.kept.data(), room.cleaned.data());
    load_ncoa_output_line(room.ncoa, std::string_view(record.ncoa, record.ncoa_length));
    // Set before the early returns, so that a record without a line has its answer too.
    record.answer = reading_answer_of(room.ncoa);
    const bool bad = is_bad_address(room.ncoa);
    if (settings.record_choice == RECORDS_GOOD_ONLY && bad) {
        record.outcome = BatchOutcome::passed_over;
        return;
    }
    const SourceLinePair pair{room.cleaned.data(), room.kept.data(), length};
    if (build_forward_line(pair, room.ncoa, bad, *settings.receive, *settings.layout, settings.case_choice, room.line,
                           room.compared) == ForwardBuild::last_name_mismatch) {
        record.outcome = BatchOutcome::last_name_mismatch;
        return;
    }
    record.outcome = BatchOutcome::line;
    const std::string_view built = room.line.text();
    // An offset rather than a pointer, because lines may move as it grows.
    record.line_at = static_cast<uint32_t>(lines.size());
    record.line_length = static_cast<uint32_t>(built.size());
    lines.append(built);
}

void ForwardBuilder::start(ForwardBatch& batch, const BatchSettings& with) {
    building = &batch;
    settings = with;
    // Rounded up: 40 records give 55 / 16 = 3 parts.
    const size_t parts = (batch.size() + RECORDS_PER_PART - 1) / RECORDS_PER_PART;
    // Grown before the team starts, since a resize could move strings being filled.
    if (part_lines.size() < parts) part_lines.resize(parts);
    for (size_t part = 0; part < parts; ++part) {
        // About the room its lines take, made here, so that the team seldom
        // needs to ask for memory.
        size_t bytes = 0;
        const size_t last = std::min(batch.records.size(), (part + 1) * RECORDS_PER_PART);
        for (size_t i = part * RECORDS_PER_PART; i < last; ++i) bytes += batch.records[i].source_length + 16;
        part_lines[part].clear();
        part_lines[part].reserve(bytes);
    }
    team.start(parts, task);
}

void ForwardBuilder::wait_for(size_t i, const std::function<bool()>& meanwhile) {
    // Waits for the whole part: record 35 is ready once records 32 to 47 are.
    team.wait_part(i / RECORDS_PER_PART, meanwhile);
}

void ForwardBuilder::finish() {
    team.finish();
    // The task reads through building, so it is cleared only after the team has finished.
    building = nullptr;
}

// Holds once the record's part is done; a record without a line gives an empty view, its length
// still 0.
std::string_view ForwardBuilder::line(const ForwardBatch& batch, size_t i) const {
    const BatchRecord& record = batch.records[i];
    return std::string_view(part_lines[i / RECORDS_PER_PART].data() + record.line_at, record.line_length);
}

void ForwardBuilder::prefetch(const ForwardBatch& batch, size_t i) const {
    __builtin_prefetch(&batch.records[i]);
    // Before its part is done, the record and string may still be changing under another thread.
    if (!team.part_is_done(i / RECORDS_PER_PART)) return;
    const std::string_view built = line(batch, i);
    for (size_t offset = 0; offset < built.size(); offset += 64) __builtin_prefetch(built.data() + offset);
}

LastNameTexts ForwardBuilder::mismatch_texts(const ForwardBatch& batch, size_t i,
                                             const BatchSettings& with) const {
    // Built once more, here, for the texts the check compared.
    const auto room = std::make_unique<Room>();
    // A copy, so that the batch's record stays as it was; the room is new because the team may be
    // using its own.
    BatchRecord again = batch.records[i];
    std::string lines;
    build_record(again, *room, lines, with);
    return room->compared;
}
