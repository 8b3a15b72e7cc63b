// Host paths as a user gives them on the command line ("lists/a.txt",
// "/srv/x/a.txt"), before they become DOS paths through the drive table.
#pragma once

#include <string>

// The path made absolute against the working directory, "." and ".."
// resolved by their names: its folder (no slash at its end; "" for the
// root) and its last name. False when it names no file (nothing, or a
// folder: it ends in a slash, ".", or "..").
bool absolute_host_path(const std::string& given, std::string& folder, std::string& name);

// Whether two host folders are one, each resolved through its links as far
// as it exists.
bool same_host_folder(const std::string& a, const std::string& b);
