// The files of a job: named from the SOURCE path's drive, directory and base
// name with a fixed extension, and never one the job reads or another output
// of the same pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files/files.h"

constexpr const char* FIELD_MAP_EXTENSION = "fld";
constexpr const char* SAMPLE_EXTENSION = "prt";
constexpr const char* LAYOUT_EXTENSION = "jlt";
constexpr const char* FORWARD_EXTENSION = "fwd";
constexpr const char* MOVES_EXTENSION = "mov";
constexpr const char* SUMMARY_EXTENSION = "sum";
constexpr const char* ORDER_FORM_EXTENSION = "ord";

// The job file beside the SOURCE file whose parts are given.
void job_file_path(char* out, size_t out_size, const PathParts& source, const char* extension);
// The parts of the SOURCE path, its base name as the file's name on disk has
// it (Members for members.txt on disk as Members.TXT), so that the job's
// files are named after the list as the user sees it.
void split_source_path(const char* source_path, PathParts& parts);

// path with the extension made of number in three digits: the files of a
// diskette set, a:\acme.001, a:\acme.002, ... (whatever path's extension).
void numbered_path(char* out, size_t out_size, const char* path, int32_t number);

// Drives A and B take diskettes; every other letter is a drive that must hold
// the whole file.
bool is_diskette_drive(char drive);

// True when both paths lead to the same file: the same existing file however
// reached (another drive letter, a symbolic link, another spelling), or, for
// a file not made yet, the same folder and the same name but for case.
bool same_file_or_name(const char* path_a, const char* path_b);

// What is wrong with a SOURCE path as typed.
enum class SourcePathFault { none, empty, invalid };
// The SOURCE path as the screens and the commands accept it: made full, and
// lower case unless keep_case (the batch commands take the case given),
// into out. invalid: it has no full path within width characters (cut, it
// would name another file).
SourcePathFault accept_source_path(const char* typed, char* out, size_t out_size, size_t width,
                                   bool keep_case = false);
