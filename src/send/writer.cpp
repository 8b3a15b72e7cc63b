#include "send/writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "job/job.h"
#include "platform/command_shell.h"
#include "platform/console.h"
#include "platform/files.h"
#include "screen/backdrop.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "send/analysis.h"
#include "send/layout_file.h"
#include "send/send_screen.h"
#include "send/send_state.h"
#include "send/simulate.h"
#include "text/text_ops.h"

std::array<char, RECORD_BUFFER_SIZE> record_buffer;

namespace {

// The first records of every pass also go to the record sample file.
constexpr int32_t SAMPLE_RECORDS = 20;
// A record's line end takes two bytes on disk (CR LF).
constexpr uint64_t LINE_END_BYTES = 2;
constexpr size_t PATH_SIZE = 82;
constexpr size_t MESSAGE_SIZE = 128;

// ------------------------------------------------------------- pass state

TextFile* output_file = nullptr;
TextFile* sample_file = nullptr;
// Bytes still free on the current diskette or drive: measured when its file
// was created, less what the pass has written since.
uint64_t free_bytes = 0;
// The current output file's name and the diskette number it was begun as.
char output_path[PATH_SIZE] = "";
int32_t output_diskette = 0;

// Every output file this pass has closed, so that a diskette still in the
// drive is recognised instead of being written over.
struct WrittenFile {
    FileIdentity identity;
    int32_t diskette;
};
std::vector<WrittenFile> written_files;

// One field's whole text, as long as a line can make it.
std::array<char, SOURCE_LINE_MAX> field_text;

// ---------------------------------------------------------------- helpers

void report_cannot_open(const char* path) {
    char message[MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "Couldn't open file \"%s\" | Hit any key", path);
    show_message_wait(message);
}

void report_write_error() { show_message_wait("Error in writing file | Hit any key"); }

// Length of text, but at most max characters.
size_t bounded_length(const char* text, size_t max) {
    const void* end = std::memchr(text, '\0', max);
    return end == nullptr ? max : static_cast<size_t>(static_cast<const char*>(end) - text);
}

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
    return a.valid && b.valid && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified_ns == b.modified_ns;
}

uint64_t record_bytes() { return static_cast<uint64_t>(pass_record_length) + LINE_END_BYTES; }

// Closes the current output file; false when a write failed, also at the close.
bool close_output_file() {
    if (output_file == nullptr) return true;
    const bool closed = close_text_file(output_file);
    output_file = nullptr;
    if (closed) written_files.push_back(WrittenFile{identity_of_path(output_path), output_diskette});
    return closed;
}

// The files of an abandoned pass are closed; what they hold so far stays.
PassOutcome end_pass(PassOutcome outcome) {
    close_text_file(output_file);
    close_text_file(sample_file);
    output_file = nullptr;
    sample_file = nullptr;
    return outcome;
}

// "Error: ..." for the device error code; the key that ended the message.
int16_t report_device_error(int16_t code) {
    switch (code) {
        case DEVICE_WRITE_PROTECTED:
            return show_message_wait("Error: Diskette is write-protected | Hit any key");
        case DEVICE_UNKNOWN_UNIT:
            return show_message_wait("Error: Unknown drive | Hit any key");
        case DEVICE_NOT_READY:
            return show_message_wait("Error: Drive not ready | Hit any key");
        default: {
            char message[MESSAGE_SIZE];
            std::snprintf(message, sizeof message, "Error: Disk write error %d | Hit any key", code);
            return show_message_wait(message);
        }
    }
}

// The name of the file that diskette number `diskette` gets: the NCOA INPUT
// path itself, or for the simulated file that path numbered .001, .002, ...
void compose_output_path(int32_t diskette) {
    if (!simulate_output) {
        std::snprintf(output_path, sizeof output_path, "%s", input_file_path);
        return;
    }
    PathParts parts{};
    split_path(input_file_path, parts);
    char number[16];
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(diskette));
    join_path(output_path, sizeof output_path, parts.drive, parts.dir, parts.name, number);
}

// An output must never replace the SOURCE file or another file of the job.
bool output_is_job_file() {
    char sample_path[PATH_SIZE];
    char layout_path[PATH_SIZE];
    job_file_path(sample_path, sizeof sample_path, "prt");
    job_file_path(layout_path, sizeof layout_path, "jlt");
    return same_file_or_name(output_path, send_source_path) || same_file_or_name(output_path, sample_path) ||
           same_file_or_name(output_path, layout_path);
}

// The diskette number under which the file now at output_path was written by
// this pass, or 0 when it is no file of this pass.
int32_t diskette_still_in_drive() {
    const FileIdentity now = identity_of_path(output_path);
    if (!now.valid) return 0;
    for (const WrittenFile& written : written_files) {
        if (same_identity(written.identity, now)) return written.diskette;
    }
    return 0;
}

