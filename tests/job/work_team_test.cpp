#include "job/work_team.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(WorkTeam, TheCallerHelpsOnlyWithPartsItWaitsFor) {
    WorkTeam team(0);
    std::vector<size_t> done;
    const std::function<void(size_t, unsigned)> task = [&](size_t part, unsigned) { done.push_back(part); };
    team.start(3, task);
    EXPECT_TRUE(team.help(0));
    EXPECT_FALSE(team.help(0));  // part 1 is next, and the caller waits for part 0 only
    EXPECT_TRUE(team.help(2));
    team.finish();
    EXPECT_EQ(done, (std::vector<size_t>{0, 1, 2}));
    EXPECT_FALSE(team.help(5));  // nothing running
}

}  // namespace
