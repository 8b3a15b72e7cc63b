/*
 * Follows the report of what a pass has done to its output files through a sequence of calls. The
 * calls share state kept between them, so their order matters: beginning slot 0 starts the report
 * afresh, slot 1 adds a second file, and counting, keeping, finishing and ending change what is
 * said.
 */
#include "job/pass_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless.h"

namespace {

std::string said() {
    char text[400];
    return pass_output_report(text, sizeof text) ? text : "<none>";
}

TEST(PassProgress, SaysWhatEachOutputHoldsAfterTheFirstOnesMoment) {
    Headless h;
    EXPECT_EQ(said(), "<none>");
    begin_pass_output("c:\\list.fix");
    count_pass_record();
    EXPECT_EQ(said(), "during a pass; c:\\list.fix holds 1 whole record");
    begin_pass_output("c:\\list.001", PassOutputKind::new_file);
    EXPECT_EQ(said(), "during a pass; c:\\list.001 was not made");
    begin_pass_output("c:\\list.001", PassOutputKind::replacing);
    EXPECT_EQ(said(), "during a pass; c:\\list.001 was kept as it was");

    // A reading with two sinks: each file after the first, after a comma.
    begin_pass_output("c:\\list.fwd", PassOutputKind::in_place, 0);
    begin_pass_output("c:\\list.mov", PassOutputKind::in_place, 1);
    for (int i = 0; i < 3; ++i) count_pass_record(0);
    count_pass_record(1);
    EXPECT_EQ(said(), "during a pass; c:\\list.fwd holds 3 whole records, c:\\list.mov holds 1 whole record");
    // Replaces the count already made for that slot.
    keep_earlier_output(1);
    EXPECT_EQ(said(), "during a pass; c:\\list.fwd holds 3 whole records, c:\\list.mov was kept as it was");
    finish_pass_output();
    EXPECT_EQ(said(), "after a pass had finished; c:\\list.fwd holds 3 records, c:\\list.mov was kept as it was");
    // A slot the pass has not is nothing to tell.
    count_pass_record(PASS_OUTPUTS);
    // Slots run from 0 to PASS_OUTPUTS - 1; both ends are overstepped here.
    begin_pass_output("c:\\x", PassOutputKind::in_place, -1);
    EXPECT_EQ(said(), "after a pass had finished; c:\\list.fwd holds 3 records, c:\\list.mov was kept as it was");
    end_pass_output();
    EXPECT_EQ(said(), "<none>");
}

}  // namespace
