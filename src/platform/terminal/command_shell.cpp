#include "platform/terminal/command_shell.h"

namespace {

CommandShellBackend* shell_backend = nullptr;

}  // namespace

void install_command_shell(CommandShellBackend* backend) { shell_backend = backend; }

bool run_command_shell() {
    if (shell_backend == nullptr) return false;
    return shell_backend->run();
}
