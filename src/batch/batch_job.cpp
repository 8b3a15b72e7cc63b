#include "batch/batch_job.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string_view>
#include <vector>

#include "job/job.h"
#include "job/job_files.h"
#include "job/pass_progress.h"
#include "platform/terminal/console.h"
#include "platform/files/files.h"
#include "platform/files/host_paths.h"
#include "receive/ncoa_reader.h"
#include "receive/reading_rules.h"
#include "receive/reading_summary.h"
#include "receive/receive_screen.h"
#include "receive/receive_state.h"
#include "screen/widgets.h"
#include "send/analysis.h"
#include "send/send_screen.h"
#include "send/send_state.h"
#include "send/writer.h"

namespace {

constexpr size_t PATH_SIZE = 82;

// The run's lines go here; the messages of the passes reach them through
// the message answer, which is a plain function.
const BatchOutput* sink = nullptr;
// Whether anything was told on standard error, so that a job that did not
// complete always says why.
bool told = false;
// The SOURCE file's DOS path, for the messages that do not name it.
std::string context_path;

void tell_error(const std::string& line) {
    told = true;
    if (sink->err) sink->err("tarveno: " + line);
}

void tell(const std::string& line) {
    if (sink->out) sink->out(line);
}

// The messages that would wait for a key: the final counts are the run's
// own lines; every other is told. ESC, so that a retry loop ends (a device
// error on an other drive) and nothing waits for a person.
int16_t answer_message(const char* text) {
    std::string line(text);
    for (const char* count : {"Records written = ", "Records processed = "}) {
        if (line.rfind(count, 0) == 0) return KEY_ESC;
    }
    const size_t hit = line.find(" | Hit ");
    if (hit != std::string::npos) line.erase(hit);
    // The screen shows the path beside the message; a line names it.
    const bool failure = line.rfind("Couldn't", 0) == 0 || line.rfind("Error", 0) == 0 ||
                         line.find("invalid") != std::string::npos;
    if (failure && line.find('"') == std::string::npos && !context_path.empty()) {
        if (line.find("SOURCE") != std::string::npos) {
            line += ": " + context_path;
        } else if (line.find("NCOA INPUT") != std::string::npos && input_file_path[0] != '\0') {
            line += ": " + std::string(input_file_path);
        }
    }
    tell_error(host_spelling(line));
    return KEY_ESC;
}

// ------------------------------------------------------------------ paths

bool is_dos_path(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':';
}

// Where the host file's folder is mapped for this run; a letter is taken
// for each folder the run names.
struct Place {
    char letter;
    std::string folder;
};
std::vector<Place> places;

// The folder a drive is mapped to, without a slash at its end (the root is
// ""); false when the drive maps to none.
bool host_folder_of(char letter, std::string& folder) {
    char mapped[4096];
    if (!drive_folder(letter, mapped, sizeof mapped)) return false;
    folder = mapped;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return true;
}

// "h:" for drive H.
std::string drive_prefix(char letter) {
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))) + ":";
}

// The path as a drive the user knows spells it (H: for the home folder, C:
// for the root), the shortest one; empty when none does in fewer than limit
// characters, or only with a blank, which a DOS path cannot hold.
std::string known_spelling(const std::string& path, size_t limit) {
    std::string best;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        std::string folder;
        if (!host_folder_of(letter, folder)) continue;
        if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
            path[folder.size()] != '/') {
            continue;
        }
        std::string dos = drive_prefix(letter);
        for (size_t i = folder.size(); i < path.size(); ++i) dos += path[i] == '/' ? '\\' : path[i];
        if (dos.find(' ') == std::string::npos && dos.size() < limit && (best.empty() || dos.size() < best.size())) {
            best = dos;
        }
    }
    return best;
}

// The DOS path the program's file layer takes for a path as the user gave
// it, in fewer than limit characters; false with the reason. A folder no
// known drive names short enough gets a letter of its own for the run.
bool dos_path_of(const std::string& given, size_t limit, std::string& dos, std::string& error) {
    if (is_dos_path(given)) {
        dos = given;
        return true;
    }
    std::string folder;
    std::string name;
    if (!absolute_host_path(given, folder, name)) {
        error = "'" + given + "' names no file";
        return false;
    }
    dos = known_spelling(folder + "/" + name, limit);
    if (!dos.empty()) return true;
    if (folder.empty()) folder = "/";
    char letter = 0;
    for (const Place& place : places) {
        if (place.folder == folder) letter = place.letter;
    }
    if (letter == 0) {
        letter = map_free_drive(folder.c_str());
        if (letter == 0) {
            error = "no drive letter is free for " + folder;
            return false;
        }
        places.push_back({letter, folder});
    }
    dos = drive_prefix(letter) + "\\" + name;
    return true;
}

