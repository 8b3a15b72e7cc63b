/*
 * Keeps the running threads in a list hidden from the header; start adds to it, join_all waits and
 * empties it.
 */
#include "platform/process/threads.h"

#include <system_error>
#include <thread>
#include <vector>

struct ThreadGroup::Threads {
    std::vector<std::thread> running;
};

ThreadGroup::ThreadGroup() : threads(std::make_unique<Threads>()) {}

// Destroying a std::thread still joinable would terminate the program.
ThreadGroup::~ThreadGroup() { join_all(); }

bool ThreadGroup::start(std::function<void()> task) {
    try {
        // A failed start throws and adds nothing, so size counts only started threads.
        threads->running.emplace_back(std::move(task));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ThreadGroup::join_all() {
    for (std::thread& thread : threads->running) {
        if (thread.joinable()) thread.join();
    }
    threads->running.clear();
}

unsigned ThreadGroup::size() const { return static_cast<unsigned>(threads->running.size()); }

unsigned processor_count() { return std::thread::hardware_concurrency(); }
