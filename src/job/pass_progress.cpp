#include "job/pass_progress.h"

#include <cstdio>

#include "platform/files/real_names.h"
#include "platform/process/shutdown.h"

namespace {

enum class PassState { none, writing, finished, kept };

// The pass writing now, whichever it is: global because the line a
// signal's way out prints reads it after the pass is gone.
PassState state = PassState::none;
PassOutputKind output_kind = PassOutputKind::in_place;
char output_path[82] = "";
int32_t records = 0;

const char* plural(int32_t count) { return count == 1 ? "" : "s"; }

}  // namespace

void begin_pass_output(const char* path, PassOutputKind kind) {
    state = PassState::writing;
    output_kind = kind;
    std::snprintf(output_path, sizeof output_path, "%s", path);
    records = 0;
}

void count_pass_record() { ++records; }

void finish_pass_output() {
    if (state == PassState::writing) state = PassState::finished;
}

void keep_earlier_output() {
    if (state != PassState::none) state = PassState::kept;
}

void end_pass_output() { state = PassState::none; }

bool pass_output_report(char* out, size_t out_size, bool host_path) {
    if (out_size > 0) out[0] = '\0';
    const long count = records;
    // The file as it is named on disk.
    const std::string shown = state == PassState::none ? std::string()
                              : host_path                ? host_path_of(output_path)
                                                         : shown_path(output_path);
    switch (state) {
        case PassState::none:
            return false;
        case PassState::writing:
            // A file written beside its place is given up: the earlier one stays.
            if (output_kind == PassOutputKind::replacing) {
                std::snprintf(out, out_size, "during a pass; %s was kept as it was", shown.c_str());
            } else if (output_kind == PassOutputKind::new_file) {
                std::snprintf(out, out_size, "during a pass; %s was not made", shown.c_str());
            } else {
                std::snprintf(out, out_size, "during a pass; %s holds %ld whole record%s", shown.c_str(), count,
                              plural(records));
            }
            return true;
        case PassState::finished:
            std::snprintf(out, out_size, "after a pass had finished; %s holds %ld record%s", shown.c_str(), count,
                          plural(records));
            return true;
        case PassState::kept:
            std::snprintf(out, out_size, "during a pass; %s was kept as it was", shown.c_str());
            return true;
    }
    return false;
}

std::string signal_stop_line(bool host_path) {
    std::string line = std::string("stopped by ") + shutdown_signal_name();
    char on_disk[4200];
    if (pass_output_report(on_disk, sizeof on_disk, host_path)) line += std::string(" ") + on_disk;
    return line;
}

void reset_pass_progress() {
    state = PassState::none;
    output_kind = PassOutputKind::in_place;
    output_path[0] = '\0';
    records = 0;
}
