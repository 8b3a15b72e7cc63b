/*
 * Wraps getenv and isatty; the returned text belongs to the environment, not the caller.
 */
#include "platform/process/environment.h"

#include <unistd.h>

#include <cstdlib>

const char* environment_value(const char* name) { return std::getenv(name); }

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }
