// Host paths as a user gives them on the command line ("lists/a.txt",
// "/srv/x/a.txt"), before they become DOS paths through the drive table.
#pragma once

#include <string>

// The path made absolute against the working directory, "." dropped and
// ".." resolved as the system resolves it: a folder's parent by name, but
// after a link kept, for the system to take to the parent of where the
// link leads. Its folder (no slash at its end; "" for the root) and its
// last name. False when it names no file (nothing, or a folder: it ends in
// a slash, ".", or "..").
bool absolute_host_path(const std::string& given, std::string& folder, std::string& name);

// Whether two host folders are one, each resolved through its links as far
// as it exists.
bool same_host_folder(const std::string& a, const std::string& b);

// Whether the system refuses a path this long: longer in all than it takes
// (PATH_MAX), or with a name longer than a name may be (NAME_MAX).
bool host_path_too_long(const std::string& path);