bool fits(const std::string& dos, size_t size, const std::string& given) {
    if (dos.size() < size) return true;
    tell_error("'" + given + "': the path is too long");
    return false;
}

char drive_of(const std::string& dos) { return static_cast<char>(std::toupper(static_cast<unsigned char>(dos[0]))); }

// Diskettes are for the screens: a file on A: or B:, or in the folder either
// is mapped to, is refused.
bool on_diskette_drive(const std::string& given, const char* what) {
    bool diskette = false;
    if (is_dos_path(given)) {
        diskette = is_diskette_drive(drive_of(given));
    } else {
        std::string folder;
        std::string name;
        const bool named = absolute_host_path(given, folder, name);
        for (const char drive : {'A', 'B'}) {
            char mapped[4096];
            if (!drive_folder(drive, mapped, sizeof mapped)) continue;
            diskette = diskette || (named && same_host_folder(folder, mapped));
        }
    }
    if (diskette) tell_error(std::string(what) + " " + given + ": drives A: and B: are for the screens' diskettes");
    return diskette;
}

// ------------------------------------------------------------------- send

bool set_fields(const BatchOptions& options, int& status) {
    for (const FieldSetting& setting : options.fields) {
        if (setting.number > job.source_field_count) {
            tell_error("--field " + setting.given + ": the first record has " + std::to_string(job.source_field_count) +
                       " fields");
            status = BATCH_USAGE_ERROR;
            return false;
        }
        job.field_number[static_cast<size_t>(setting.role)] = static_cast<int32_t>(setting.number);
    }
    if (options.zip5_only >= 0) job.zip5_only = static_cast<int16_t>(options.zip5_only);
    if (!required_roles_present()) {
        tell_error("fields missing: " + missing_roles() + " (give them with --field ROLE=N)");
        return false;
    }
    return true;
}

// The NCOA INPUT path (send) or the path whose numbered files the simulated
// pass writes (simulate): the given one or the default beside the SOURCE.
bool set_output_path(const BatchOptions& options, int& status) {
    const bool simulate = options.kind == BatchKind::simulate;
    std::string dos;
    if (options.to.empty()) {
        char beside[PATH_SIZE];
        send_job_file_path(beside, sizeof beside, simulate ? "001" : "fix");
        dos = beside;
    } else {
        std::string error;
        if (!dos_path_of(options.to, sizeof input_file_path, dos, error)) {
            tell_error("--to " + options.to + ": " + error);
            return false;
        }
        // The simulated files are numbered from the path: it names the first.
        const size_t dot = dos.rfind('.');
        if (simulate && (dot == std::string::npos || dos.substr(dot) != ".001")) {
            tell_error("--to " + options.to + ": the simulated NCOA OUTPUT file is named .001");
            status = BATCH_USAGE_ERROR;
            return false;
        }
        if (on_diskette_drive(options.to, "--to")) return false;
    }
    if (!fits(dos, sizeof input_file_path, options.to)) return false;
    std::snprintf(input_file_path, sizeof input_file_path, "%s", dos.c_str());
    target_drive = drive_of(dos);
    return true;
}

void tell_send_files(bool simulate) {
    char path[PATH_SIZE];
    if (simulate) {
        numbered_path(path, sizeof path, input_file_path, 1);
        tell("Simulated NCOA OUTPUT file " + host_spelling(path) + ": " + std::to_string(job.record_count) +
             " records");
    } else {
        tell("NCOA INPUT file " + host_spelling(input_file_path) + ": " + std::to_string(job.record_count) +
             " records of " + std::to_string(job.record_length) + " characters");
    }
    send_job_file_path(path, sizeof path, SAMPLE_EXTENSION);
    tell("Record sample file " + host_spelling(path));
    send_job_file_path(path, sizeof path, LAYOUT_EXTENSION);
    tell("Layout file " + host_spelling(path));
}

int run_send(const BatchOptions& options, const std::string& source) {
    begin_send_job();
    if (!fits(source, SEND_SOURCE_PATH_WIDTH + 1, options.source)) return BATCH_NOT_DONE;
    std::snprintf(send_source_path, sizeof send_source_path, "%s", source.c_str());
    if (!accept_send_source_path()) return BATCH_NOT_DONE;
    int status = BATCH_NOT_DONE;
    if (!set_fields(options, status) || !set_output_path(options, status)) return status;
    if (sink->pass) sink->pass("Analyzing", 0);
    if (analyze_source() != AnalysisOutcome::completed) return BATCH_NOT_DONE;
    compute_diskettes_needed();
    const bool simulate = options.kind == BatchKind::simulate;
    if (sink->pass) sink->pass("Writing", job.record_count);
    if (write_pass(simulate ? PassKind::simulated : PassKind::ncoa_input) != PassOutcome::completed) {
        return BATCH_NOT_DONE;
    }
    tell_send_files(simulate);
    return BATCH_DONE;
}

