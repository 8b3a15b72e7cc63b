// Throughput of the long passes over a generated SOURCE file, on the headless
// platform: the analysis, the NCOA INPUT write pass, the simulated pass, and
// the Receive reading of an NCOA OUTPUT file made from the NCOA INPUT file.
// Usage: tarveno_bench [records [copy-of-source]] (default 1000000 records);
// with a second argument the generated SOURCE file is also left there, for
// measuring other tools on the same bytes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "job/job.h"
#include "job/ncoa_output_record.h"
#include "platform/files.h"
#include "receive/ncoa_reader.h"
#include "receive/receive_screen.h"
#include "receive/receive_state.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "send/analysis.h"
#include "send/send_state.h"
#include "send/writer.h"
#include "shell/program.h"
#include "support/headless.h"
#include "text/source_line.h"

namespace fs = std::filesystem;

namespace {

const char* const FIRST_NAMES[] = {"John", "Mary & Ed", "Priya", "Wendell and June", "Odessa", "Felix"};
const char* const STREETS[] = {"Main St", "Larkspur Lane", "Cobble Hill Rd", "Frost Ave", "Harbor View Dr"};
const char* const CITIES[] = {"Dover", "Keene", "Concord", "Portsmouth", "Manchester", "Nashua"};

void make_source(const fs::path& path, long records) {
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (long i = 0; i < records; ++i) {
        line.clear();
        line += (i % 3 == 0) ? "Mr," : "Ms,";
        line += FIRST_NAMES[i % 6];
        line += ",Lastname";
        line += std::to_string(i);
        line += (i % 11 == 0) ? ",\"Widget Co., Inc.\"," : ",,";
        line += "\"" + std::to_string(i % 9000 + 1) + " " + STREETS[i % 5] + "\",";
        line += (i % 4 == 0) ? "\"Apt " + std::to_string(i % 40) + "\"," : ",";
        line += CITIES[i % 6];
        line += ",NH,03";
        line += std::to_string(100 + i % 900);
        line += (i % 2 == 0) ? "-1234," : ",";
        line += std::to_string(100000 + i);
        line += ",603-555-";
        line += std::to_string(1000 + i % 9000);
        line += (i % 5 == 0) ? ",\"renewed, 2024\"" : ",member";
        line += "\r\n";
        out << line;
    }
}

long peak_memory_kib() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

void report(const char* pass, long records, double bytes, double seconds) {
    std::printf("%-22s %9ld records %8.3f s %11.0f records/s %8.1f MB/s\n", pass, records, seconds,
                static_cast<double>(records) / seconds, bytes / seconds / 1e6);
}

// Peak memory from now on: the reading's own, not that of the passes before.
void reset_peak_memory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The service's answers to the NCOA INPUT records: every fourth record
// moved, every tenth of the others bad (code K or not coded), the rest
// standardized, some with Nixie footnotes.
void make_ncoa_output(const fs::path& input, const fs::path& output) {
    std::ifstream in(input, std::ios::binary);
    std::ofstream out(output, std::ios::binary);
    std::string line;
    std::string record;
    for (long i = 0; std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        record.assign(NCOA_OUTPUT_RECORD_LENGTH, ' ');
        record.replace(0, std::min<size_t>(line.size(), NCOA_INPUT_ECHO_WIDTH), line, 0, NCOA_INPUT_ECHO_WIDTH);
        char* at = record.data();
        if (i % 4 == 0) {
            put_ncoa_field(at, NCOA_DELIVERABILITY_CODE, "M");
            put_ncoa_field(at, NCOA_MOVE_TYPE, "F");
            put_ncoa_field(at, NCOA_MOVE_EFFECTIVE_DATE, "2407");
            put_ncoa_field(at, NCOA_NEW_DELIVERY_ADDRESS, std::to_string(i % 700 + 1) + " NEW HAMPSHIRE AVE APT 4B");
            put_ncoa_field(at, NCOA_NEW_CITY, "MANCHESTER");
            put_ncoa_field(at, NCOA_NEW_STATE, "NH");
            put_ncoa_field(at, NCOA_NEW_ZIP, "03104");
            put_ncoa_field(at, NCOA_NEW_ZIP4, i % 8 == 0 ? "2201" : "    ");
            put_ncoa_field(at, NCOA_NEW_CARRIER_ROUTE, "C012");
        } else {
            put_ncoa_field(at, NCOA_DELIVERABILITY_CODE, i % 10 == 1 ? "K" : " ");
            put_ncoa_field(at, NCOA_ZIP_CODE_FLAG, i % 10 == 3 ? " " : "A");
            put_ncoa_field(at, NCOA_STD_ZIP, "03820");
            put_ncoa_field(at, NCOA_STD_ZIP4, "4411");
            put_ncoa_field(at, NCOA_STD_STATE, "NH");
            put_ncoa_field(at, NCOA_STD_CITY, "PORTSMOUTH");
            put_ncoa_field(at, NCOA_STD_DELIVERY_ADDRESS, std::to_string(i % 9000 + 1) + " MC DONALD ST NW");
            put_ncoa_field(at, NCOA_STD_SECONDARY_ADDRESS, i % 4 == 1 ? "APT 12" : "");
            put_ncoa_field(at, NCOA_STD_CARRIER_ROUTE, "R003");
            if (i % 7 == 0) put_ncoa_field(at, NCOA_NIXIE_FOOTNOTES, " B   F       N     T");
        }
        out << record << "\r\n";
    }
}

double timed(const std::function<void()>& pass) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
    Headless h;
    init_video();
    install_critical_error_handler(critical_error_handler);

