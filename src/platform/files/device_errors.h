// Device errors: the DOS critical-error codes, the handler they are reported
// to, and how the file layer's units report an operating system error as
// one.
#pragma once

#include <cstdint>

// DOS critical-error codes that callers tell apart.
constexpr uint16_t DEVICE_WRITE_PROTECTED = 0;
constexpr uint16_t DEVICE_UNKNOWN_UNIT = 1;
constexpr uint16_t DEVICE_NOT_READY = 2;
constexpr uint16_t DEVICE_GENERAL_FAILURE = 12;

// Called inside the operation that met a device error; the operation then
// fails. Only error_code carries meaning here.
using CriticalErrorHandler = void (*)(uint16_t device_error, uint16_t error_code,
                                      const void* device_header);
void install_critical_error_handler(CriticalErrorHandler handler);
// The handler's way back: the operation that met the error fails with it.
void fail_critical_error(uint16_t error_code);

// The critical-error handler's record of the last device error; callers store
// NO_HARD_ERROR before a disk operation and read it afterwards. Global as the
// handler is: it is set from inside whatever operation met the error.
extern int16_t hard_error_code;
constexpr int16_t NO_HARD_ERROR = 13;
// As at program start: no device error.
void reset_hard_error();

// ------------------------------------------- for the file layer's own units

namespace files_internal {

// To the installed handler, if any.
void report_device_error(uint16_t code);
// The device error that an errno stands for; false for an ordinary failure
// (not found, access denied, disk full and the like).
bool device_error_of(int error, uint16_t& code);
// Reports error to the handler when it is a device error; errno is kept.
void report_if_device_error(int error);

}  // namespace files_internal
