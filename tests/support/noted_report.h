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
    bool stop_asked() override { return false; }
    void note(const Notice&) override {}
    Answer tell(const Notice& notice) override {
        told.push_back(notice_text(notice));
        notices.push_back(notice);
        return Answer::go_on;
    }
    Answer ask(const Notice& notice) override { return tell(notice); }
    void count(ReportedCount, int32_t, bool) override {}
};