    const fs::path source = h.drive('C') / "bench.txt";
    make_source(source, records);
    const auto source_bytes = static_cast<double>(fs::file_size(source));
    std::printf("SOURCE file: %ld records, %.1f MB\n", records, source_bytes / 1e6);
    if (argc > 2) fs::copy_file(source, argv[2], fs::copy_options::overwrite_existing);

    std::snprintf(send_source_path, sizeof send_source_path, "c:\\bench.txt");
    split_path(send_source_path, source_parts);
    if (!open_source_file()) return 1;
    job.field_number[ROLE_PREFIX] = 1;
    job.field_number[ROLE_FIRST] = 2;
    job.field_number[ROLE_LAST] = 3;
    job.field_number[ROLE_COMPANY] = 4;
    job.field_number[ROLE_DELIVERY] = 5;
    job.field_number[ROLE_SECONDARY] = 6;
    job.field_number[ROLE_CITY] = 7;
    job.field_number[ROLE_STATE] = 8;
    job.field_number[ROLE_ZIP] = 9;
    job.field_number[ROLE_RECORD_ID] = 10;

    // The floor: the same bytes copied line by line through the same file layer.
    const double copy_seconds = timed([&] {
        TextFile* in = open_text_file("c:\\bench.txt", FileMode::read);
        TextFile* out = open_text_file("c:\\copy.txt", FileMode::write);
        char line[SOURCE_LINE_MAX];
        size_t length = 0;
        while ((length = read_text_line(in, line, sizeof line)) > 0) write_text(out, std::string_view(line, length));
        close_text_file(in);
        close_text_file(out);
    });
    report("line copy (baseline)", records, 2 * source_bytes, copy_seconds);
    fs::remove(h.drive('C') / "copy.txt");

    AnalysisOutcome analysed = AnalysisOutcome::interrupted;
    const double analysis_seconds = timed([&] { analysed = analyze_source(); });
    if (analysed != AnalysisOutcome::completed || job.record_count != records) return 1;
    report("analysis", records, source_bytes, analysis_seconds);

    target_drive = 'C';
    std::snprintf(input_file_path, sizeof input_file_path, "c:\\bench.fix");
    h.console.key(KEY_ENTER);  // "Records written = ... | Hit any key"
    PassOutcome written = PassOutcome::abandoned;
    const double write_seconds = timed([&] { written = write_pass(PassKind::ncoa_input); });
    if (written != PassOutcome::completed) return 1;
    const auto input_bytes = static_cast<double>(fs::file_size(h.drive('C') / "bench.fix"));
    report("NCOA INPUT write pass", records, source_bytes + input_bytes, write_seconds);

    std::snprintf(input_file_path, sizeof input_file_path, "c:\\bench.out");
    h.console.key(KEY_ENTER);
    const double simulate_seconds = timed([&] { written = write_pass(PassKind::simulated); });
    if (written != PassOutcome::completed) return 1;
    const auto output_bytes = static_cast<double>(fs::file_size(h.drive('C') / "bench.001"));
    report("simulated pass", records, source_bytes + output_bytes, simulate_seconds);

