// The user's command shell, started on the terminal.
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
