// A small team of threads for the long passes: the pure work on the records
// is cut into parts, numbered in the order they are added, which the
// helpers do as they come; the thread that adds them uses what each part
// gives in order, so that nothing the user sees or the files get depends on
// how the work was shared out.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/process/threads.h"

class WorkTeam {
public:
    // helpers: threads besides the caller (0: the caller does it all, in
    // order, as it waits). Fewer when the system gives fewer.
    explicit WorkTeam(unsigned helpers);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    // Adds count parts: task(index, member) for index 0 to count - 1, by a
    // helper (members 1 to helpers()) or by the caller (member 0) as it
    // waits. The task must stay alive until its parts are done. Returns the
    // number of the first part added; parts are numbered from 0 on, in the
    // order they are added, for the life of the team.
    uint64_t add(size_t count, const std::function<void(size_t index, unsigned member)>& task);
    // Returns once part number is done. Meanwhile the caller does it itself
    // when no one has begun it; else it does the later parts no one has
    // begun, and when none is left, looks for a few microseconds and then
    // sleeps until it is done.
    void wait(uint64_t number);
    // Every part added so far done.
    void finish();
    unsigned helpers() const { return static_cast<unsigned>(threads.size()); }

private:
    // The parts added and not yet known to the caller as done, at most this many.
    static constexpr size_t RING = 1024;
    struct Part {
        const std::function<void(size_t, unsigned)>* task;
        size_t index;
    };
    // Takes and does the next part not begun, if any has been added; false
    // when none.
    bool do_next_part(unsigned member);
    void serve(unsigned member);

    ThreadGroup threads;
    std::mutex lock;
    std::condition_variable parts_added;    // helpers sleep on it when there is nothing to do
    std::condition_variable part_finished;  // the caller sleeps on it for a part
    bool stopping = false;
    std::array<Part, RING> parts{};
    // Each part's slot holds its number plus one once it is done.
    std::array<std::atomic<uint64_t>, RING> done{};
    std::atomic<uint64_t> added{0};  // parts numbered below this are there to take
    std::atomic<uint64_t> next{0};   // the next part not begun
    std::atomic<bool> caller_waiting{false};
    // The caller's own: every part below it is known to be done.
    uint64_t finished_to = 0;
};

// The helper threads a long pass uses: TARVENO_HELPERS when it is set (0 to
// 64), else one fewer than the machine's processors, at most 2.
unsigned pass_helpers();
// The long passes' one team of pass_helpers() threads, made the first time
// a pass needs it and kept, asleep, until the program ends.
WorkTeam& pass_team();
