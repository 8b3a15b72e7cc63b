// Throughput of the long passes over a generated SOURCE file, on the headless
// platform: the analysis, the NCOA INPUT write pass and the simulated pass.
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
#include "platform/files.h"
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
    return 0;
}
