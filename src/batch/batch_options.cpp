/*
 * Turns the words of a batch command line into a BatchParse: either ok with the options filled, or
 * not ok with one line saying what was wrong. The command word is looked up first, because its row
 * in BATCH_COMMANDS decides which options are accepted after it. The arguments are then walked
 * once, with the option parser moving the shared index past any value it takes. Checks that need
 * the whole line, such as a missing SOURCE, come after the walk. Nothing here opens a file, so
 * field numbers and paths are passed on as typed.
 */
#include "batch/batch_options.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "job/job_record.h"

const char* const USAGE_LINE = "Usage: tarveno [--help | --version]\n";

// Indented by the seven columns of "Usage: ", so these lines align when printed right after
// USAGE_LINE.
const char* const BATCH_USAGE =
    "       tarveno {send | simulate} SOURCE [--to PATH] [--field ROLE=N]...\n"
    "               [--zip5 | --zip4] [--names | --no-names] [--quiet]\n"
    "       tarveno receive SOURCE --from FIRST_VOLUME [--good-only] [--upper]\n"
    "               [--names | --no-names] [--quiet]\n"
    "       tarveno order-form SOURCE [--from NCOA_INPUT] [--to PATH | --to -]\n"
    "               [--quiet]\n";

std::string usage_error_text(const std::string& error) {
    return "tarveno: " + error + "\n" + USAGE_LINE + BATCH_USAGE + "Try 'tarveno --help' for more information.\n";
}

namespace {

// Indexed by role number, as the job's role table.
constexpr std::array<const char*, ROLE_COUNT + 1> SCRIPT_NAMES{
    "",
    "prefix",
    "first",
    "middle",
    "last",
    "suffix",
    "company",
    "delivery",
    "secondary",
    "city",
    "state",
    "zip",
    "record-id",
    "zip4",
    "delivery-point",
    "check-digit",
    "carrier-route",
    "bad-address-flag",
    "zip-code-flag",
    "apartment-indicator",
    "rrhc-indicator",
    "move-type",
    "deliverability-code",
    "move-effective-date",
    "nixie-flag",
    "nixie-footnotes",
};

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char may hold for bytes above 127.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// "ROLE=N" into setting; false with the reason in error.
bool parse_field(std::string_view text, FieldSetting& setting, std::string& error) {
    // Splits at the last '=', so "last=3" gives role "last" and number 3, while "a=b=3" looks up a
    // role called "a=b". "=3" and "last=" are both refused.
    const size_t equals = text.rfind('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == text.size()) {
        error = "--field wants ROLE=N, not '" + std::string(text) + "'";
        return false;
    }
    const std::string_view name = text.substr(0, equals);
    setting.role = role_by_name(name);
    if (setting.role == 0) {
        error = "no field role '" + std::string(name) + "'";
        return false;
    }
    // Only digits pass, so a sign or a blank is refused before strtol, which would accept them.
    const std::string digits(text.substr(equals + 1));
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            error = "--field " + std::string(name) + ": '" + digits + "' is not a field number";
            return false;
        }
    }
    // strtol sets errno on overflow but never clears it, so an older error would otherwise be
    // taken for one of this number.
    errno = 0;
    setting.number = std::strtol(digits.c_str(), nullptr, 10);
    // A number too big for a long becomes one past the highest field, so it stays out of range
    // instead of looking like a real field. Other numbers are not checked against a range here.
    if (errno != 0) setting.number = MAX_SOURCE_FIELDS + 1L;
    setting.given = std::string(text);
    return true;
}

// On no match kind is left as it was, so callers must test the result before using it.
bool kind_of(std::string_view word, BatchKind& kind) {
    for (const BatchCommand& command : BATCH_COMMANDS) {
        if (word != command.word) continue;
        kind = command.kind;
        return true;
    }
    return false;
}

// Starts from a fresh BatchParse, so options read before the refusal are dropped and ok stays
// false.
BatchParse refused(std::string error) {
    BatchParse parse;
    parse.error = std::move(error);
    return parse;
}

}  // namespace

const BatchCommand& batch_command(BatchKind kind) {
    for (const BatchCommand& command : BATCH_COMMANDS) {
        if (command.kind == kind) return command;
    }
    // Reached only for a kind without a row in the table; the reference must point at something,
    // so the first row, send, stands in.
    return BATCH_COMMANDS[0];
}

// Counts from 1 because 0 means no role; this also keeps the empty name at index 0 from matching
// an empty argument.
int32_t role_by_name(std::string_view name) {
    for (int32_t role = 1; role <= ROLE_COUNT; ++role) {
        const RoleEntry& entry = ROLE_TABLE[static_cast<size_t>(role)];
        if (same_letters(name, SCRIPT_NAMES[static_cast<size_t>(role)]) || same_letters(name, entry.keyword)) {
            return role;
        }
    }
    // The ZIP role's keyword when the field map keeps ZIP+4.
    if (name == "99999-4444") return ROLE_ZIP;
    return 0;
}

