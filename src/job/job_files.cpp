/*
 * Builds and checks the paths of a job's files. A typed path is checked and made full by
 * accept_source_path, split_source_path takes a path apart, and job_file_path joins the parts
 * again with another extension. The functions keep no state between calls and leave paths in the
 * caller's buffers.
 */
#include "job/job_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/real_names.h"
#include "text/ascii_text.h"

void job_file_path(char* out, size_t out_size, const PathParts& source, const char* extension) {
    join_path(out, out_size, source.drive, source.dir, source.name, extension);
}

void split_source_path(const char* source_path, PathParts& parts) {
    split_path(source_path, parts);
    const std::string host = host_path_of(source_path);
    const size_t slash = host.find_last_of('/');
    const std::string on_disk = host.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = on_disk.find_last_of('.');
    // A dot in first place belongs to the name: Members.TXT gives Members, while .txt stays whole.
    const std::string base = on_disk.substr(0, dot == std::string::npos || dot == 0 ? on_disk.size() : dot);
    // Only the case may differ: the name the path gave.
    if (base.size() != std::strlen(parts.name) || base.size() >= sizeof parts.name) return;
    for (size_t i = 0; i < base.size(); ++i) {
        if (ascii_lower(base[i]) != ascii_lower(parts.name[i])) return;
    }
    // The size check above leaves room for the terminator; an early return keeps the name
    // split_path gave.
    std::memcpy(parts.name, base.c_str(), base.size() + 1);
}

void numbered_path(char* out, size_t out_size, const char* path, int32_t number) {
    PathParts parts{};
    split_path(path, parts);
    char extension[16];
    // Three digits are the minimum: 7 gives 007, 1000 gives 1000.
    std::snprintf(extension, sizeof extension, "%03d", static_cast<int>(number));
    join_path(out, out_size, parts.drive, parts.dir, parts.name, extension);
}

bool is_diskette_drive(char drive) { return drive == 'A' || drive == 'B'; }

bool same_file_or_name(const char* path_a, const char* path_b) { return same_file(path_a, path_b); }

SourcePathFault accept_source_path(const char* typed, char* out, size_t out_size, size_t width, bool keep_case) {
    if (typed[0] == '\0') return SourcePathFault::empty;
    char full[80];
    // A fault returns before out is written, so the caller's buffer is unchanged.
    if (!full_path(typed, full, sizeof full) || std::strlen(full) > width) return SourcePathFault::invalid;
    if (!keep_case) lower_case_ascii(full);
    std::snprintf(out, out_size, "%s", full);
    return SourcePathFault::none;
}