    std::printf("record length %d, NCOA INPUT %.1f MB, simulated NCOA OUTPUT %.1f MB\n", job.record_length,
                input_bytes / 1e6, output_bytes / 1e6);
    std::printf("peak memory: %ld KiB\n", peak_memory_kib());

    // The Receive reading: the SOURCE file and an NCOA OUTPUT file of the
    // same records to the FORWARD file, with the job from the layout file.
    fs::remove(h.drive('C') / "bench.001");
    close_text_file(source_file);
    source_file = nullptr;
    const fs::path ncoa = h.drive('C') / "acme.001";
    make_ncoa_output(h.drive('C') / "bench.fix", ncoa);
    fs::remove(h.drive('C') / "bench.fix");
    const auto ncoa_bytes = static_cast<double>(fs::file_size(ncoa));
    layout_file = open_text_file("c:\\bench.jlt", FileMode::read);
    if (read_layout_file(layout_file, receive_job, job) != LayoutRead::read) return 1;
    close_text_file(layout_file);
    layout_file = nullptr;
    drive_letter = 'C';
    double forward_bytes = 0;
    long peak_kib = 0;
    const auto reading = [&]() {
        source_file = open_text_file("c:\\bench.txt", FileMode::read);
        forward_file = open_text_file("c:\\bench.fwd", FileMode::write);
        std::snprintf(forward_path, sizeof forward_path, "c:\\bench.fwd");
        std::snprintf(output_path, sizeof output_path, "c:\\acme.001");
        ncoa_output_file = open_text_file(output_path, FileMode::read);
        h.console.key(KEY_ENTER);  // "Records processed = ... | Hit any key"
        reset_peak_memory();
        int32_t processed = 0;
        const double seconds = timed([&] { processed = receive_records(RECORDS_ALL, CASE_MIXED); });
        peak_kib = peak_memory_kib();
        forward_bytes = static_cast<double>(fs::file_size(h.drive('C') / "bench.fwd"));
        return processed == records ? seconds : -1.0;
    };
    const double first_reading = reading();
    if (first_reading < 0) return 1;

    // The floor: both files read and the FORWARD file's bytes written, line
    // by line through the same file layer, nothing else.
    const double floor_seconds = timed([&] {
        TextFile* ncoa_in = open_text_file("c:\\acme.001", FileMode::read);
        TextFile* source_in = open_text_file("c:\\bench.txt", FileMode::read);
        TextFile* out = open_text_file("c:\\floor.fwd", FileMode::write);
        char ncoa_line[NCOA_LINE_LIMIT];
        char line[SOURCE_LINE_MAX];
        // As many bytes as the FORWARD file: lines of its mean length, some one longer.
        const auto total = static_cast<long>(forward_bytes) - 2 * records;
        const long shorter = total / records;
        long longer = total % records;
        std::string forward(static_cast<size_t>(shorter) + 2, 'x');
        forward.back() = '\n';
        while (read_text_line(ncoa_in, ncoa_line, sizeof ncoa_line) > 0 &&
               read_text_line(source_in, line, sizeof line) > 0) {
            const size_t extra = longer > 0 ? 1 : 0;
            longer -= static_cast<long>(extra);
            forward[static_cast<size_t>(shorter)] = extra ? 'x' : '\n';
            write_text(out, std::string_view(forward.data(), static_cast<size_t>(shorter) + 1 + extra));
        }
        close_text_file(ncoa_in);
        close_text_file(source_in);
        close_text_file(out);
    });
    if (static_cast<double>(fs::file_size(h.drive('C') / "floor.fwd")) != forward_bytes) return 1;
    fs::remove(h.drive('C') / "floor.fwd");
    const double second_reading = reading();
    if (second_reading < 0) return 1;
    const double io_bytes = source_bytes + ncoa_bytes + forward_bytes;
    report("reading floor", records, io_bytes, floor_seconds);
    report("Receive reading", records, io_bytes, first_reading);
    report("Receive reading again", records, io_bytes, second_reading);
    std::printf("NCOA OUTPUT %.1f MB, FORWARD %.1f MB; reading / floor %.2f and %.2f; "
                "peak memory of the reading: %ld KiB\n",
                ncoa_bytes / 1e6, forward_bytes / 1e6, first_reading / floor_seconds, second_reading / floor_seconds,
                peak_kib);
    return 0;
}
