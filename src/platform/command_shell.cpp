#include "platform/command_shell.h"

#include <sys/utsname.h>

namespace {

CommandShellBackend* shell_backend = nullptr;

// Leading decimal digits of text, advancing it past them and one point.
int take_number(const char*& text) {
    int value = 0;
    bool any = false;
    while (*text >= '0' && *text <= '9') {
        // Further digits are passed over without being added, so the value stays below 1000000 and
        // cannot overflow.
        if (value < 100000) value = value * 10 + (*text - '0');
        ++text;
        any = true;
    }
    // The point is passed only after a digit: "6.1" gives 6, then 1, while ".5" gives 0 twice.
    if (any && *text == '.') ++text;
    return value;
}

}  // namespace

void install_command_shell(CommandShellBackend* backend) { shell_backend = backend; }

bool run_command_shell() {
    if (shell_backend == nullptr) return false;
    return shell_backend->run();
}

OsVersion os_version() {
    struct utsname names {};
    if (uname(&names) != 0) return OsVersion{0, 0};
    // "6.1.0-18-amd64": the major and minor number come first.
    const char* release = names.release;
    OsVersion version{};
    version.major = take_number(release);
    version.minor = take_number(release);
    return version;
}
