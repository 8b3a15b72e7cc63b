#include "receive/forward_batch.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "receive/ncoa_reader.h"
#include "receive/reading_summary.h"

// ---------------------------------------------------------------- the team

WorkTeam::WorkTeam(unsigned helpers) {
    threads.reserve(helpers);
    for (unsigned member = 1; member <= helpers; ++member) threads.emplace_back([this, member] { serve(member); });
}

WorkTeam::~WorkTeam() {
    {
        const std::lock_guard<std::mutex> hold(lock);
        stopping.store(true);
        generation.fetch_add(1);
    }
    started.notify_all();
    for (std::thread& thread : threads) thread.join();
}

void WorkTeam::take_parts(unsigned member) {
    for (;;) {
        const size_t part = next_part.fetch_add(1, std::memory_order_relaxed);
        if (part >= part_count) return;
        (*current)(part, member);
    }
}

bool WorkTeam::help(size_t part) {
    // A part after it is left to the helpers: the caller has the records
    // before it to handle.
    if (!running || next_part.load(std::memory_order_relaxed) > part) return false;
    const size_t taken = next_part.fetch_add(1, std::memory_order_relaxed);
    if (taken >= part_count) return false;
    (*current)(taken, 0);
    return true;
}

namespace {

// How often a helper with nothing to do looks again before it sleeps: about
// a millisecond, longer than the main thread takes between two tasks.
constexpr int LOOKS_BEFORE_SLEEP = 2000;

}  // namespace

void WorkTeam::serve(unsigned member) {
    uint64_t seen = 0;
    for (;;) {
        for (int look = 0; look < LOOKS_BEFORE_SLEEP && generation.load(std::memory_order_acquire) == seen; ++look) {
            std::this_thread::yield();
        }
        if (generation.load(std::memory_order_acquire) == seen) {
            std::unique_lock<std::mutex> hold(lock);
            started.wait(hold, [&] { return generation.load(std::memory_order_acquire) != seen; });
        }
        seen = generation.load(std::memory_order_acquire);
        if (stopping.load()) return;
        take_parts(member);
        helpers_done.fetch_add(1, std::memory_order_acq_rel);
    }
}

void WorkTeam::start(size_t parts, const std::function<void(size_t, unsigned)>& task) {
    current = &task;
    part_count = parts;
    next_part.store(0, std::memory_order_relaxed);
    running = true;
    if (threads.empty()) return;
    helpers_done.store(0, std::memory_order_relaxed);
    {
        // Under the lock, so that a helper about to sleep sees it or is woken.
        const std::lock_guard<std::mutex> hold(lock);
        generation.fetch_add(1, std::memory_order_release);
    }
    started.notify_all();
}

void WorkTeam::finish() {
    if (!running) return;
    take_parts(0);
    // The helpers are at most one part from done.
    while (helpers_done.load(std::memory_order_acquire) != threads.size()) std::this_thread::yield();
    running = false;
    current = nullptr;
}

unsigned reading_helpers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(processors - 1, 6U);
}

// --------------------------------------------------------------- the batch

namespace {

// Records a member builds at a time: enough to make a hand-over rare.
constexpr size_t RECORDS_PER_PART = 16;

}  // namespace

ForwardBatch::ForwardBatch(size_t capacity) : capacity(std::max<size_t>(capacity, 1)) {
    records.reserve(this->capacity);
}

void ForwardBatch::add(std::string_view source_line, std::string_view ncoa_line) {
    BatchRecord record{};
    record.source = source_line.data();
    record.source_length = static_cast<uint32_t>(source_line.size());
    record.ncoa = ncoa_line.data();
    record.ncoa_length = static_cast<uint32_t>(ncoa_line.size());
    records.push_back(record);
}

ForwardBuilder::ForwardBuilder(unsigned helpers) : rooms(helpers + 1), team(helpers) {
    // Room made here, so that the helpers seldom need to ask for memory.
    for (Room& room : rooms) room.line.reserve(2 * SOURCE_LINE_MAX);
    task = [this](size_t part, unsigned member) {
        Room& room = rooms[member];
        std::vector<BatchRecord>& records = building->records;
        const size_t first = part * RECORDS_PER_PART;
        const size_t last = std::min(records.size(), first + RECORDS_PER_PART);
        std::string& lines = part_lines[part];
        for (size_t i = first; i < last; ++i) build_record(records[i], room, lines, settings);
        part_done[part].store(true, std::memory_order_release);
    };
}

void ForwardBuilder::build_record(BatchRecord& record, Room& room, std::string& lines, const BatchSettings& settings) {
    const size_t length = keep_and_clean_source_line(std::string_view(record.source, record.source_length),
                                                     room.kept.data(), room.cleaned.data());
    load_ncoa_output_line(room.ncoa, std::string_view(record.ncoa, record.ncoa_length));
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
    record.line_at = static_cast<uint32_t>(lines.size());
    record.line_length = static_cast<uint32_t>(built.size());
    lines.append(built);
}

void ForwardBuilder::start(ForwardBatch& batch, const BatchSettings& with) {
    building = &batch;
    settings = with;
    const size_t parts = (batch.size() + RECORDS_PER_PART - 1) / RECORDS_PER_PART;
    if (parts > part_room) {
        part_done = std::make_unique<std::atomic<bool>[]>(parts);
        part_room = parts;
    }
    if (part_lines.size() < parts) part_lines.resize(parts);
    for (size_t part = 0; part < parts; ++part) {
        part_done[part].store(false, std::memory_order_relaxed);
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
    const size_t part = i / RECORDS_PER_PART;
    // A part being built is done within microseconds: looked at again and
    // again, and only then is the processor offered to others.
    for (unsigned looks = 0; !part_done[part].load(std::memory_order_acquire); ++looks) {
        if (team.help(part) || (meanwhile && meanwhile())) continue;
        if (looks % 256 == 255) std::this_thread::yield();
    }
}

void ForwardBuilder::finish() {
    team.finish();
    building = nullptr;
}

std::string_view ForwardBuilder::line(const ForwardBatch& batch, size_t i) const {
    const BatchRecord& record = batch.records[i];
    return std::string_view(part_lines[i / RECORDS_PER_PART].data() + record.line_at, record.line_length);
}

LastNameTexts ForwardBuilder::mismatch_texts(const ForwardBatch& batch, size_t i,
                                             const BatchSettings& with) const {
    // Built once more, here, for the texts the check compared.
    const auto room = std::make_unique<Room>();
    BatchRecord again = batch.records[i];
    std::string lines;
    build_record(again, *room, lines, with);
    return room->compared;
}
