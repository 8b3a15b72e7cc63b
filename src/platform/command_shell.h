// The user's command shell, started on the terminal, and the version of the
// running operating system.
#pragma once

class CommandShellBackend {
public:
    virtual ~CommandShellBackend() = default;
    // Runs the shell on the terminal and waits for it; false when it could
    // not be started.
    virtual bool run() = 0;
};

// Not owned.
void install_command_shell(CommandShellBackend* backend);
// False when no shell is installed or it could not be started.
bool run_command_shell();

struct OsVersion {
    int major;
    int minor;
};
// The kernel's release, major and minor; 0.0 when it cannot be asked.
OsVersion os_version();
// The major and minor number at the start of a kernel release
// ("6.1.0-18-amd64" is 6.1); missing numbers are 0.
OsVersion os_version_of_release(const char* release);
