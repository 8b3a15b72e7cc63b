// Throughput of the long passes against the floor of their bytes, measured
// side by side in the same run: Send Data's analysis and NCOA INPUT write
// pass, the simulated pass, and Receive Data's reading of an NCOA OUTPUT
// file made from the NCOA INPUT file.
//
// The passes run on the headless platform's files with a console that pays
// what the terminal's does: a real clock read as the terminal backend reads
// it, and every presentation diffed and sent (to /dev/null). The floors read
// the same input files and write as many bytes with no other work: once with
// cat, wc -l and head (the machine's own tools), once line by line through
// the program's file layer.
//
// Usage: tarveno_bench [records [repeats [checksum-file [accents]]]]
// (1000000 records, 5 repeats). With a checksum file, every file the passes
// write is compared with the checksums recorded there for the same number of
// records; a difference makes the exit status 1.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_job.h"
#include "batch/batch_options.h"
#include "job/job_record.h"
#include "job/ncoa_output_record.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/terminal/cell_diff.h"
#include "platform/terminal/console.h"
#include "platform/terminal/key_polling.h"
#include "receive/reading_files.h"
#include "receive/reading_job.h"
#include "receive/reading_pass.h"
#include "receive/reading_rules.h"
#include "receive/receive_source.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "send/analysis.h"
#include "send/send_source.h"
#include "send/write_pass.h"
#include "support/headless.h"
#include "text/source_line.h"
#include "ui/screen_report.h"

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------- the files

const char* const FIRST_NAMES[] = {"John", "Mary & Ed", "Priya", "Wendell and June", "Odessa", "Felix"};
const char* const STREETS[] = {"Main St", "Larkspur Lane", "Cobble Hill Rd", "Frost Ave", "Harbor View Dr"};
const char* const CITIES[] = {"Dover", "Keene", "Concord", "Portsmouth", "Manchester", "Nashua"};

// With accents, one record in ten has a name in UTF-8 letters above ASCII,
// another a city in Windows-1252 ones.
void make_source(const fs::path& path, long records, bool accents) {
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (long i = 0; i < records; ++i) {
        line.clear();
        line += (i % 3 == 0) ? "Mr," : "Ms,";
        line += accents && i % 10 == 3 ? "Jos\xC3\xA9" : FIRST_NAMES[i % 6];
        line += accents && i % 10 == 3 ? ",Pe\xC3\xB1" "a" : ",Lastname";
        line += std::to_string(i);
        line += (i % 11 == 0) ? ",\"Widget Co., Inc.\"," : ",,";
        line += '"';
        line += std::to_string(i % 9000 + 1);
        line += ' ';
        line += STREETS[i % 5];
        line += "\",";
        if (i % 4 == 0) {
            line += "\"Apt ";
            line += std::to_string(i % 40);
            line += "\",";
        } else {
            line += ',';
        }
        line += accents && i % 10 == 7 ? "M\xDCNCHEN" : CITIES[i % 6];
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

// FNV-1a over the whole file.
uint64_t checksum_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    uint64_t hash = 1469598103934665603ULL;
    std::vector<char> block(1 << 20);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(block[static_cast<size_t>(i)])) * 1099511628211ULL;
        }
    }
    return hash;
}

uint64_t size_of(const fs::path& path) { return static_cast<uint64_t>(fs::file_size(path)); }

// ------------------------------------------------------------ the console

uint64_t steady_ms() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// What the terminal backend costs a pass: its clock, read as it reads it;
// its look at the keyboard, as often as it looks; every presentation diffed
// against what was shown and the changed cells sent out. Every key the
// passes wait for is ENTER.
class TerminalStandIn : public ConsoleBackend {
public:
    TerminalStandIn() : sink(std::fopen("/dev/null", "wb")) {}
    ~TerminalStandIn() override {
        if (sink != nullptr) std::fclose(sink);
    }
    TerminalStandIn(const TerminalStandIn&) = delete;
    TerminalStandIn& operator=(const TerminalStandIn&) = delete;

