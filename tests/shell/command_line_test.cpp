/*
 * Feeds argument lists to parse_command_line and checks the kind and the error it gives back, then
 * checks the full texts for a usage error and for the version. The first test runs from a table,
 * each row becoming an argv with the program's name in front. The second compares whole strings,
 * so a change to the wording or line breaks of the usage has to be made here too.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLine, TellsTheScreensTheTextsAndUsageErrorsApart) {
    struct Case {
        std::vector<const char*> arguments;  // after the program's name
        CommandKind kind;
        // Compared for every row, so a kind that is no error must come with an empty text.
        std::string error;
    };
    const Case cases[] = {
        {{}, CommandKind::screens, ""},
        {{"--help"}, CommandKind::help, ""},
        {{"-h"}, CommandKind::help, ""},
        {{"--version"}, CommandKind::version, ""},
        {{"-V"}, CommandKind::version, ""},
        {{"--bogus"}, CommandKind::usage_error, "unknown option '--bogus'"},
        {{"-"}, CommandKind::usage_error, "unknown option '-'"},
        {{"--help=x"}, CommandKind::usage_error, "unknown option '--help=x'"},
        {{"list.txt"}, CommandKind::usage_error, "unexpected argument 'list.txt'"},
        {{""}, CommandKind::usage_error, "unexpected argument ''"},
        {{"--help", "--version"}, CommandKind::usage_error, "too many arguments"},
    };
    for (const Case& c : cases) {
        // Unlike the argv of main, this one has no null pointer after the last argument, so the
        // parser has to stop by the count.
        std::vector<const char*> argv{"tarveno"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data());
        // The empty row has no element 0 to show.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(line.kind, c.kind) << shown;
        EXPECT_EQ(line.error, c.error) << shown;
    }
}

TEST(CommandLine, AUsageErrorSaysWhatAndHowToUseTheProgram) {
    EXPECT_EQ(usage_error_text("unknown option '-x'"),
              "tarveno: unknown option '-x'\n"
              "Usage: tarveno [--help | --version]\n"
              "       tarveno {send | simulate} SOURCE [--to PATH] [--field ROLE=N]...\n"
              "               [--zip5 | --zip4] [--names | --no-names] [--quiet]\n"
              "       tarveno receive SOURCE --from FIRST_VOLUME [--good-only] [--upper]\n"
              "               [--names | --no-names] [--quiet]\n"
              "       tarveno order-form SOURCE [--from NCOA_INPUT] [--to PATH | --to -]\n"
              "               [--quiet]\n"
              "Try 'tarveno --help' for more information.\n");
    EXPECT_EQ(version_text(), "tarveno 4.03\n");
}

}  // namespace
