#include "job/pass_progress.h"

#include <cstdio>

namespace {

bool in_progress = false;
char output_path[82] = "";
int32_t records = 0;

}  // namespace

void begin_pass_output(const char* path) {
    in_progress = true;
    std::snprintf(output_path, sizeof output_path, "%s", path);
    records = 0;
}

void count_pass_record() { ++records; }

void end_pass_output() { in_progress = false; }

bool pass_output_report(char* out, size_t out_size) {
    if (out_size > 0) out[0] = '\0';
    if (!in_progress) return false;
    std::snprintf(out, out_size, "%s holds %ld whole record%s", output_path, static_cast<long>(records),
                  records == 1 ? "" : "s");
    return true;
}

void reset_pass_progress() {
    in_progress = false;
    output_path[0] = '\0';
    records = 0;
}
