// Files and disks: DOS paths ("c:\lists\members.txt") on the host file
// system through the drive table, text files as DOS text mode had them, free
// space, current directories, full paths, and device errors reported to the
// installed critical-error handler. The rest of the program includes this
// header; the file layer's own units include the headers it gathers.
#pragma once

#include "platform/files/device_errors.h"
#include "platform/files/dos_paths.h"
#include "platform/files/drives.h"
#include "platform/files/file_identity.h"
#include "platform/files/text_files.h"
#include "platform/files/text_opening.h"
#include "platform/files/text_reading.h"
#include "platform/files/text_writing.h"