// ---------------------------------------------------------------- receive

void tell_reading(const ReadingSummary& summary) {
    tell("FORWARD file " + host_spelling(summary.forward_path) + ": " + std::to_string(summary.written) + " lines");
    char path[PATH_SIZE];
    job_file_path(path, sizeof path, receive_source_parts, SUMMARY_EXTENSION);
    tell("Summary " + host_spelling(path));
    tell("Records handled " + std::to_string(summary.handled) + " of " + std::to_string(summary.layout_records) +
         ": " + std::to_string(summary.written) + " written, " + std::to_string(summary.passed_over) +
         " bad addresses left out");
    tell("Moved " + std::to_string(summary.moved_new_address) + " with a new address, " +
         std::to_string(summary.moved_no_address) + " without; not moved " +
         std::to_string(summary.not_moved_coded + summary.not_moved_indicator) + " coded, " +
         std::to_string(summary.not_moved_uncoded) + " not coded");
}

int run_receive(const BatchOptions& options, const std::string& source) {
    if (!fits(source, RECEIVE_SOURCE_PATH_WIDTH + 1, options.source)) return BATCH_NOT_DONE;
    std::snprintf(receive_source_path, sizeof receive_source_path, "%s", source.c_str());
    if (!accept_receive_source_path()) return BATCH_NOT_DONE;
    std::string first;
    std::string error;
    if (!dos_path_of(options.from, sizeof output_path, first, error)) {
        tell_error("--from " + options.from + ": " + error);
        return BATCH_NOT_DONE;
    }
    if (on_diskette_drive(options.from, "--from") || !fits(first, sizeof output_path, options.from)) {
        return BATCH_NOT_DONE;
    }
    std::snprintf(output_path, sizeof output_path, "%s", first.c_str());
    drive_letter = drive_of(first);
    if (!open_first_volume()) return BATCH_NOT_DONE;
    if (sink->pass) sink->pass("Reading", receive_job.record_count);
    if (!read_ncoa_output(options.good_only ? RECORDS_GOOD_ONLY : RECORDS_ALL,
                          options.upper ? CASE_UPPER : CASE_MIXED)) {
        return BATCH_NOT_DONE;
    }
    const ReadingSummary& summary = last_reading_summary();
    if (summary.forward == ForwardOnDisk::this_reading) tell_reading(summary);
    if (summary.end != ReadingEnd::all_records || summary.forward != ForwardOnDisk::this_reading) {
        if (!told) tell_error("the reading ended before every record of the layout file was handled");
        return BATCH_NOT_DONE;
    }
    return BATCH_DONE;
}

// What a signal leaves: the files closed as the screens close them, and the
// line that tells what is on disk.
int stopped_by_signal() {
    close_job_files();
    tell_error(host_spelling(signal_stop_line()));
    return 128 + shutdown_signal();
}

}  // namespace

std::string host_spelling(const std::string& text) {
    static const std::regex dos_path(R"(([A-Za-z]):\\([^"\s|;]*))");
    std::string out;
    auto at = text.cbegin();
    for (std::sregex_iterator match(text.begin(), text.end(), dos_path), end; match != end; ++match) {
        out.append(at, text.cbegin() + match->position());
        at = text.cbegin() + match->position() + match->length();
        std::string folder;
        if (!host_folder_of((*match)[1].str()[0], folder)) {
            out += match->str();
            continue;
        }
        std::string rest = (*match)[2].str();
        for (char& c : rest) c = c == '\\' ? '/' : c;
        out += folder + "/" + rest;
    }
    out.append(at, text.cend());
    return out;
}

int run_batch_job(const BatchOptions& options, const BatchOutput& output) {
    sink = &output;
    told = false;
    context_path.clear();
    places.clear();
    set_message_answer(answer_message);
    int status = BATCH_NOT_DONE;
    try {
        std::string source;
        std::string error;
        const size_t limit = options.kind == BatchKind::receive ? RECEIVE_SOURCE_PATH_WIDTH + 1
                                                                : SEND_SOURCE_PATH_WIDTH + 1;
        if (!dos_path_of(options.source, limit, source, error)) {
            tell_error(options.source + ": " + error);
        } else {
            context_path = source;
            status = options.kind == BatchKind::receive ? run_receive(options, source) : run_send(options, source);
        }
    } catch (const ProgramShutdown&) {
        status = stopped_by_signal();
    }
    if (status == BATCH_NOT_DONE && !told) tell_error("the job did not complete");
    set_message_answer(nullptr);
    sink = nullptr;
    return status;
}
