#include "platform/terminal/command_shell.h"

namespace {

// Installed state, not a table: the terminal installs itself at start-up,
// the headless platform its recorder; run_command_shell is a plain function
// for send/, which knows neither.
CommandShellBackend* shell_backend = nullptr;

}  // namespace

void install_command_shell(CommandShellBackend* backend) { shell_backend = backend; }

bool run_command_shell() {
    if (shell_backend == nullptr) return false;
    return shell_backend->run();
}
