#include "job/work_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace {

TEST(WorkTeam, DoesEveryPartOnceWhateverItsSize) {
    for (const unsigned helpers : {0U, 1U, 3U}) {
        WorkTeam team(helpers);
        for (const size_t parts : {size_t{0}, size_t{1}, size_t{7}, size_t{200}}) {
            for (int round = 0; round < 20; ++round) {
                std::vector<std::atomic<int>> runs(parts);
                std::atomic<bool> member_in_range{true};
                const std::function<void(size_t, unsigned)> task = [&](size_t part, unsigned member) {
                    runs[part].fetch_add(1);
                    if (member > helpers) member_in_range = false;
                };
                team.add(parts, task);
                team.finish();
                for (size_t part = 0; part < parts; ++part) {
                    ASSERT_EQ(runs[part].load(), 1) << helpers << " helpers, part " << part << " of " << parts;
                }
                EXPECT_TRUE(member_in_range.load());
            }
        }
    }
}

TEST(WorkTeam, WithoutHelpersTheCallerDoesThePartsInOrderAsItWaits) {
    WorkTeam team(0);
    std::vector<size_t> done;
    const std::function<void(size_t, unsigned)> task = [&](size_t part, unsigned member) {
        EXPECT_EQ(member, 0U);
        done.push_back(part);
    };
    const uint64_t first = team.add(4, task);
    EXPECT_TRUE(done.empty());  // nothing is done before it is waited for
    team.wait(first + 1);
    EXPECT_EQ(done, (std::vector<size_t>{0, 1}));
    team.wait(first + 1);  // done already
    EXPECT_EQ(done.size(), 2U);
    const uint64_t more = team.add(2, task);
    EXPECT_EQ(more, first + 4);  // numbered on from the parts before
    team.finish();
    EXPECT_EQ(done, (std::vector<size_t>{0, 1, 2, 3, 0, 1}));
    team.wait(more + 9);  // not added: returns at once
    EXPECT_EQ(done.size(), 6U);
}

// Parts of two tasks added one after the other, more of them over time
// than the team keeps in view: each part waited for is done, with what it
// wrote in view, whoever did it.
TEST(WorkTeam, AWaitedPartIsDoneWithWhatItWroteInView) {
    for (const unsigned helpers : {1U, 3U, 6U}) {
        WorkTeam team(helpers);
        constexpr size_t PARTS = 300;
        std::vector<uint64_t> results[2] = {std::vector<uint64_t>(PARTS), std::vector<uint64_t>(PARTS)};
        const auto work = [&](int which) {
            return [&, which](size_t part, unsigned) {
                uint64_t sum = 0;
                for (uint64_t i = 0; i < 2000; ++i) sum += i * (part + 1 + static_cast<uint64_t>(which));
                results[which][part] = sum;
            };
        };
        const std::function<void(size_t, unsigned)> tasks[2] = {work(0), work(1)};
        uint64_t first[2] = {team.add(PARTS, tasks[0]), 0};
        for (int round = 1; round <= 20; ++round) {
            const int now = (round - 1) % 2;
            const int later = round % 2;
            // The next task's parts go in before this one's are used.
            first[later] = team.add(PARTS, tasks[later]);
            for (size_t part = 0; part < PARTS; ++part) {
                team.wait(first[now] + part);
                ASSERT_EQ(results[now][part], 1999000 * (part + 1 + static_cast<uint64_t>(now)))
                    << helpers << " helpers, round " << round << ", part " << part;
                results[now][part] = 0;
            }
        }
        team.finish();
    }
}

// The caller works rather than waits: while a helper does the part it waits
// for, it does the parts after it that no one has begun. Here the helper's
// part ends only once the last part is done, which only the caller is left
// to do.
TEST(WorkTeam, WhileAHelperDoesThePartWaitedForTheCallerDoesLaterOnes) {
    WorkTeam team(1);
    ASSERT_EQ(team.helpers(), 1U);
    std::mutex lock;
    std::condition_variable changed;
    bool begun = false;
    bool released = false;
    bool timed_out = false;
    const std::function<void(size_t, unsigned)> blocking = [&](size_t, unsigned) {
        std::unique_lock<std::mutex> hold(lock);
        begun = true;
        changed.notify_all();
        timed_out = !changed.wait_for(hold, std::chrono::seconds(10), [&] { return released; });
    };
    const uint64_t waited_for = team.add(1, blocking);
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return begun; });
    }
    std::vector<unsigned> members(3, 99);
    const std::function<void(size_t, unsigned)> later = [&](size_t part, unsigned member) {
        members[part] = member;
        if (part + 1 == members.size()) {
            const std::lock_guard<std::mutex> hold(lock);
            released = true;
            changed.notify_all();
        }
    };
    team.add(members.size(), later);
    team.wait(waited_for);
    team.finish();
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(members, (std::vector<unsigned>{0, 0, 0}));
}

}  // namespace
