#include "job/work_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

TEST(WorkTeam, RunsEveryPartOnceWhateverItsSize) {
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
                team.start(parts, task);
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
    team.start(4, task);
    EXPECT_TRUE(done.empty());  // nothing is done before it is waited for
    team.wait_part(1);
    EXPECT_EQ(done, (std::vector<size_t>{0, 1}));
    team.wait_part(1);  // done already
    EXPECT_EQ(done.size(), 2U);
    team.finish();
    EXPECT_EQ(done, (std::vector<size_t>{0, 1, 2, 3}));
    team.wait_part(9);  // nothing running: returns at once
    EXPECT_EQ(done.size(), 4U);
}

// A part waited for is done when the wait returns, whoever did it, and the
// results of every part are there after finish: the caller may use them in
// order while helpers still work on later parts.
TEST(WorkTeam, AWaitedPartIsDoneWithWhatItWroteInView) {
    for (const unsigned helpers : {1U, 3U, 6U}) {
        WorkTeam team(helpers);
        for (int round = 0; round < 50; ++round) {
            constexpr size_t PARTS = 64;
            std::vector<uint64_t> results(PARTS, 0);
            const std::function<void(size_t, unsigned)> task = [&](size_t part, unsigned) {
                uint64_t sum = 0;
                for (uint64_t i = 0; i < 2000; ++i) sum += i * (part + 1);
                results[part] = sum;
            };
            team.start(PARTS, task);
            for (size_t part = 0; part < PARTS; ++part) {
                team.wait_part(part);
                ASSERT_EQ(results[part], 1999000 * (part + 1)) << helpers << " helpers, part " << part;
            }
            team.finish();
        }
    }
}

}  // namespace
