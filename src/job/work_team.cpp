#include "job/work_team.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

WorkTeam::WorkTeam(unsigned helpers) {
    threads.reserve(helpers);
    for (unsigned member = 1; member <= helpers; ++member) {
        try {
            threads.emplace_back([this, member] { serve(member); });
        } catch (const std::system_error&) {
            // No more threads to be had: the team works with those it has,
            // or the caller alone.
            break;
        }
    }
}

WorkTeam::~WorkTeam() {
    {
        const std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    task_started.notify_all();
    for (std::thread& thread : threads) thread.join();
}

namespace {

uint64_t first_part_of(uint32_t task_number) { return static_cast<uint64_t>(task_number) << 32; }

}  // namespace

bool WorkTeam::do_next_part(const TaskView& view, unsigned member) {
    // A helper knows the task as it was when it woke; the counter tells
    // whether that start still runs.
    uint64_t seen = next_part.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<uint32_t>(seen >> 32) != view.number) return false;
        const auto part = static_cast<size_t>(static_cast<uint32_t>(seen));
        if (part >= view.parts) return false;
        if (next_part.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            (*view.task)(part, member);
            part_done[part].store(true);
            // Both sequentially consistent: either the caller sees the part
            // done, or this sees it waiting and wakes it under the lock.
            if (caller_waiting.load()) {
                const std::lock_guard<std::mutex> hold(lock);
                part_finished.notify_one();
            }
            return true;
        }
    }
}

size_t WorkTeam::parts_left(const TaskView& view) const {
    const uint64_t next = next_part.load(std::memory_order_relaxed);
    if (static_cast<uint32_t>(next >> 32) != view.number) return 0;
    const auto part = static_cast<size_t>(static_cast<uint32_t>(next));
    return part < view.parts ? view.parts - part : 0;
}

void WorkTeam::serve(unsigned member) {
    uint32_t seen = 0;
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        task_started.wait(hold, [&] { return stopping || task_number != seen; });
        if (stopping) return;
        seen = task_number;
        const TaskView view{task_number, part_count, task};
        hold.unlock();
        // Helpers wake one another, so that the caller pays for one wake-up
        // only: the next is woken while parts are left for it.
        if (parts_left(view) > 1) task_started.notify_one();
        while (do_next_part(view, member)) {
        }
        hold.lock();
    }
}

void WorkTeam::start(size_t parts, const std::function<void(size_t, unsigned)>& fn) {
    if (parts > part_room) {
        part_done = std::make_unique<std::atomic<bool>[]>(parts);
        part_room = parts;
    }
    for (size_t part = 0; part < parts; ++part) part_done[part].store(false, std::memory_order_relaxed);
    {
        // A helper reads the task under the lock when it wakes, and the
        // counter after; the task before is over (finish), so no helper is
        // in it.
        const std::lock_guard<std::mutex> hold(lock);
        ++task_number;
        task = &fn;
        part_count = parts;
        next_part.store(first_part_of(task_number), std::memory_order_release);
    }
    running = true;
    // The caller does a part too: no helper is woken for a single one.
    if (parts > 1 && !threads.empty()) task_started.notify_one();
}

void WorkTeam::wait_part(size_t part) {
    if (!running || part >= part_count) return;
    while (!part_done[part].load()) {
        if (do_next_part(TaskView{task_number, part_count, task}, 0)) continue;
        // Every part left is a helper's: sleep until one is done.
        std::unique_lock<std::mutex> hold(lock);
        caller_waiting.store(true);
        part_finished.wait(hold, [&] { return part_done[part].load(); });
        caller_waiting.store(false);
    }
}

void WorkTeam::finish() {
    if (!running) return;
    for (size_t part = 0; part < part_count; ++part) wait_part(part);
    running = false;
}

unsigned pass_helpers() {
    // For shared servers and for measuring: the user says how many.
    if (const char* given = std::getenv("TARVENO_HELPERS"); given != nullptr && given[0] != '\0') {
        char* end = nullptr;
        const long number = std::strtol(given, &end, 10);
        if (*end == '\0' && number >= 0 && number <= 64) return static_cast<unsigned>(number);
    }
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(processors - 1, 6U);
}

WorkTeam& pass_team() {
    static WorkTeam team(pass_helpers());
    return team;
}
