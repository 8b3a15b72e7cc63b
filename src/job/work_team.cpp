#include "job/work_team.h"

#include <algorithm>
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
        part_done[part].store(true, std::memory_order_release);
    }
}

bool WorkTeam::help(size_t part) {
    // A part after it is left to the helpers: the caller has the records
    // before it to handle.
    if (!running || next_part.load(std::memory_order_relaxed) > part) return false;
    const size_t taken = next_part.fetch_add(1, std::memory_order_relaxed);
    if (taken >= part_count) return false;
    (*current)(taken, 0);
    part_done[taken].store(true, std::memory_order_release);
    return true;
}

void WorkTeam::wait_part(size_t part, const std::function<bool()>& meanwhile) {
    if (!running || part >= part_count) return;
    // A part being done is done within microseconds: looked at again and
    // again, and only then is the processor offered to others.
    for (unsigned looks = 0; !part_done[part].load(std::memory_order_acquire); ++looks) {
        if (help(part) || (meanwhile && meanwhile())) continue;
        if (looks % 256 == 255) std::this_thread::yield();
    }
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
    if (parts > part_room) {
        part_done = std::make_unique<std::atomic<bool>[]>(parts);
        part_room = parts;
    }
    for (size_t part = 0; part < parts; ++part) part_done[part].store(false, std::memory_order_relaxed);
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

unsigned pass_helpers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : std::min(processors - 1, 6U);
}


WorkTeam& pass_team() {
    static WorkTeam team(pass_helpers());
    return team;
}
