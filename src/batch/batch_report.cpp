#include "batch/batch_report.h"

#include "batch/batch_paths.h"
#include "platform/process/shutdown.h"
#include "text/ascii_text.h"

namespace {

// Records between two progress counts: often enough for a line redrawn a
// few times a second, seldom enough to cost nothing.
constexpr int32_t PROGRESS_EVERY = 1024;

const char* pass_name(PassStage stage) {
    switch (stage) {
        case PassStage::analysis:
            return "Analyzing";
        case PassStage::ncoa_input:
        case PassStage::simulated:
            return "Writing";
        case PassStage::reading:
            return "Reading";
    }
    return "";
}

}  // namespace

void BatchReport::pass_begins(PassStage stage, int64_t records) {
    if (output.pass) output.pass(pass_name(stage), records);
}

void BatchReport::progress(int32_t count) {
    if (output.progress && count % PROGRESS_EVERY == 0) output.progress(count);
}

StopAnswer BatchReport::look_for_stop() {
    return look_for_shutdown() ? StopAnswer::must_end : StopAnswer::go_on;
}

Answer BatchReport::answer_ask(const Notice&) { return Answer::leave; }

Answer BatchReport::answer_tell(const Notice& notice) {
    switch (notice_weight(notice.kind)) {
        case NoticeWeight::failure:
        case NoticeWeight::warning: {
            // The file as this system names it, whatever its name holds.
            Notice shown = notice;
            if (!shown.path.empty()) shown.path = host_spelling(shown.path);
            std::string text = notice_line(shown);
            // What the screens say after it, in the same line.
            if (notice.kind == NoticeKind::drive_not_ready) {
                Notice hint{NoticeKind::drive_hint};
                hint.drive = notice.drive;
                text += ": " + notice_line(hint);
            }
            error(host_spelling(text));
            break;
        }
        case NoticeWeight::question:
        case NoticeWeight::outcome:
        case NoticeWeight::note:
            break;
    }
    return Answer::leave;
}

// Every line a command prints names files and values it did not make:
// none of their bytes drives the terminal or begins a line of its own.
void BatchReport::error(const std::string& text) {
    said_error = true;
    if (output.err) output.err("tarveno: " + printable_text(text));
}

void BatchReport::line(const std::string& text) {
    if (output.out) output.out(printable_text(text));
}

void BatchReport::drawn_line(const std::string& text) {
    if (output.out) output.out(text);
}

std::string counted(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
