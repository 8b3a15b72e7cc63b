#include <cstdio>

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
    return status;
}
