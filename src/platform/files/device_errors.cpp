#include "platform/files/device_errors.h"

#include <cerrno>

namespace {

// Installed once at start-up, as DOS keeps its critical-error vector.
CriticalErrorHandler installed_handler = nullptr;

}  // namespace

int16_t hard_error_code = NO_HARD_ERROR;

void reset_hard_error() { hard_error_code = NO_HARD_ERROR; }

void install_critical_error_handler(CriticalErrorHandler handler) { installed_handler = handler; }

// Nothing to undo: the operation that called the handler fails on its own
// once the handler returns.
void fail_critical_error(uint16_t error_code) { static_cast<void>(error_code); }

namespace files_internal {

void report_device_error(uint16_t code) {
    if (installed_handler != nullptr) installed_handler(0, code, nullptr);
}

bool device_error_of(int error, uint16_t& code) {
    switch (error) {
    case EIO:
        code = DEVICE_GENERAL_FAILURE;
        return true;
    case EROFS:
        code = DEVICE_WRITE_PROTECTED;
        return true;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
        code = DEVICE_NOT_READY;
        return true;
    default:
        return false;
    }
}

void report_if_device_error(int error) {
    uint16_t code = 0;
    if (device_error_of(error, code)) report_device_error(code);
    errno = error;
}

}  // namespace files_internal
