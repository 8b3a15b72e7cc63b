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
// The kernel's release, major and minor.
OsVersion os_version();
