/*
 * Shows what a running pass reports and turns the user's keys into its answers. pass_begins sets
 * the stage by which progress words its line; note, answer_tell and answer_ask put up notices. A
 * ProgramShutdown thrown while looking or waiting for a key is caught here and given to the pass
 * as an answer, so that it can end in order; the screens afterwards ask program_ending and throw
 * it again.
 */
#include "ui/screen_report.h"

#include <cctype>
#include <string>

#include "platform/terminal/console.h"

namespace {

// The message line while a pass runs, the records so far after it.
const char* progress_prefix(PassStage stage) {
    switch (stage) {
        case PassStage::analysis:
            return "Analyzing SOURCE file... ";
        case PassStage::ncoa_input:
        case PassStage::simulated:
            return "Records written = ";
        case PassStage::reading:
            return "Records processed = ";
    }
    return "";
}

Answer answer_of(int16_t key) { return key == KEY_ESC ? Answer::leave : Answer::go_on; }

}  // namespace

int16_t show_notice(const Notice& notice) { return show_message_wait(notice_text(notice).c_str()); }

int16_t report_drive_not_ready(char letter) {
    Notice notice{NoticeKind::drive_not_ready};
    notice.drive = letter;
    const int16_t key = show_notice(notice);
    // The hint follows only for a letter, and only when the first message was not left with ESC.
    // The cast matters because isalpha is undefined for a negative char.
    if (key == KEY_ESC || !std::isalpha(static_cast<unsigned char>(letter))) return key;
    notice.kind = NoticeKind::drive_hint;
    return show_notice(notice);
}

void ScreenReport::pass_begins(PassStage pass_stage, int64_t) {
    stage = pass_stage;
    in_pass = true;
}

void ScreenReport::pass_ends() {
    // Nothing of the pass is drawn later over another screen.
    end_progress();
    in_pass = false;
}

void ScreenReport::progress(int32_t count) {
    if (stage == PassStage::analysis && records_box != nullptr) show_progress_box(*records_box, count);
    show_progress_message(progress_prefix(stage), count);
}

StopAnswer ScreenReport::look_for_stop() {
    try {
        if (!key_ready()) return StopAnswer::go_on;
        // The key is taken here so that it does not answer the next prompt.
        read_key();
        return StopAnswer::user_stopped;
    } catch (const ProgramShutdown&) {
        return StopAnswer::must_end;
    }
}

void ScreenReport::note(const Notice& notice) { show_message(notice_text(notice).c_str()); }

Answer ScreenReport::answer_tell(const Notice& notice) {
    try {
        // This way adds the hint, and ESC at either message means leave.
        if (notice.kind == NoticeKind::drive_not_ready) return answer_of(report_drive_not_ready(notice.drive));
        return answer_of(show_notice(notice));
    } catch (const ProgramShutdown&) {
        return Answer::end;
    }
}

Answer ScreenReport::answer_ask(const Notice& notice) {
    try {
        return answer_of(show_notice(notice));
    } catch (const ProgramShutdown&) {
        return Answer::end;
    }
}

void ScreenReport::count(ReportedCount which, int32_t value, bool shown) {
    NumberBox* box = which == ReportedCount::source_records ? records_box : volume_box;
    if (box == nullptr) return;
    // What the pass's box will show when the screen is next presented.
    if (which == ReportedCount::source_records && in_pass) show_progress_box(*box, value);
    // The value is kept even when it is not shown, so a later draw of the box has it.
    box->value = value;
    if (shown) draw_number_box(*box);
}
