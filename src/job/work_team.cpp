#include "job/work_team.h"

#include <algorithm>
#include <cstdlib>

#include "platform/process/environment.h"

WorkTeam::WorkTeam(unsigned helpers) {
    for (unsigned member = 1; member <= helpers; ++member) {
        // No more threads to be had: the team works with those it has, or
        // the caller alone.
        if (!threads.start([this, member] { serve(member); })) break;
    }
}

WorkTeam::~WorkTeam() {
    finish();
    {
        const std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    parts_added.notify_all();
    threads.join_all();
}

bool WorkTeam::do_next_part(unsigned member) {
    uint64_t taken = next.load(std::memory_order_acquire);
    for (;;) {
        // Parts are begun in the order they were added.
        if (taken >= added.load(std::memory_order_acquire)) return false;
        if (next.compare_exchange_weak(taken, taken + 1, std::memory_order_acq_rel, std::memory_order_acquire)) break;
    }
    const Part part = parts[taken % RING];
    (*part.task)(part.index, member);
    done[taken % RING].store(taken + 1);
    // Both sequentially consistent: either the caller sees the part done,
    // or this sees it waiting and wakes it under the lock.
    if (caller_waiting.load()) {
        const std::lock_guard<std::mutex> hold(lock);
        part_finished.notify_one();
    }
    return true;
}

void WorkTeam::serve(unsigned member) {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            parts_added.wait(hold, [this] {
                return stopping || next.load(std::memory_order_acquire) < added.load(std::memory_order_acquire);
            });
            if (stopping) return;
        }
        // Helpers wake one another, so that the caller pays for one
        // wake-up: the next is woken while parts are left for it.
        if (added.load(std::memory_order_acquire) - next.load(std::memory_order_acquire) > 1) {
            parts_added.notify_one();
        }
        while (do_next_part(member)) {
        }
    }
}

uint64_t WorkTeam::add(size_t count, const std::function<void(size_t, unsigned)>& task) {
    const uint64_t first = added.load(std::memory_order_relaxed);
    // A part's slot is used again only once the part there before is done.
    for (; finished_to + RING < first + count; ++finished_to) wait(finished_to);
    for (size_t index = 0; index < count; ++index) parts[(first + index) % RING] = Part{&task, index};
    {
        // Under the lock, so that a helper about to sleep sees the parts or
        // is woken for them.
        const std::lock_guard<std::mutex> hold(lock);
        added.store(first + count, std::memory_order_release);
    }
    if (count > 0 && threads.size() > 0) parts_added.notify_one();
    return first;
}

namespace {

// A pause between two looks at a part being done: the core's other thread
// runs meanwhile, and the look does not flood the memory bus.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Looks at a part a helper is doing before the caller sleeps on it: a part
// is a few records' work, done in microseconds, while a sleep and its
// wake-up cost the caller more than that.
constexpr int LOOKS_BEFORE_SLEEP = 2000;

}  // namespace

void WorkTeam::wait(uint64_t number) {
    if (number >= added.load(std::memory_order_relaxed)) return;
    std::atomic<uint64_t>& slot = done[number % RING];
    const auto is_done = [&] { return slot.load(std::memory_order_acquire) == number + 1; };
    while (!is_done()) {
        // The part itself when no one has begun it, else a later one: the
        // caller works rather than waits while there is work.
        if (do_next_part(0)) continue;
        for (int looks = 0; looks < LOOKS_BEFORE_SLEEP && !is_done(); ++looks) relax();
        if (is_done()) break;
        std::unique_lock<std::mutex> hold(lock);
        caller_waiting.store(true);
        part_finished.wait(hold, [&] { return slot.load() == number + 1; });
        caller_waiting.store(false);
    }
}

void WorkTeam::finish() {
    const uint64_t end = added.load(std::memory_order_relaxed);
    for (uint64_t number = finished_to; number < end; ++number) wait(number);
    finished_to = end;
}

unsigned pass_helpers() {
    // For shared servers and for measuring: the user says how many.
    if (const char* given = environment_value("TARVENO_HELPERS"); given != nullptr && given[0] != '\0') {
        char* end = nullptr;
        const long number = std::strtol(given, &end, 10);
        if (*end == '\0' && number >= 0 && number <= 64) return static_cast<unsigned>(number);
    }
    // Two helpers give most of what a team can: the main thread's reading and
    // writing set the pace, and every helper more costs wake-ups and the
    // moving of lines between processors for little.
    const unsigned processors = processor_count();
    return processors <= 1 ? 0 : std::min(processors - 1, 2U);
}

WorkTeam& pass_team() {
    // The process's helper threads: started at the first pass and kept, so
    // that no pass pays for starting them again.
    static WorkTeam team(pass_helpers());
    return team;
}