    bool set_mode(int16_t) override { return true; }
    void present(const uint8_t* cells, const CursorState&) override {
        ++presents;
        int from = 0;
        CellRun run{};
        while (next_changed_run(shown, cells, from, run)) {
            const size_t at = static_cast<size_t>(((run.row - 1) * SCREEN_COLS + (run.col - 1)) * 2);
            std::fwrite(cells + at, 1, static_cast<size_t>(run.length) * 2, sink);
        }
        remember_shown(shown, cells);
        std::fflush(sink);
    }
    bool wait_key(DosKey& key) override {
        restart_key_polling(polling);
        key = DosKey{13, 0};
        return true;
    }
    bool poll_key(DosKey&) override {
        if (key_poll_due(polling, steady_ms)) ++terminal_looks;
        return false;
    }
    uint64_t clock_ms() override { return polling_clock(polling, steady_ms); }

    long presents = 0;
    long terminal_looks = 0;

private:
    std::FILE* sink;
    ShownCells shown{};
    KeyPolling polling{};
};

// ---------------------------------------------------------------- timing

double seconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of the whole process, every thread's user and system
// time together.
double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// A pass's wall time, and its processor time into cpu.
double seconds_of(const std::function<void()>& work, std::vector<double>& cpu) {
    const double before = cpu_seconds();
    const double wall = seconds_of(work);
    cpu.push_back(cpu_seconds() - before);
    return wall;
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

// The peak from now on: the pass's own, not that of what came before.
void reset_peak_memory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct Timings {
    std::vector<double> runs;
    double min() const { return *std::min_element(runs.begin(), runs.end()); }
    double median() const {
        std::vector<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

struct Measured {
    const char* name;
    Timings pass;
    Timings cpu;
    Timings tools_floor;
    Timings layer_floor;
    long peak_kib = 0;
    double bytes = 0;  // read and written
};

std::string quoted(const fs::path& path) {
    std::string text = "'";
    text += path.string();
    text += '\'';
    return text;
}

// Before each pass and each floor: the inputs are read once, so that each
// measurement meets them in the page cache as the others do. At 1,000,000
// records nothing a measurement writes ever reaches the disk (a file is
// removed before its turn comes); at 10,000,000 the files outgrow what the
// cache keeps and what one measurement wrote would be written back during
// the next, so the disk first catches up (settle_disk).
//
// Memory the system has just freed is quicker to write into than memory it
// has not touched for a while (a virtual machine gives such memory back to
// its host, which must find it again on the next touch): whichever came
// right after a large file was removed would be favoured. So every
// measurement comes right after as many bytes as the largest output (the
// simulated NCOA OUTPUT file) were taken and given back (prime_bytes); the
// peak memory is measured from after that.
bool settle_disk = false;
uint64_t prime_bytes = 0;

void settle(const std::vector<fs::path>& inputs) {
    // Read by another process, so that its buffer is no part of this one's memory.
    std::string command = settle_disk ? "sync && cat" : "cat";
    for (const fs::path& input : inputs) command += " " + quoted(input);
    command += " >/dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "settling the machine failed\n");
    if (prime_bytes == 0) return;
    std::vector<char> primed(static_cast<size_t>(prime_bytes));
    for (size_t at = 0; at < primed.size(); at += 4096) primed[at] = 1;
    // Read back, so that the touches are not left out.
    volatile char sum = 0;
    for (size_t at = 0; at < primed.size(); at += 1 << 20) sum = static_cast<char>(sum + primed[at]);
}

// The machine's own floor: the inputs read (and their lines counted), then
// as many bytes written as the pass writes, a megabyte at a time.
double tools_floor(const std::vector<fs::path>& inputs, uint64_t out_bytes, const fs::path& out) {
    settle(inputs);
    std::string command = "cat";
    for (const fs::path& input : inputs) {
        command += ' ';
        command += quoted(input);
    }
    command += " | wc -l >/dev/null && dd if=/dev/zero bs=1M iflag=count_bytes status=none count=";
    command += std::to_string(out_bytes);
    command += " of=";
    command += quoted(out);
    const double seconds = seconds_of([&] {
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the floor's command failed\n");
    });
    fs::remove(out);
    return seconds;
}

// The file layer's floor: the inputs read line by line, then as many bytes
// written in lines of the pass's mean length.
double layer_floor(const std::vector<const char*>& inputs, const std::vector<fs::path>& host_inputs,
                   uint64_t out_bytes, uint64_t lines, const char* out_path) {
    settle(host_inputs);
    return seconds_of([&] {
        std::vector<char> line(SOURCE_LINE_MAX);
        for (const char* input : inputs) {
            TextFile* in = open_text_file(input, FileMode::read);
            while (read_text_line(in, line.data(), line.size()) > 0) {
            }
            close_text_file(in);
        }
        TextFile* out = open_text_file(out_path, FileMode::write);
        const uint64_t text = out_bytes - 2 * lines;
        const uint64_t shorter = lines > 0 ? text / lines : 0;
        uint64_t longer = lines > 0 ? text % lines : 0;
        std::string written(static_cast<size_t>(shorter) + 2, 'x');
        for (uint64_t i = 0; i < lines; ++i) {
            const size_t length = static_cast<size_t>(shorter) + (longer > 0 ? 1 : 0);
            if (longer > 0) --longer;
            written[length] = '\n';
            write_text(out, std::string_view(written.data(), length + 1));
            written[length] = 'x';
        }
        close_text_file(out);
    });
}

void print_table(const std::vector<Measured>& all, long records) {
    std::printf("\n%ld records; times in seconds, min / median of the runs\n\n", records);
    std::printf("%-30s %15s %15s %7s %7s %15s %7s %9s\n", "pass", "pass", "floor (tools)", "ratio", "(min)",
                "floor (layer)", "ratio", "peak KiB");
    for (const Measured& m : all) {
        std::printf("%-30s %7.3f %7.3f %7.3f %7.3f %6.2fx %6.2fx %7.3f %7.3f %6.2fx %9ld\n", m.name, m.pass.min(),
                    m.pass.median(), m.tools_floor.min(), m.tools_floor.median(),
                    m.pass.median() / m.tools_floor.median(), m.pass.min() / m.tools_floor.min(), m.layer_floor.min(),
                    m.layer_floor.median(), m.pass.median() / m.layer_floor.median(), m.peak_kib);
    }
    std::printf("\n%-30s %15s %15s %7s\n", "pass", "wall", "cpu", "cpu/wall");
    for (const Measured& m : all) {
        std::printf("%-30s %7.3f %7.3f %7.3f %7.3f %6.2fx\n", m.name, m.pass.min(), m.pass.median(), m.cpu.min(),
                    m.cpu.median(), m.cpu.median() / m.pass.median());
    }
    std::printf("\n");
    for (const Measured& m : all) {
        std::printf("%-30s %8.0f records/s %8.1f MB/s\n", m.name, static_cast<double>(records) / m.pass.median(),
                    m.bytes / m.pass.median() / 1e6);
    }
}

// "records file checksum" lines.
std::map<std::string, std::string> expected_checksums(const char* path, long records) {
    std::map<std::string, std::string> expected;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long count = 0;
        std::string file;
        std::string sum;
        if (words >> count >> file >> sum && count == records) expected[file] = sum;
    }
    return expected;
}

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const char* checksum_file = argc > 3 ? argv[3] : nullptr;
    // A list of today's: letters above ASCII in one record in ten (its files
    // have no checksums of their own).
    const bool accents = argc > 4 && std::string(argv[4]) == "accents";
    if (records <= 0) return 2;
    settle_disk = records >= 5000000;

    Headless h;
    TerminalStandIn terminal;
    install_console_backend(&terminal);
    init_video();

    const fs::path c = h.drive('C');
    const fs::path source = c / "bench.txt";
    prime_bytes = static_cast<uint64_t>(records) * (NCOA_OUTPUT_RECORD_LENGTH + 2);
    make_source(source, records, accents);
    std::printf("SOURCE file: %ld records, %.1f MB\n", records, static_cast<double>(size_of(source)) / 1e6);

    // The screens' jobs and their report, as Send Data and Receive Data hold them.
    auto send_job = std::make_unique<SendJob>();
    auto reading_job = std::make_unique<ReadingJob>();
    NumberBox records_box{11, 44, 7, 0, "%7ld", "# Records:        "};
    ScreenReport report{&records_box, nullptr};
    std::snprintf(send_job->send_source_path, sizeof send_job->send_source_path, "c:\\bench.txt");
    if (!open_send_source(*send_job, report)) return 1;
    const int32_t roles[][2] = {{ROLE_PREFIX, 1},    {ROLE_FIRST, 2}, {ROLE_LAST, 3},  {ROLE_COMPANY, 4},
                                {ROLE_DELIVERY, 5},  {ROLE_SECONDARY, 6}, {ROLE_CITY, 7}, {ROLE_STATE, 8},
                                {ROLE_ZIP, 9},       {ROLE_RECORD_ID, 10}};
    for (const auto& [role, field] : roles) send_job->record.field_number[static_cast<size_t>(role)] = field;
    send_job->target_drive = 'C';

    Measured send{"analysis + NCOA INPUT write", {}, {}, {}, {}};
    Measured simulated{"simulated pass", {}, {}, {}, {}};
    Measured reading{"Receive reading", {}, {}, {}, {}};

    const auto send_pass = [&] {
        // The reading closed the SOURCE file, as entering Receive Data does.
        if (send_job->source_file == nullptr) send_job->source_file = open_text_file("c:\\bench.txt", FileMode::read);
        std::snprintf(send_job->input_file_path, sizeof send_job->input_file_path, "c:\\bench.fix");
        return analyze_source(*send_job, report) == AnalysisOutcome::completed && send_job->record.record_count == records &&
               write_pass(*send_job, WritePassKind::ncoa_input, report) == PassOutcome::completed;
    };
    const auto simulated_pass = [&] {
        // As on entering Send Data: every run writes the same records.
        send_job->simulation.state = SEND_SIMULATION_SEED;
        std::snprintf(send_job->input_file_path, sizeof send_job->input_file_path, "c:\\bench.out");
        return write_pass(*send_job, WritePassKind::simulated, report) == PassOutcome::completed;
    };
    // The files of the reading: its NCOA OUTPUT file from the NCOA INPUT
    // file, its job from the layout file.
    if (!send_pass()) return 1;
    make_ncoa_output(c / "bench.fix", c / "acme.001");
    std::snprintf(reading_job->receive_source_path, sizeof reading_job->receive_source_path, "c:\\bench.txt");
    reading_job->drive_letter = 'C';
    const auto reading_pass = [&] {
        // As Receive Data takes a job: Send Data's SOURCE file closed, the
        // SOURCE and its layout file opened, then the first volume.
        close_send_source(*send_job);
        if (!open_receive_source(*reading_job, report)) return false;
        std::snprintf(reading_job->output_path, sizeof reading_job->output_path, "c:\\acme.001");
        reading_job->ncoa_output_file = open_text_file(reading_job->output_path, FileMode::read);
        return read_ncoa_output(*reading_job, report) && reading_job->records_processed == records;
    };

    // The batch commands on the same files, beside the screens' passes: the
    // same steps from the SOURCE path on (the simulated one with its own
    // analysis, as the command runs it).
    Measured batch_send{"batch send", {}, {}, {}, {}};
    Measured batch_simulate{"batch simulate (+ analysis)", {}, {}, {}, {}};
    Measured batch_receive{"batch receive", {}, {}, {}, {}};
    BatchOptions batch_options;
    batch_options.source = "c:\\bench.txt";
    batch_options.quiet = true;
    for (const auto& [role, field] : roles) batch_options.fields.push_back({role, field, ""});
    BatchOutput batch_output;
    const auto run_batch = [&](BatchKind kind, const char* to) {
        close_send_source(*send_job);
        close_reading_files(*reading_job);
        BatchOptions options = batch_options;
        options.kind = kind;
        if (kind == BatchKind::receive) {
            options.from = to;
        } else {
            options.to = to;
        }
        return run_batch_job(options, batch_output) == BATCH_DONE;
    };
    const auto measure_batch = [&](Measured& m, BatchKind kind, const char* to, const fs::path& inputs) {
        settle({source, inputs});
        reset_peak_memory();
        bool ok = false;
        m.pass.runs.push_back(seconds_of([&] { ok = run_batch(kind, to); }, m.cpu.runs));
        m.peak_kib = std::max(m.peak_kib, peak_memory_kib());
        if (!ok) std::fprintf(stderr, "%s did not complete\n", m.name);
        return ok;
    };

    uint64_t fix_bytes = 0;
    uint64_t out_bytes = 0;
    uint64_t forward_bytes = 0;
    uint64_t moves_bytes = 0;
    const fs::path floor_out = c / "floor.out";
    // A pass's output is removed once measured, but in the last run (whose
    // files are checked): the disk then never spends a later measurement
    // writing back what an earlier one left.
    const auto let_go = [&](const fs::path& file, int run) {
        if (run + 1 < repeats) fs::remove(file);
    };
    for (int run = 0; run < repeats; ++run) {
        // Each pass beside its floors, so that they meet the same machine;
        // like the floors, every pass writes new files (replacing a file of
        // hundreds of megabytes costs the kernel more than writing it).
        bool ok = true;
        for (const char* old : {"bench.fix", "bench.001", "bench.fwd", "bench.mov"}) fs::remove(c / old);
        settle({source});
        reset_peak_memory();
        send.pass.runs.push_back(seconds_of([&] { ok = send_pass(); }, send.cpu.runs));
        send.peak_kib = std::max(send.peak_kib, peak_memory_kib());
        if (!ok) {
            std::fprintf(stderr, "%s did not complete\n", send.name);
            return 1;
        }
        fix_bytes = size_of(c / "bench.fix");
        let_go(c / "bench.fix", run);
        send.tools_floor.runs.push_back(tools_floor({source, source}, fix_bytes, floor_out));
        send.layer_floor.runs.push_back(layer_floor({"c:\\bench.txt", "c:\\bench.txt"}, {source}, fix_bytes,
                                                    static_cast<uint64_t>(records), "c:\\floor.out"));

        settle({source});
        reset_peak_memory();
        simulated.pass.runs.push_back(seconds_of([&] { ok = simulated_pass(); }, simulated.cpu.runs));
        simulated.peak_kib = std::max(simulated.peak_kib, peak_memory_kib());
        if (!ok) {
            std::fprintf(stderr, "%s did not complete\n", simulated.name);
            return 1;
        }
        out_bytes = size_of(c / "bench.001");
        let_go(c / "bench.001", run);
        simulated.tools_floor.runs.push_back(tools_floor({source}, out_bytes, floor_out));
        simulated.layer_floor.runs.push_back(
            layer_floor({"c:\\bench.txt"}, {source}, out_bytes, static_cast<uint64_t>(records), "c:\\floor.out"));

        settle({source, c / "acme.001"});
        reset_peak_memory();
        reading.pass.runs.push_back(seconds_of([&] { ok = reading_pass(); }, reading.cpu.runs));
        reading.peak_kib = std::max(reading.peak_kib, peak_memory_kib());
        if (!ok) {
            std::fprintf(stderr, "%s did not complete\n", reading.name);
            return 1;
        }
        forward_bytes = size_of(c / "bench.fwd");
        moves_bytes = size_of(c / "bench.mov");
        let_go(c / "bench.fwd", run);
        let_go(c / "bench.mov", run);
        // The floor writes as many bytes as the reading's two outputs.
        reading.tools_floor.runs.push_back(
            tools_floor({source, c / "acme.001"}, forward_bytes + moves_bytes, floor_out));
        reading.layer_floor.runs.push_back(layer_floor({"c:\\bench.txt", "c:\\acme.001"}, {source, c / "acme.001"},
                                                       forward_bytes + moves_bytes, static_cast<uint64_t>(records),
                                                       "c:\\floor.out"));
        fs::remove(c / "floor.out");

        for (const char* old : {"batch.fix", "batch.001"}) fs::remove(c / old);
        if (!measure_batch(batch_send, BatchKind::send, "c:\\batch.fix", source) ||
            !measure_batch(batch_simulate, BatchKind::simulate, "c:\\batch.001", source) ||
            !measure_batch(batch_receive, BatchKind::receive, "c:\\acme.001", c / "acme.001")) {
            return 1;
        }
    }
    const double source_bytes = static_cast<double>(size_of(source));
    send.bytes = 2 * source_bytes + static_cast<double>(fix_bytes);
    simulated.bytes = source_bytes + static_cast<double>(out_bytes);
    reading.bytes = source_bytes + static_cast<double>(size_of(c / "acme.001")) + static_cast<double>(forward_bytes) +
                    static_cast<double>(moves_bytes);
    print_table({send, simulated, reading}, records);
    std::printf("\nthe batch commands beside them, min / median\n\n%-30s %15s %15s %9s\n", "command", "wall", "cpu",
                "peak KiB");
    for (const Measured* m : {&send, &batch_send, &simulated, &batch_simulate, &reading, &batch_receive}) {
        std::printf("%-30s %7.3f %7.3f %7.3f %7.3f %9ld\n", m->name, m->pass.min(), m->pass.median(), m->cpu.min(),
                    m->cpu.median(), m->peak_kib);
    }
    std::printf("\nrecord length %d; NCOA INPUT %.1f MB, simulated NCOA OUTPUT %.1f MB, FORWARD %.1f MB, moves %.1f MB\n",
                send_job->record.record_length, static_cast<double>(fix_bytes) / 1e6, static_cast<double>(out_bytes) / 1e6,
                static_cast<double>(forward_bytes) / 1e6, static_cast<double>(moves_bytes) / 1e6);
    std::printf("presentations %ld, looks at the keyboard %ld\n\n", terminal.presents, terminal.terminal_looks);

    // Every file the passes wrote, byte for byte as before.
    const std::map<std::string, std::string> expected =
        checksum_file != nullptr ? expected_checksums(checksum_file, records) : std::map<std::string, std::string>{};
    bool same = true;
    for (const char* name : {"bench.fix", "bench.prt", "bench.jlt", "bench.001", "bench.fwd", "bench.mov"}) {
        char sum[24];
        std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(checksum_of(c / name)));
        const auto found = expected.find(name);
        const char* verdict = found == expected.end() ? "(no checksum recorded)" : found->second == sum ? "same" : "DIFFERENT";
        if (found != expected.end() && found->second != sum) same = false;
        std::printf("checksum %ld %s %s %s\n", records, name, sum, verdict);
    }
    // The batch commands wrote the same files as the screens' passes.
    for (const auto& [screen, batch] : {std::pair<const char*, const char*>{"bench.fix", "batch.fix"},
                                        std::pair<const char*, const char*>{"bench.001", "batch.001"}}) {
        const bool equal = checksum_of(c / screen) == checksum_of(c / batch);
        if (!equal) same = false;
        std::printf("batch %s %s %s\n", batch, equal ? "same as" : "DIFFERENT from", screen);
    }
    return same ? 0 : 1;
}
