// The batch commands' answer to a pass's report: failures and warnings as
// lines on standard error, the counts left to the command's own lines, a
// progress line drawn by the caller, and nobody at the keys: every question
// and retry is answered ESC, so that nothing waits for a person.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "job/pass_report.h"

struct BatchOutput {
    std::function<void(const std::string&)> out;  // a final line: a file written, a count
    std::function<void(const std::string&)> err;  // a warning, or what stopped the job
    // A pass begins: what it is ("Analyzing", "Writing", "Reading") and the
    // records it will handle (0 when not known yet).
    std::function<void(const char* what, int64_t records)> pass;
    // The records a pass has handled so far, now and then.
    std::function<void(int64_t count)> progress;
};

class BatchReport : public PassReport {
public:
    explicit BatchReport(const BatchOutput& output) : output(output) {}

    void pass_begins(PassStage stage, int64_t records) override;
    void pass_ends() override {}
    void progress(int32_t count) override;
    void note(const Notice&) override {}
    void count(ReportedCount, int32_t, bool) override {}

    // The command's own lines: on standard error ("tarveno: " before it),
    // and on standard output.
    void error(const std::string& line);
    void line(const std::string& text);
    // A line of a text the program drew itself (the order form, every cell
    // a glyph), on standard output as it is: its CR and form feeds stay.
    void drawn_line(const std::string& text);
    // Whether anything was said on standard error, so that a job that did
    // not complete always says why.
    bool told() const { return said_error; }

protected:
    // Only a signal ends a pass here: no key ever comes.
    StopAnswer look_for_stop() override;
    Answer answer_tell(const Notice& notice) override;
    // Nobody at the keys: ESC.
    Answer answer_ask(const Notice&) override;

private:
    const BatchOutput& output;
    bool said_error = false;
};

// "1 record", "2 records": a count with its noun, one or many.
std::string counted(int64_t count, const char* one, const char* many);
