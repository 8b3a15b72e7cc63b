// The batch commands' command line: send, simulate, receive and order-form
// with their options, and the field roles by the names a script gives them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class BatchKind { send, simulate, receive, order_form };

// Each command by its word, with the options it takes: a new command is one
// more row here and its own function in batch_job.
struct BatchCommand {
    BatchKind kind;
    const char* word;
    // --to, --field, --zip5 and --zip4: it sends a list (writes what the
    // service is given, or its simulated answer).
    bool sends;
    // --from, --good-only and --upper: it reads the service's answer.
    bool reads_answer;
    // --to and --from: it writes the order form of the job sent from the
    // NCOA INPUT file at --from.
    bool writes_form;
};
inline constexpr BatchCommand BATCH_COMMANDS[] = {
    {BatchKind::send, "send", true, false, false},
    {BatchKind::simulate, "simulate", true, false, false},
    {BatchKind::receive, "receive", false, true, false},
    {BatchKind::order_form, "order-form", false, false, true},
};
const BatchCommand& batch_command(BatchKind kind);

struct FieldSetting {
    int32_t role;
    long number;
    std::string given;  // as typed, for messages
};

struct BatchOptions {
    BatchKind kind = BatchKind::send;
    std::string source;
    std::string to;    // send, simulate, order-form: the output file ("-": standard output); empty for the default
    std::string from;  // receive: the first NCOA OUTPUT file; order-form: the NCOA INPUT file
    std::vector<FieldSetting> fields;
    int zip5_only = -1;  // 1 --zip5, 0 --zip4, -1 as the field-map file says
    int names_line = -1;  // 1 --names, 0 --no-names, -1 as the first line reads
    bool good_only = false;
    bool upper = false;
    bool quiet = false;
};

struct BatchParse {
    bool ok = false;
    std::string error;  // a usage error: what was wrong
    BatchOptions options;
};

// Whether the first argument names a batch command.
bool is_batch_command(int argc, const char* const* argv);
BatchParse parse_batch_command(int argc, const char* const* argv);

// A role by its field-map keyword (LAST, 99999, ...) or its name in a script
// (last, delivery, record-id, move-type, ...), either case; 0 for none.
int32_t role_by_name(std::string_view name);
// The script name of a role ("record-id").
const char* role_script_name(int32_t role);

// The program's first usage line ("Usage: tarveno [--help | --version]"),
// and those of the batch commands, for --help and usage errors.
extern const char* const USAGE_LINE;
extern const char* const BATCH_USAGE;
// The lines a usage error gives: what was wrong, the usage lines, and where
// to look further.
std::string usage_error_text(const std::string& error);
