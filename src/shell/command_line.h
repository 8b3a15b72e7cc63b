// What the program was asked for on its command line, and the texts it
// answers --help, --version and a usage error with.
#pragma once

#include <string>

// usage_error_text: the lines a usage error gives, with the batch commands'.
#include "batch/batch_options.h"

enum class CommandKind {
    screens,      // no arguments: the full-screen program
    help,         // --help: the usage text on standard output, status 0
    version,      // --version: one line on standard output, status 0
    usage_error,  // anything else: error and usage lines on standard error, status 2
};

struct CommandLine {
    CommandKind kind = CommandKind::screens;
    std::string error;  // for a usage error: what was wrong
};

constexpr int USAGE_ERROR_STATUS = 2;

CommandLine parse_command_line(int argc, const char* const* argv);

// The text of --help, ending in a newline.
std::string help_text();
// "tarveno 4.03\n".
std::string version_text();
