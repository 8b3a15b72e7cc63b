// Threads of the program's own and the processors they run on. The program
// starts its helper threads here, so that nothing outside the platform
// needs the system's thread interface.
#pragma once

#include <functional>
#include <memory>

// Threads started together and joined together, when the group is told to
// or at its end.
class ThreadGroup {
public:
    ThreadGroup();
    ~ThreadGroup();
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    // Starts task on a new thread; false when the system gives no more.
    bool start(std::function<void()> task);
    // Waits for every thread started to end.
    void join_all();
    unsigned size() const;

private:
    struct Threads;
    std::unique_ptr<Threads> threads;
};

// Processors the program may run on; 0 when the system does not say.
unsigned processor_count();
