/*
 * Keeps a small table of output slots in memory and puts it into words for a user whose run ends
 * early. A pass opens a slot with begin_pass_output, adds records with count_pass_record, then
 * moves it on with finish_pass_output or keep_earlier_output, and end_pass_output empties the
 * table. pass_output_report walks the slots in order and joins what what_it_holds says of them;
 * signal_stop_line puts the signal's name before that.
 */
#include "job/pass_progress.h"

#include <array>
#include <cstdio>

#include "platform/files/real_names.h"
#include "platform/process/shutdown.h"

namespace {

// A slot in none is empty and the report skips it. finish_pass_output moves only writing to
// finished, while keep_earlier_output turns either of those into kept.
enum class PassState { none, writing, finished, kept };

struct PassOutput {
    PassState state = PassState::none;
    PassOutputKind kind = PassOutputKind::in_place;
    char path[82] = "";
    int32_t records = 0;
};

// The pass writing now, whichever it is: global because the line a
// signal's way out prints reads it after the pass is gone.
std::array<PassOutput, PASS_OUTPUTS> outputs{};

const char* plural(int32_t count) { return count == 1 ? "" : "s"; }

// Slot -1 or 4 gives null, and the callers then do nothing.
PassOutput* output_in(int slot) { return slot >= 0 && slot < PASS_OUTPUTS ? &outputs[static_cast<size_t>(slot)] : nullptr; }

// What the file holds, after "during a pass; " or "after a pass had finished; ".
std::string what_it_holds(const PassOutput& output, bool host_path) {
    // The file as it is named on disk.
    const std::string shown = host_path ? host_path_of(output.path) : shown_path(output.path);
    char said[4200];
    const long count = output.records;
    switch (output.state) {
        case PassState::none:
            return {};
        case PassState::writing:
            // A file written beside its place is given up: the earlier one stays.
            if (output.kind == PassOutputKind::replacing) {
                std::snprintf(said, sizeof said, "%s was kept as it was", shown.c_str());
            } else if (output.kind == PassOutputKind::new_file) {
                std::snprintf(said, sizeof said, "%s was not made", shown.c_str());
            } else {
                std::snprintf(said, sizeof said, "%s holds %ld whole record%s", shown.c_str(), count,
                              plural(output.records));
            }
            break;
        case PassState::finished:
            // Once finished, the wording no longer depends on the kind: the count is told for all
            // three.
            std::snprintf(said, sizeof said, "%s holds %ld record%s", shown.c_str(), count, plural(output.records));
            break;
        case PassState::kept:
            std::snprintf(said, sizeof said, "%s was kept as it was", shown.c_str());
            break;
    }
    return said;
}

}  // namespace

void begin_pass_output(const char* path, PassOutputKind kind, int slot) {
    PassOutput* output = output_in(slot);
    if (output == nullptr) return;
    output->state = PassState::writing;
    output->kind = kind;
    std::snprintf(output->path, sizeof output->path, "%s", path);
    output->records = 0;
}

void count_pass_record(int slot) {
    if (PassOutput* output = output_in(slot)) ++output->records;
}

void finish_pass_output() {
    for (PassOutput& output : outputs) {
        // A slot already kept stays kept, so finishing the other outputs does not claim records
        // for it.
        if (output.state == PassState::writing) output.state = PassState::finished;
    }
}

void keep_earlier_output(int slot) {
    PassOutput* output = output_in(slot);
    if (output != nullptr && output->state != PassState::none) output->state = PassState::kept;
}

void end_pass_output() {
    // Clearing the state is enough: path and count stay behind, but they are told only for a slot
    // in use, and begin_pass_output sets them anew.
    for (PassOutput& output : outputs) output.state = PassState::none;
}

bool pass_output_report(char* out, size_t out_size, bool host_path) {
    if (out_size > 0) out[0] = '\0';
    std::string said;
    for (const PassOutput& output : outputs) {
        if (output.state == PassState::none) continue;
        if (said.empty()) {
            // The first slot in use picks the opening for all: with slot 0 finished and slot 1
            // still writing, the text starts "after a pass had finished; ".
            said = output.state == PassState::finished ? "after a pass had finished; " : "during a pass; ";
        } else {
            said += ", ";
        }
        said += what_it_holds(output, host_path);
    }
    if (said.empty()) return false;
    std::snprintf(out, out_size, "%s", said.c_str());
    return true;
}

std::string signal_stop_line(bool host_path) {
    std::string line = std::string("stopped by ") + shutdown_signal_name();
    char on_disk[4200];
    if (pass_output_report(on_disk, sizeof on_disk, host_path)) line += std::string(" ") + on_disk;
    return line;
}

void reset_pass_progress() { outputs.fill(PassOutput{}); }
