#include <cstdio>

#include "job/pass_progress.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "shell/program.h"

int main() {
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
    char on_disk[160];
    if (pass_output_report(on_disk, sizeof on_disk)) {
        std::fprintf(stderr, "tarveno: stopped by %s %s\n", shutdown_signal_name(), on_disk);
    } else {
        std::fprintf(stderr, "tarveno: stopped by %s\n", shutdown_signal_name());
    }
    return 128 + signal_number;
}
