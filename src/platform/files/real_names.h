// The names of files as they are on disk, for what the program prints: the
// screens keep their paths in lower case and find names whatever their case,
// so what a path leads to is told in the case the disk has it.
#pragma once

#include <string>
#include <vector>

// The host path of a DOS path, each name that is there as it is on disk,
// the others as given.
std::string host_path_of(const char* dos_path);
// The DOS path with each name as it is on disk; on a drive the program
// mapped for itself (a batch command's own letter) the host path instead,
// since the user never chose that letter.
std::string shown_path(const char* dos_path);
// The host paths a DOS path fits at its first name that several names on
// disk fit but for letter case, each with the rest of the path as given, in
// byte order; empty when the path fits no such name. Under
// PathCase::as_typed a name there exactly fits only itself, as at the open.
std::vector<std::string> names_that_fit(const char* dos_path);
