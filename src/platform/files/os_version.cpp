/*
 * Asks the kernel for its release text and parses the first two numbers, with 0.0 standing for a
 * failed call or a null release.
 */
#include "platform/files/os_version.h"

#include "platform/files/host_table.h"

namespace {

// Leading decimal digits of text, advancing it past them and one point.
int take_number(const char*& text) {
    int value = 0;
    bool any = false;
    while (*text >= '0' && *text <= '9') {
        // Growth stops at six digits (at most 999999), so a long run cannot overflow int, yet its
        // remaining digits are still skipped.
        if (value < 100000) value = value * 10 + (*text - '0');
        ++text;
        any = true;
    }
    if (any && *text == '.') ++text;
    return value;
}

}  // namespace

OsVersion os_version_of_release(const char* release) {
    if (release == nullptr) return OsVersion{0, 0};
    OsVersion version{};
    // The order matters, as each call advances release: for "5.10.0" the first takes 5 and the
    // point, the second 10.
    version.major = take_number(release);
    version.minor = take_number(release);
    return version;
}

OsVersion os_version() {
    struct utsname names {};
    if (host_uname(&names) != 0) return OsVersion{0, 0};
    return os_version_of_release(names.release);
}
