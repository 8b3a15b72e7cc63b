#include "platform/process/environment.h"

#include <cstdlib>

const char* environment_value(const char* name) { return std::getenv(name); }
