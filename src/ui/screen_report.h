// The screens' answer to a pass's report: its notices on the message line
// (a message waits for a key, ESC leaving where the work offers it), its
// progress drawn as the screen is presented, its counts in the screen's
// boxes, and a key during a pass asking it to stop.
#pragma once

#include <cstdint>

#include "job/pass_report.h"
#include "screen/widgets.h"

class ScreenReport : public PassReport {
public:
    // The boxes the screen shows its counts in; null where it has none.
    ScreenReport(NumberBox* records_box, NumberBox* volume_box) : records_box(records_box), volume_box(volume_box) {}

    void pass_begins(PassStage stage, int64_t records) override;
    void pass_ends() override;
    void progress(int32_t count) override;
    void note(const Notice& notice) override;
    void count(ReportedCount which, int32_t value, bool shown) override;

protected:
    // A key asks the pass to stop; a signal, met by the key's look or while
    // a message waits, answers that the program must end.
    StopAnswer look_for_stop() override;
    Answer answer_tell(const Notice& notice) override;
    Answer answer_ask(const Notice& notice) override;

private:
    NumberBox* records_box;
    NumberBox* volume_box;
    PassStage stage = PassStage::analysis;
    bool in_pass = false;
};

// A notice shown as a message that waits; the key that ended it.
int16_t show_notice(const Notice& notice);
// "Error: Drive not ready | Hit any key", then (unless that was ended with
// ESC) which TARVENO_DRIVE_<letter> maps the drive or would; the key that
// ended the last message.
int16_t report_drive_not_ready(char letter);
