#include "batch/batch_job.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "batch/batch_paths.h"
#include "job/column_names.h"
#include "job/job_files.h"
#include "job/job_record.h"
#include "job/pass_progress.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/process/shutdown.h"
#include "receive/reading_job.h"
#include "receive/reading_pass.h"
#include "receive/reading_setup.h"
#include "receive/reading_summary.h"
#include "receive/receive_source.h"
#include "send/analysis.h"
#include "send/order_form.h"
#include "send/send_source.h"
#include "send/write_pass.h"

namespace {

constexpr size_t PATH_SIZE = 82;

// What one command works with: its report, the letters it mapped, and the
// job it runs (large: kept off the stack).
struct BatchRun {
    BatchReport report;
    BatchPaths paths;
    std::unique_ptr<SendJob> send = std::make_unique<SendJob>();
    std::unique_ptr<ReadingJob> reading = std::make_unique<ReadingJob>();

    explicit BatchRun(const BatchOutput& output) : report(output) {}
};

bool fits(BatchRun& run, const std::string& dos, size_t size, const std::string& given) {
    if (dos.size() < size) return true;
    run.report.error("'" + given + "': the path is too long");
    return false;
}

// Diskettes are for the screens.
bool refused_as_diskette(BatchRun& run, const std::string& given, const char* what) {
    if (!on_diskette_drive(given)) return false;
    run.report.error(std::string(what) + " " + given + ": drives A: and B: are for the screens' diskettes");
    return true;
}

// The path an option gives, as a DOS path within size on a drive that is no
// diskette's; false after the line that says why not.
bool option_path(BatchRun& run, const char* option, const std::string& given, size_t size, std::string& dos) {
    std::string error;
    if (!run.paths.dos_path_of(given, size, dos, error)) {
        run.report.error(BatchPaths::refusal(option, given, error));
        return false;
    }
    return !refused_as_diskette(run, given, option) && fits(run, dos, size, given);
}

// The SOURCE path as the screens accept it, into path; false after the line.
bool accept_source(BatchRun& run, const std::string& source, const std::string& given, char* path, size_t size,
                   size_t width) {
    if (!fits(run, source, width + 1, given)) return false;
    switch (accept_source_path(source.c_str(), path, size, width, true)) {
        case SourcePathFault::none:
            return true;
        case SourcePathFault::empty:
            run.report.error("SOURCE path empty");
            return false;
        case SourcePathFault::invalid:
            break;
    }
    run.report.error(host_spelling("SOURCE path invalid: " + source));
    return false;
}

// The files a job will write, claimed before its work begins: of jobs
// that start together on them exactly one goes on. False after the line
// that names the file another run has.
bool claim_outputs(BatchRun& run, std::initializer_list<const char*> paths) {
    for (const char* path : paths) {
        // A file that cannot be written at all is told of by the pass itself.
        if (claim_text_file(path) || last_open_failure() != OpenFailure::busy) continue;
        run.report.tell(open_failure_notice(NoticeKind::file_not_opened, path));
        return false;
    }
    return true;
}

// ------------------------------------------------------------------- send

bool set_fields(BatchRun& run, const BatchOptions& options, int& status) {
    JobRecord& job = run.send->record;
    for (const FieldSetting& setting : options.fields) {
        if (setting.number > job.source_field_count) {
            run.report.error("--field " + setting.given + ": the first record has " +
                             counted(job.source_field_count, "field", "fields"));
            status = BATCH_USAGE_ERROR;
            return false;
        }
        job.field_number[static_cast<size_t>(setting.role)] = static_cast<int32_t>(setting.number);
    }
    if (options.zip5_only >= 0) job.zip5_only = static_cast<int16_t>(options.zip5_only);
    return true;
}

// Which column went to which role, for the user to check before the
// service is paid: one line a role in use, with the column's name after a
// line of names, before the lines of the files.
void tell_roles(BatchRun& run, const BatchOptions& options, const int32_t* fields, int32_t count,
                const std::string& names_line) {
    if (options.quiet) return;
    for (int32_t role = 1; role <= count; ++role) {
        const int32_t field = fields[role];
        if (field <= 0) continue;
        char line[160];
        std::snprintf(line, sizeof line, "%-19s field %-3ld %s", ROLE_TABLE[static_cast<size_t>(role)].name,
                      static_cast<long>(field), names_line.empty() ? "" : column_name_of(names_line, field).c_str());
        std::string text = line;
        text.erase(text.find_last_not_of(' ') + 1);
        run.report.line(text);
    }
}

// A job without the roles the service needs is not sent; the check of its
// records is told all the same, so that one run says all that is wrong.
bool refused_for_missing_roles(BatchRun& run) {
    SendJob& send = *run.send;
    if (required_roles_present(send.record)) return false;
    // Without any address role there is nothing to check.
    const auto& fields = send.record.field_number;
    if (fields[ROLE_DELIVERY] > 0 || fields[ROLE_CITY] > 0 || fields[ROLE_STATE] > 0 || fields[ROLE_ZIP] > 0) {
        send.check_incomplete_job = true;
        if (analyze_source(send, run.report) == AnalysisOutcome::program_ending) return true;
    }
    run.report.error("fields missing: " + missing_roles(send.record) + " (give them with --field ROLE=N)");
    return true;
}

// The NCOA INPUT path (send) or the path whose numbered files the simulated
// pass writes (simulate): the given one or the default beside the SOURCE.
bool set_output_path(BatchRun& run, const BatchOptions& options, WritePassKind pass, int& status) {
    SendJob& send = *run.send;
    const bool simulate = pass == WritePassKind::simulated;
    std::string dos;
    if (options.to.empty()) {
        char beside[PATH_SIZE];
        send_job_file_path(send, beside, sizeof beside, simulate ? "001" : "fix");
        dos = beside;
    } else {
        std::string error;
        if (!run.paths.dos_path_of(options.to, sizeof send.input_file_path, dos, error)) {
            run.report.error(BatchPaths::refusal("--to", options.to, error));
            return false;
        }
        // The simulated files are numbered from the path: it names the first.
        const size_t dot = dos.rfind('.');
        if (simulate && (dot == std::string::npos || dos.substr(dot) != ".001")) {
            run.report.error("--to " + options.to + ": the simulated NCOA OUTPUT file is named .001");
            status = BATCH_USAGE_ERROR;
            return false;
        }
        if (refused_as_diskette(run, options.to, "--to")) return false;
    }
    if (!fits(run, dos, sizeof send.input_file_path, options.to)) return false;
    std::snprintf(send.input_file_path, sizeof send.input_file_path, "%s", dos.c_str());
    send.target_drive = drive_of(dos);
    return true;
}

void tell_send_files(BatchRun& run, bool simulate) {
    const SendJob& send = *run.send;
    char path[PATH_SIZE];
    if (simulate) {
        numbered_path(path, sizeof path, send.input_file_path, 1);
        run.report.line("Simulated NCOA OUTPUT file " + host_spelling(path) + ": " +
                        counted(send.record.record_count, "record", "records"));
    } else {
        run.report.line("NCOA INPUT file " + host_spelling(send.input_file_path) + ": " +
                        counted(send.record.record_count, "record", "records") + " of " +
                        counted(send.record.record_length, "character", "characters"));
    }
    send_job_file_path(send, path, sizeof path, SAMPLE_EXTENSION);
    run.report.line("Record sample file " + host_spelling(path));
    send_job_file_path(send, path, sizeof path, LAYOUT_EXTENSION);
    run.report.line("Layout file " + host_spelling(path));
}

int run_send(BatchRun& run, const BatchOptions& options, const std::string& source, WritePassKind pass) {
    SendJob& send = *run.send;
    // As on entering Send Data: the simulation's answers from their start.
    begin_send_job(send, SEND_SIMULATION_SEED);
    if (!accept_source(run, source, options.source, send.send_source_path, sizeof send.send_source_path,
                       SEND_SOURCE_PATH_WIDTH)) {
        return BATCH_NOT_DONE;
    }
    send.names_choice = options.names_line;
    if (!open_send_source(send, run.report)) return BATCH_NOT_DONE;
    int status = BATCH_NOT_DONE;
    if (!set_fields(run, options, status)) return status;
    const std::string names = send.source_names_line ? std::string(send.source_names.data()) : std::string();
    if (refused_for_missing_roles(run)) {
        if (!run.report.program_ending()) tell_roles(run, options, send.record.field_number.data(), ROLE_COUNT, names);
        return status;
    }
    if (!set_output_path(run, options, pass, status)) return status;
    const bool simulate = pass == WritePassKind::simulated;
    char first[PATH_SIZE];
    numbered_path(first, sizeof first, send.input_file_path, 1);
    char sample[PATH_SIZE];
    send_job_file_path(send, sample, sizeof sample, SAMPLE_EXTENSION);
    char layout[PATH_SIZE];
    send_job_file_path(send, layout, sizeof layout, LAYOUT_EXTENSION);
    if (!claim_outputs(run, {simulate ? first : send.input_file_path, sample, layout})) {
        return BATCH_NOT_DONE;
    }
    if (analyze_source(send, run.report) != AnalysisOutcome::completed) return BATCH_NOT_DONE;
    compute_diskettes_needed(send);
    if (write_pass(send, pass, run.report) != PassOutcome::completed) {
        return BATCH_NOT_DONE;
    }
    tell_roles(run, options, send.record.field_number.data(), ROLE_COUNT, names);
    tell_send_files(run, simulate);
    return BATCH_DONE;
}

// ---------------------------------------------------------------- receive

void tell_reading(BatchRun& run, const ReadingSummary& summary) {
    const ReadingJob& reading = *run.reading;
    run.report.line("FORWARD file " + host_spelling(reading.forward_path) + ": " +
                    counted(summary.written, "line", "lines"));
    run.report.line("Moves report " + host_spelling(reading.moves_path) + ": " +
                    counted(summary.move_rows, "row", "rows"));
    // Only a summary that is there is named.
    if (reading.summary_written) run.report.line("Summary " + host_spelling(reading.summary_path));
    run.report.line("Records handled " + std::to_string(summary.handled) + " of " +
                    std::to_string(summary.layout_records) + ": " + std::to_string(summary.written) + " written, " +
                    counted(summary.passed_over, "bad address", "bad addresses") + " left out");
    run.report.line("Moved " + std::to_string(summary.moved_new_address) + " with a new address, " +
                    std::to_string(summary.moved_no_address) + " without; not moved " +
                    std::to_string(summary.not_moved_coded + summary.not_moved_indicator) + " coded, " +
                    std::to_string(summary.not_moved_uncoded) + " not coded");
}

int run_receive(BatchRun& run, const BatchOptions& options, const std::string& source) {
    ReadingJob& reading = *run.reading;
    ReadingRequest request;
    char accepted[sizeof reading.receive_source_path];
    if (!accept_source(run, source, options.source, accepted, sizeof accepted, RECEIVE_SOURCE_PATH_WIDTH)) {
        return BATCH_NOT_DONE;
    }
    request.source = accepted;
    if (!option_path(run, "--from", options.from, sizeof reading.output_path, request.first_volume)) {
        return BATCH_NOT_DONE;
    }
    request.names_choice = options.names_line;
    request.record_choice = options.good_only ? RECORDS_GOOD_ONLY : RECORDS_ALL;
    request.case_choice = options.upper ? CASE_UPPER : CASE_MIXED;
    if (!set_up_reading(reading, request, run.report)) return BATCH_NOT_DONE;
    char summary_file[PATH_SIZE];
    job_file_path(summary_file, sizeof summary_file, reading.receive_source_parts, SUMMARY_EXTENSION);
    if (!claim_outputs(run, {reading.forward_path, reading.moves_path, summary_file})) return BATCH_NOT_DONE;
    if (!read_ncoa_output(reading, run.report) || run.report.program_ending()) return BATCH_NOT_DONE;
    const ReadingSummary& summary = reading.summary;
    if (summary.forward == OutputOnDisk::this_reading) {
        std::array<int32_t, ROLE_COUNT + 1> fields{};
        for (int32_t role = 1; role <= ROLE_COUNT; ++role) {
            fields[static_cast<size_t>(role)] = reading.layout.field_map[static_cast<size_t>(role)];
        }
        tell_roles(run, options, fields.data(), ROLE_COUNT, reading.receive_names_line ? reading.receive_names : "");
        tell_reading(run, summary);
    }
    if (summary.end != ReadingEnd::all_records || summary.forward != OutputOnDisk::this_reading ||
        summary.moves_report != OutputOnDisk::this_reading) {
        if (!run.report.told()) run.report.error("the reading ended before every record of the layout file was handled");
        return BATCH_NOT_DONE;
    }
    return BATCH_DONE;
}

// ------------------------------------------------------------ order form

// The NCOA INPUT file of the job: the given one, or send's default beside
// the SOURCE file.
bool set_input_path(BatchRun& run, const BatchOptions& options, std::string& input) {
    SendJob& send = *run.send;
    if (!options.from.empty()) return option_path(run, "--from", options.from, sizeof send.input_file_path, input);
    char beside[PATH_SIZE];
    send_job_file_path(send, beside, sizeof beside, "fix");
    input = beside;
    return fits(run, input, sizeof send.input_file_path, options.from);
}

// The form's file: the given one, or the job's beside the SOURCE file;
// never on a diskette.
bool set_form_path(BatchRun& run, const BatchOptions& options, std::string& path) {
    if (options.to.empty()) {
        char beside[PATH_SIZE];
        order_form_path(*run.send, beside, sizeof beside);
        path = beside;
        return true;
    }
    return option_path(run, "--to", options.to, PATH_SIZE, path);
}

int run_order_form(BatchRun& run, const BatchOptions& options, const std::string& source) {
    SendJob& send = *run.send;
    begin_send_job(send, SEND_SIMULATION_SEED);
    if (!accept_source(run, source, options.source, send.send_source_path, sizeof send.send_source_path,
                       SEND_SOURCE_PATH_WIDTH)) {
        return BATCH_NOT_DONE;
    }
    split_source_path(send.send_source_path, send.source_parts);
    std::string input;
    if (!set_input_path(run, options, input) || !load_sent_job(send, input.c_str(), run.report)) {
        return BATCH_NOT_DONE;
    }
    const OrderForm form = order_form_of(send);
    // For a printer: the file's own lines, CR LF, on standard output.
    if (options.to == "-") {
        const std::string text = order_form_text(form);
        for (size_t at = 0, end = 0; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            run.report.drawn_line(text.substr(at, end - at) + "\r");
        }
        return BATCH_DONE;
    }
    std::string path;
    if (!set_form_path(run, options, path) || !claim_outputs(run, {path.c_str()}) ||
        !write_order_form(send, form, path.c_str(), run.report)) {
        return BATCH_NOT_DONE;
    }
    run.report.line("Order form " + host_spelling(path) + ": " + counted(ORDER_FORM_PAGE_COUNT, "page", "pages"));
    return BATCH_DONE;
}

// The SOURCE path each command's screen takes.
size_t source_width_of(BatchKind kind) {
    switch (kind) {
        case BatchKind::send:
        case BatchKind::simulate:
        case BatchKind::order_form:
            return SEND_SOURCE_PATH_WIDTH;
        case BatchKind::receive:
            return RECEIVE_SOURCE_PATH_WIDTH;
    }
    return 0;
}

int run_command(BatchRun& run, const BatchOptions& options, const std::string& source) {
    switch (options.kind) {
        case BatchKind::send:
            return run_send(run, options, source, WritePassKind::ncoa_input);
        case BatchKind::simulate:
            return run_send(run, options, source, WritePassKind::simulated);
        case BatchKind::receive:
            return run_receive(run, options, source);
        case BatchKind::order_form:
            return run_order_form(run, options, source);
    }
    return BATCH_NOT_DONE;
}

// What a signal leaves: the files closed as the screens close them, and the
// line that tells what is on disk.
int stopped_by_signal(BatchRun& run) {
    close_send_source(*run.send);
    close_reading_files(*run.reading);
    close_all_text_files();
    run.report.error(signal_stop_line(true));
    return 128 + shutdown_signal();
}

}  // namespace

int run_batch_job(const BatchOptions& options, const BatchOutput& output) {
    BatchRun run(output);
    // A command's paths are this system's, in the case they are given.
    const PathCase screens_case = paths_case();
    set_path_case(PathCase::as_typed);
    int status = BATCH_NOT_DONE;
    std::string source;
    std::string error;
    if (!run.paths.dos_path_of(options.source, source_width_of(options.kind) + 1, source, error)) {
        run.report.error(BatchPaths::refusal("", options.source, error));
    } else {
        status = run_command(run, options, source);
    }
    // A signal ended a pass: what it left, and the line that says so.
    if (run.report.program_ending()) status = stopped_by_signal(run);
    if (status == BATCH_NOT_DONE && !run.report.told()) run.report.error("the job did not complete");
    release_text_file_claims();
    close_send_source(*run.send);
    close_reading_files(*run.reading);
    set_path_case(screens_case);
    return status;
}
