// A small team of threads for the long passes: the main thread reads a
// batch of records, the team does the pure work on them, and the main thread
// handles them in order, so that nothing the user sees or the files get
// depends on how the work was shared out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Threads that run the parts of a task while the thread that asks goes on
// with other work, then helps with what is left.
class WorkTeam {
public:
    // helpers: threads besides the caller (0: the caller does it all).
    explicit WorkTeam(unsigned helpers);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    // task(part, member) for every part in [0, parts): begun by the helpers
    // (members 1 to helpers()) now, finished by finish(), in which the
    // caller (member 0) takes the parts still left and waits for the rest.
    // The task must stay alive until then.
    void start(size_t parts, const std::function<void(size_t part, unsigned member)>& task);
    // The caller does the next part not yet begun when that is part or one
    // before it; false when it is being done already (or none is left).
    bool help(size_t part);
    // Waits until part is done, doing it or a part before it itself when
    // none has begun it, and meanwhile other work, in small steps, while it
    // waits (meanwhile returns false when there is none left for now): the
    // caller can handle the results in order while the rest is being done.
    void wait_part(size_t part, const std::function<bool()>& meanwhile = {});
    void finish();
    // Whether part of the task now running is done.
    bool part_is_done(size_t part) const {
        return running && part < part_count && part_done[part].load(std::memory_order_acquire);
    }
    unsigned helpers() const { return static_cast<unsigned>(threads.size()); }

private:
    void serve(unsigned member);
    void take_parts(unsigned member);

    std::vector<std::thread> threads;
    // A task follows the one before closely: a helper looks for the next one
    // for a while before it sleeps until woken.
    std::mutex lock;
    std::condition_variable started;
    std::atomic<uint64_t> generation{0};
    std::atomic<bool> stopping{false};
    std::atomic<unsigned> helpers_done{0};
    bool running = false;
    const std::function<void(size_t, unsigned)>* current = nullptr;
    size_t part_count = 0;
    std::atomic<size_t> next_part{0};
    // Which parts of the task are done.
    std::unique_ptr<std::atomic<bool>[]> part_done;
    size_t part_room = 0;
};

// The helper threads a long pass uses on this machine: a few, and none on a
// single processor.
unsigned pass_helpers();
// The long passes' one team of pass_helpers() threads, made the first time a
// pass needs it and kept, idle, until the program ends: no pass pays for
// making threads, and their memory is made once.
WorkTeam& pass_team();

