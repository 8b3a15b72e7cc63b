#include "job/job_files.h"

void job_file_path(char* out, size_t out_size, const PathParts& source, const char* extension) {
    join_path(out, out_size, source.drive, source.dir, source.name, extension);
}

bool is_diskette_drive(char drive) { return drive == 'A' || drive == 'B'; }

bool same_file_or_name(const char* path_a, const char* path_b) { return same_file(path_a, path_b); }