// The current SOURCE line, cleaned and split into job.record_fields: fields 1
// to source_field_count, a field the record lacks empty, the First value cut.
void take_record_fields(char* line) {
    clean_source_line(line);
    const int first_field = job.field_number[ROLE_FIRST];
    const int last_field = std::min<int>(job.source_field_count, MAX_SOURCE_FIELDS);
    const char* rest = line;
    int16_t found = 0;
    for (int i = 1; i <= last_field; ++i) {
        size_t length = 0;
        if (rest != nullptr) rest = next_field(field_text.data(), rest, length);
        if (rest == nullptr) {
            field_text[0] = '\0';
            length = 0;
        } else {
            ++found;
        }
        // Cut before the slot keeps its 48 characters, as the analysis measured it.
        if (i == first_field) {
            first_name_value(field_text.data());
            length = std::strlen(field_text.data());
        }
        keep_field_text(job.record_fields.slot[static_cast<size_t>(i)], field_text.data(), length);
    }
    job.record_field_count = found;
}

size_t record_text_length() { return bounded_length(record_buffer.data(), record_buffer.size()); }

bool write_record(TextFile* file, size_t length) {
    return write_text(file, std::string_view(record_buffer.data(), length)) && write_text(file, "\n");
}

// Shown for every record, so the count is formatted by hand.
void show_records_written(int32_t count) {
    static constexpr char PREFIX[] = "Records written = ";
    char message[sizeof PREFIX + 24];
    std::memcpy(message, PREFIX, sizeof PREFIX - 1);
    format_long(message + sizeof PREFIX - 1, count, 0);
    show_message(message);
}

PassOutcome run_pass() {
    if (!rewind_text_file(source_file)) {
        show_message_wait("Error seeking start of SOURCE file | Hit any key");
        return end_pass(PassOutcome::abandoned);
    }
    char sample_path[PATH_SIZE];
    char layout_path[PATH_SIZE];
    job_file_path(sample_path, sizeof sample_path, "prt");
    job_file_path(layout_path, sizeof layout_path, "jlt");
    // A SOURCE file named like one of the job's own files is never written
    // over; the layout file is checked now, before any record is written.
    const char* refused = nullptr;
    if (same_file_or_name(sample_path, send_source_path)) {
        refused = sample_path;
    } else if (same_file_or_name(layout_path, send_source_path)) {
        refused = layout_path;
    } else {
        sample_file = open_text_file(sample_path, FileMode::write);
        if (sample_file == nullptr) refused = sample_path;
    }
    if (refused != nullptr) {
        report_cannot_open(refused);
        return end_pass(PassOutcome::abandoned);
    }

    free_bytes = 0;
    diskettes_written = 0;
    char* line = job.source_line.data();
    int32_t k = 1;
    while (k <= job.record_count) {
        if (free_bytes < record_bytes()) {
            switch (begin_diskette()) {
                case DisketteOutcome::ready:
                    break;
                case DisketteOutcome::cannot_create:
                    show_message_wait("Couldn't open NCOA INPUT file | Hit any key");
                    return end_pass(PassOutcome::cannot_create);
                case DisketteOutcome::skipped:
                case DisketteOutcome::no_room:
                    return end_pass(PassOutcome::abandoned);
            }
        }
        const SourceRead read = read_source_line(source_file, line);
        if (read == SourceRead::end || !is_source_record(line)) break;
        if (read == SourceRead::too_long) {
            report_long_source_record(k);
            return end_pass(PassOutcome::abandoned);
        }
        take_record_fields(line);
        build_input_record();
        if (k <= SAMPLE_RECORDS && !write_record(sample_file, record_text_length())) {
            report_write_error();
            return end_pass(PassOutcome::abandoned);
        }
        if (simulate_output) fill_simulated_record();
        const size_t length = record_text_length();
        if (length != static_cast<size_t>(pass_record_length)) {
            show_message_wait("Error in record length | Hit any key");
            return end_pass(PassOutcome::abandoned);
        }
        if (!write_record(output_file, length)) {
            report_write_error();
            return end_pass(PassOutcome::abandoned);
        }
        free_bytes -= record_bytes();
        show_records_written(k);
        if (key_ready()) {
            // The key stops the pass early but completes it.
            read_key();
            ++k;
            break;
        }
        ++k;
    }
    // A read error must not pass for the end of the data.
    if (text_file_error(source_file)) {
        show_message_wait("Error in reading SOURCE file | Hit any key");
        return end_pass(PassOutcome::abandoned);
    }

    const bool output_closed = close_output_file();
    const bool sample_closed = close_text_file(sample_file);
    sample_file = nullptr;
    if (!output_closed || !sample_closed) {
        report_write_error();
        return end_pass(PassOutcome::abandoned);
    }
    const int32_t analysed_count = job.record_count;
    job.record_count = k - 1;
    if (!write_layout_file()) {
        // Without its layout file the pass counts as abandoned: the job keeps its count.
        job.record_count = analysed_count;
        return PassOutcome::abandoned;
    }
    char message[MESSAGE_SIZE];
    std::snprintf(message, sizeof message, "Records written = %ld | Hit any key", static_cast<long>(k - 1));
    show_message_wait(message);
    return PassOutcome::completed;
}

}  // namespace

