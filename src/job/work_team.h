// A small team of threads for the long passes: the pure work on a batch of
// records is cut into parts, which the helpers and the thread that asked do
// in any order; what the parts give is then used in order, so that nothing
// the user sees or the files get depends on how the work was shared out.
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

class WorkTeam {
public:
    // helpers: threads besides the caller (0: the caller does it all, in
    // order). Fewer when the system gives fewer.
    explicit WorkTeam(unsigned helpers);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    // task(part, member) for every part in [0, parts), begun by the helpers
    // (members 1 to helpers()) at once; the caller (member 0) joins in
    // wait_part and finish. The task must stay alive until finish().
    void start(size_t parts, const std::function<void(size_t part, unsigned member)>& task);
    // Returns once part is done. Meanwhile the caller does parts no one has
    // begun, that one first, and sleeps only when every part left is being
    // done by a helper.
    void wait_part(size_t part);
    // Every part done (the caller doing those not begun); the task is then
    // the caller's again.
    void finish();
    unsigned helpers() const { return static_cast<unsigned>(threads.size()); }

private:
    struct TaskView {
        uint32_t number;
        size_t parts;
        const std::function<void(size_t, unsigned)>* task;
    };
    // Takes and does the next part of the task of the given start, if that
    // task is still the one running and has a part left.
    bool do_next_part(const TaskView& view, unsigned member);
    // Parts of that task not yet begun.
    size_t parts_left(const TaskView& view) const;
    void serve(unsigned member);

    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable task_started;  // helpers sleep on it between tasks
    std::condition_variable part_finished;  // the caller sleeps on it for a part
    // Under the lock: which start the helpers are to serve, and with what.
    uint32_t task_number = 0;
    bool stopping = false;
    const std::function<void(size_t, unsigned)>* task = nullptr;
    size_t part_count = 0;
    // The task number in the high half, the next part not begun in the low
    // half: a helper that comes late for a task can never take a part of
    // the next one.
    std::atomic<uint64_t> next_part{0};
    std::unique_ptr<std::atomic<bool>[]> part_done;
    size_t part_room = 0;
    bool running = false;
    std::atomic<bool> caller_waiting{false};
};

// The helper threads a long pass uses: TARVENO_HELPERS when it is set (0 to
// 64), else one fewer than the machine's processors, at most 6.
unsigned pass_helpers();
// The long passes' one team of pass_helpers() threads, made the first time
// a pass needs it and kept, asleep, until the program ends.
WorkTeam& pass_team();
