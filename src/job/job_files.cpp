#include "job/job_files.h"

namespace {

char lower_ascii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

bool equal_but_for_case(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (lower_ascii(*a) != lower_ascii(*b)) return false;
    }
    return *a == *b;
}

}  // namespace

void job_file_path(char* out, size_t out_size, const PathParts& source, const char* extension) {
    join_path(out, out_size, source.drive, source.dir, source.name, extension);
}

bool is_diskette_drive(char drive) { return drive == 'A' || drive == 'B'; }

bool same_file_or_name(const char* path_a, const char* path_b) {
    if (same_file(path_a, path_b)) return true;
    char full_a[80];
    char full_b[80];
    return full_path(path_a, full_a, sizeof full_a) && full_path(path_b, full_b, sizeof full_b) &&
           equal_but_for_case(full_a, full_b);
}