const char* role_script_name(int32_t role) {
    return role > 0 && role <= ROLE_COUNT ? SCRIPT_NAMES[static_cast<size_t>(role)] : "";
}

bool is_batch_command(int argc, const char* const* argv) {
    BatchKind kind{};
    return argc >= 2 && kind_of(argv[1], kind);
}

namespace {

// One of a pair of switches that say the opposite (--zip5 and --zip4):
// value into setting, unless the other was given. 1, or 0 with the reason.
int take_pair(int& setting, int value, const char* both, std::string& error) {
    // A negative setting means neither switch was given yet. After --zip5 the setting is 1, so
    // --zip4 (value 0) is refused, while a second --zip5 passes.
    if (setting >= 0 && setting != value) {
        error = both;
        return 0;
    }
    setting = value;
    return 1;
}

// An option without a value: 1 taken, 0 refused with the reason, -1 no
// such option for the command.
int take_switch(const std::string& name, BatchOptions& options, std::string& error) {
    const BatchCommand& command = batch_command(options.kind);
    if (name == "--names" || name == "--no-names") {
        return take_pair(options.names_line, name == "--names" ? 1 : 0, "--names and --no-names together", error);
    }
    if ((name == "--zip5" || name == "--zip4") && command.sends) {
        return take_pair(options.zip5_only, name == "--zip5" ? 1 : 0, "--zip5 and --zip4 together", error);
    }
    bool* flag = nullptr;
    if (name == "--good-only" && command.reads_answer) flag = &options.good_only;
    if (name == "--upper" && command.reads_answer) flag = &options.upper;
    if (name == "--quiet" || name == "-q") flag = &options.quiet;
    // A switch that belongs to another command also ends here, for example --upper with send, and
    // the caller reports it as unknown.
    if (flag == nullptr) return -1;
    *flag = true;
    return 1;
}

// The option at argv[i], i moved past its value; false with the reason.
bool take_option(int argc, const char* const* argv, int& i, BatchOptions& options, std::string& error) {
    const BatchCommand& command = batch_command(options.kind);
    std::string_view argument = argv[i];
    std::string value;
    bool has_value = false;
    // --option=value as well as --option value.
    if (argument.rfind("--", 0) == 0) {
        // The first '=' ends the option name, so "--field=last=3" leaves "last=3" whole for
        // parse_field.
        const size_t equals = argument.find('=');
        if (equals != std::string_view::npos) {
            value = std::string(argument.substr(equals + 1));
            argument = argument.substr(0, equals);
            has_value = true;
        }
    }
    // Uses the value after '=' if there was one, else the next argument, whatever it looks like:
    // "--to --quiet" takes "--quiet" as the path. Moving i here keeps the caller's loop from
    // reading the value again. An empty value, as in "--to=", is an error.
    const auto take_value = [&](std::string& out, const char* wants) {
        if (!has_value && i + 1 < argc) value = argv[++i];
        out = value;
        if (out.empty()) error = wants;
        return !out.empty();
    };
    const std::string name(argument);
    if (name == "--to" && (command.sends || command.writes_form)) return take_value(options.to, "--to wants a path");
    if (name == "--from" && (command.reads_answer || command.writes_form)) {
        return take_value(options.from, "--from wants a path");
    }
    if (name == "--field" && command.sends) {
        std::string text;
        FieldSetting setting{};
        if (!take_value(text, "--field wants ROLE=N") || !parse_field(text, setting, error)) return false;
        options.fields.push_back(setting);
        return true;
    }
    // Switches take no value, so "--quiet=1" skips this and is reported as unknown. A result of 0
    // has already put its reason in error; only -1 goes on to the message below.
    if (!has_value) {
        const int taken = take_switch(name, options, error);
        if (taken >= 0) return taken == 1;
    }
    // i has not moved on any way to this line, so argv[i] is still the option as typed, including
    // any "=value".
    error = "unknown option '" + std::string(argv[i]) + "' for " + argv[1];
    return false;
}

}  // namespace

BatchParse parse_batch_command(int argc, const char* const* argv) {
    BatchParse parse;
    if (argc < 2 || !kind_of(argv[1], parse.options.kind)) return refused("no command");
    BatchOptions& options = parse.options;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-" counts as an option here and is refused as unknown; it is accepted only as
        // the value of an option, as in "--to -".
        if (!argument.empty() && argument.front() == '-') {
            // The reason is already in parse.error and ok is still false; the options may be
            // partly filled.
            if (!take_option(argc, argv, i, options, parse.error)) return parse;
        } else if (options.source.empty()) {
            options.source = std::string(argument);
        } else {
            return refused("unexpected argument '" + std::string(argument) + "'");
        }
    }
    if (options.source.empty()) return refused(std::string(argv[1]) + " wants a SOURCE file");
    // Only receive must have --from; order-form may leave it out, and options.from then stays
    // empty.
    if (batch_command(options.kind).reads_answer && options.from.empty()) {
        return refused(std::string(argv[1]) + " wants --from FIRST_VOLUME");
    }
    parse.ok = true;
    return parse;
}
