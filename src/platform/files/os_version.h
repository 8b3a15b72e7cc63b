// The version of the running operating system: the kernel's release, asked
// through the system-call table like every other call of the file layer.
#pragma once

struct OsVersion {
    int major;
    int minor;
};
// The kernel's release, major and minor; 0.0 when it cannot be asked.
OsVersion os_version();
// The major and minor number at the start of a kernel release
// ("6.1.0-18-amd64" is 6.1); missing numbers are 0.
OsVersion os_version_of_release(const char* release);