PassOutcome write_pass(PassKind kind) {
    // Nothing of an earlier pass is carried over (one cut short by a shut-down
    // left its files to be closed by the shut-down).
    output_file = nullptr;
    sample_file = nullptr;
    written_files.clear();
    if (!analysis_done) return PassOutcome::abandoned;
    simulate_output = kind == PassKind::simulated;
    pass_record_length = simulate_output ? NCOA_OUTPUT_RECORD_LENGTH : job.record_length;
    const PassOutcome outcome = run_pass();
    simulate_output = false;
    return outcome;
}

DisketteOutcome begin_diskette() {
    ++diskettes_written;
    if (!close_output_file()) {
        report_write_error();
        return DisketteOutcome::skipped;
    }
    const bool diskette = is_diskette_drive(target_drive);
    const uint64_t length = static_cast<uint64_t>(pass_record_length);
    for (;;) {
        if (diskette && show_message_wait("Insert next formatted diskette, Hit ENTER | ESC to skip") == KEY_ESC) {
            return DisketteOutcome::skipped;
        }
        show_message("Working...");
        hard_error_code = NO_HARD_ERROR;
        DiskFree free{};
        const bool measured = disk_free_space(target_drive, free);
        if (hard_error_code != NO_HARD_ERROR) {
            const int16_t key = report_device_error(hard_error_code);
            // On A and B the diskette prompt offers ESC; elsewhere the error message does.
            if (!diskette && key == KEY_ESC) return DisketteOutcome::skipped;
            continue;
        }
        compose_output_path(diskettes_written);
        if (output_is_job_file()) return DisketteOutcome::cannot_create;
        const int32_t still_there = diskette_still_in_drive();
        if (still_there > 0) {
            char message[MESSAGE_SIZE];
            std::snprintf(message, sizeof message, "Diskette %ld is still in the drive | Hit any key",
                          static_cast<long>(still_there));
            show_message_wait(message);
            continue;
        }
        // Measured before the file is replaced, an older file of the name
        // counting as free, so that a drive without room is never emptied.
        uint64_t room = measured ? free_bytes_of(free) : 0;
        uint64_t old_size = 0;
        if (file_size(output_path, old_size)) room += old_size;
        if (diskette) {
            // Room for two records, and at least for one with its line end.
            if (room < std::max(2 * length, length + LINE_END_BYTES)) {
                show_message_wait("Not enough space on diskette | Hit any key");
                continue;
            }
        } else if (room < record_bytes() * static_cast<uint64_t>(std::max<int32_t>(job.record_count, 0))) {
            char message[MESSAGE_SIZE];
            std::snprintf(message, sizeof message, "Not enough space on drive %c | Hit any key", target_drive);
            show_message_wait(message);
            return DisketteOutcome::no_room;
        }
        output_file = open_text_file(output_path, FileMode::write);
        if (output_file == nullptr) return DisketteOutcome::cannot_create;
        output_diskette = diskettes_written;
        free_bytes = room;
        return DisketteOutcome::ready;
    }
}

void build_input_record() {
    // The blanks after the record are what the simulated record builds on.
    std::fill_n(record_buffer.begin(), NCOA_OUTPUT_RECORD_LENGTH, ' ');
    record_buffer[0] = '\0';
    size_t used = 0;
    for (int role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = job.field_number[static_cast<size_t>(role)];
        if (field <= 0) continue;
        const size_t room = record_buffer.size() - 1 - used;
        const int32_t measured = std::max<int32_t>(job.length[static_cast<size_t>(role)], 0);
        const size_t width = std::min(static_cast<size_t>(measured), room);
        static const FieldText no_field{};
        const char* value =
            field <= MAX_SOURCE_FIELDS ? job.record_fields.slot[static_cast<size_t>(field)].data() : no_field.data();
        // A field wider than a slot keeps its 48 characters and is padded to its measured width.
        char* at = record_buffer.data() + used;
        size_t copied = 0;
        for (; copied < width && value[copied] != '\0'; ++copied) at[copied] = value[copied];
        at[copied] = '\0';
        pad_field(at, width);
        used += width;
    }
}

void format_diskettes_shell() {
    clear_screen();
    char line[SCRATCH_LINE_SIZE];
    set_text_position(2, 6);
    std::snprintf(line, sizeof line, "For NCOA INPUT, format %ld diskette(s)", static_cast<long>(input_diskettes));
    put_text(line);
    set_text_position(4, 6);
    std::snprintf(line, sizeof line, "For Simulated NCOA OUTPUT, format %ld diskette(s)",
                  static_cast<long>(output_diskettes));
    put_text(line);
    set_text_position(6, 6);
    put_text("To format diskette(s), type \"format a:\" or \"format b:\"");
    set_text_position(8, 6);
    put_text("To return to TARVENO, type \"exit\"");
    set_text_position(11, 1);
    show_cursor();
    // The user's own shell; when it cannot be started the program just goes on.
    run_command_shell();
    hide_cursor();
    redraw_main_screen();
    draw_send_screen();
}
