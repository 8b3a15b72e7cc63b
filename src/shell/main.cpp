/*
 * Sends a run down one of three paths: a batch command, a short answer on standard output or
 * standard error, or the full-screen program. Only the last takes the terminal, and it gives it
 * back before a signal's message is printed.
 */
#include <cstdio>

#include "batch/batch_entry.h"
#include "batch/batch_options.h"
#include "job/pass_progress.h"
#include "platform/files/files.h"
#include "platform/terminal/console.h"
#include "platform/terminal/terminal.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "text/ascii_text.h"

int main(int argc, char** argv) {
    if (is_batch_command(argc, argv)) {
        // The batch path does not go through run_program, which installs these handlers for the
        // screens.
        install_program_handlers();
        return run_batch_command(argc, argv);
    }
    // Answered without the terminal: they work in scripts and pipes too.
    const CommandLine command = parse_command_line(argc, argv);
    switch (command.kind) {
        case CommandKind::help:
            std::fputs(help_text().c_str(), stdout);
            // The text may still sit in the stream's buffer, so a full disk can first show at this
            // flush; the status is then 1.
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandKind::version:
            std::fputs(version_text().c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandKind::usage_error:
            std::fputs(usage_error_text(command.error).c_str(), stderr);
            return USAGE_ERROR_STATUS;
        case CommandKind::screens:
            break;
    }
    char error[256] = "";
    if (!start_terminal(error, sizeof error)) {
        std::fprintf(stderr, "tarveno: %s\n", error);
        return 1;
    }
    init_drives_from_environment();
    const int status = run_program();
    stop_terminal();
    const int signal_number = shutdown_signal();
    if (signal_number == 0) return status;
    // Said once the terminal is the shell's again, so that it stays readable.
    std::fprintf(stderr, "tarveno: %s\n", printable_text(signal_stop_line()).c_str());
    // Ctrl-C is signal 2 and gives 130.
    return 128 + signal_number;
}
