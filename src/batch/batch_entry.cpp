/*
 * Runs one batch command and keeps its progress display from mixing with its lines. The callbacks
 * given to run_batch_job share one ProgressLine: the start of a pass resets it, counts redraw it
 * in place, and a finished line erases it first. Results go to standard output, errors and
 * progress to standard error.
 */
#include "batch/batch_entry.h"

#include <cstdio>
#include <string>

#include "batch/batch_job.h"
#include "batch/batch_options.h"
#include "batch/batch_report.h"
#include "platform/files/files.h"
#include "platform/process/clock.h"
#include "platform/process/environment.h"
#include "platform/process/shutdown.h"

namespace {

constexpr uint64_t MIN_MS_BETWEEN_LINES = 200;
constexpr size_t LINE_WIDTH = 72;

// The one progress line on standard error, redrawn in place.
struct ProgressLine {
    bool shown = false;  // a line is on the terminal
    // Only the pointer is kept, so the text must outlive the pass.
    const char* what = "";
    // The pass's expected total; zero leaves the percentage out.
    int64_t records = 0;
    uint64_t started_ms = 0;
    uint64_t drawn_ms = 0;
    bool started = false;
};

void clear_progress(ProgressLine& progress) {
    if (!progress.shown) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(LINE_WIDTH), "");
    std::fflush(stderr);
    progress.shown = false;
}

// The records a pass has handled so far, as its report gives them.
void show_progress(ProgressLine& progress, int64_t count) {
    const uint64_t now_ms = steady_clock_ms();
    if (!progress.started) {
        progress.started = true;
        progress.started_ms = now_ms;
    }
    // A pass's first count is drawn at once, as nothing is shown yet; later ones within 200 ms are
    // dropped.
    if (progress.shown && now_ms - progress.drawn_ms < MIN_MS_BETWEEN_LINES) return;
    const uint64_t elapsed = now_ms - progress.started_ms;
    std::string line = std::string(progress.what) + ": " + counted(count, "record", "records");
    // Elapsed time is in milliseconds: 5000 records in 2000 ms give 2500/s. At the first count it
    // is zero and cannot divide.
    if (elapsed > 0) line += ", " + std::to_string(count * 1000 / static_cast<int64_t>(elapsed)) + "/s";
    if (progress.records > 0) line += ", " + std::to_string(count * 100 / progress.records) + "%";
    // Longer text would outrun the blanks clear_progress writes and leave remnants.
    if (line.size() > LINE_WIDTH) line.resize(LINE_WIDTH);
    std::fprintf(stderr, "\r%-*s", static_cast<int>(LINE_WIDTH), line.c_str());
    std::fflush(stderr);
    progress.shown = true;
    progress.drawn_ms = now_ms;
}

}  // namespace

int run_batch_command(int argc, const char* const* argv) {
    const BatchParse parse = parse_batch_command(argc, argv);
    if (!parse.ok) {
        std::fputs(usage_error_text(parse.error).c_str(), stderr);
        return BATCH_USAGE_ERROR;
    }
    const bool progress_wanted = !parse.options.quiet && standard_error_is_terminal();
    install_quiet_signal_handlers();
    init_drives_from_environment();
    ProgressLine progress;
    BatchOutput output;
    output.out = [&progress](const std::string& line) {
        clear_progress(progress);
        std::fprintf(stdout, "%s\n", line.c_str());
    };
    output.err = [&progress](const std::string& line) {
        clear_progress(progress);
        // Buffered results go out first, keeping their order when both streams share a terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    output.pass = [&progress](const char* what, int64_t records) {
        clear_progress(progress);
        progress = ProgressLine{};
        progress.what = what;
        progress.records = records;
    };
    if (progress_wanted) output.progress = [&progress](int64_t count) { show_progress(progress, count); };
    const int status = run_batch_job(parse.options, output);
    clear_progress(progress);
    // A write error may surface only at this flush; a finished job then counts as not done, while
    // other statuses stand.
    if (std::fflush(stdout) != 0 && status == BATCH_DONE) return BATCH_NOT_DONE;
    return status;
}
