// A pass report that keeps what the work tells instead of waiting for keys,
// for the tests that look at the messages of the work itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/pass_report.h"

struct NotedReport : PassReport {
    std::vector<std::string> told;  // each message as the message line shows it
    std::vector<Notice> notices;

    void pass_begins(PassStage, int64_t) override {}
    void pass_ends() override {}
    void progress(int32_t) override {}
    void note(const Notice&) override {}
    void count(ReportedCount, int32_t, bool) override {}

protected:
    StopAnswer look_for_stop() override { return StopAnswer::go_on; }
    Answer answer_tell(const Notice& notice) override {
        told.push_back(notice_text(notice));
        notices.push_back(notice);
        return Answer::go_on;
    }
    Answer answer_ask(const Notice& notice) override { return answer_tell(notice); }
};
