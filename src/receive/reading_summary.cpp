#include "receive/reading_summary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "job/job_files.h"
#include "job/job_record.h"
#include "job/program_title.h"
#include "platform/files/files.h"
#include "receive/reading_rules.h"
#include "text/ascii_text.h"

namespace {

constexpr int LINE_WIDTH = 80;

void add_line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void add_line(std::string& out, const char* format, ...) {
    char line[LINE_WIDTH + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length > 0) out.append(line, std::min<size_t>(static_cast<size_t>(length), LINE_WIDTH));
    out += '\n';
}

void add_count(std::string& out, const char* what, long count) { add_line(out, "  %-40s %10ld", what, count); }

// A file's line: its label in 20 columns, then the path, which goes on in
// the same column on lines of its own where it is too long for one.
void add_path(std::string& out, const char* label, const std::string& name) {
    // A name on disk is printed, not written as it is (printable_text).
    const std::string path = printable_text(name);
    constexpr size_t LABEL = 20;
    constexpr size_t ROOM = LINE_WIDTH - LABEL;
    size_t at = 0;
    do {
        char start[LABEL + 1];
        std::snprintf(start, sizeof start, "%-20s", at == 0 ? label : "");
        out += start;
        out.append(path, at, ROOM);
        out += '\n';
        at += ROOM;
    } while (at < path.size());
}

// A path inside a sentence of its own: on a line of its own when the
// sentence would not fit.
void add_sentence_with_path(std::string& out, const char* before, const std::string& path, const char* after) {
    const std::string line = std::string("  ") + before + printable_text(path) + after;
    if (line.size() <= LINE_WIDTH) {
        out += line + '\n';
        return;
    }
    add_line(out, "  %s", before);
    add_path(out, "", path);
    add_line(out, "  %s", after);
}

std::string date_time(std::time_t when) {
    char text[32] = "";
    const std::tm* local = std::localtime(&when);
    if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local) == 0) return "unknown";
    return text;
}

// Why a reading that a SOURCE record stopped ended: true when it did.
bool add_source_end(std::string& out, const ReadingSummary& s) {
    switch (s.end) {
        case ReadingEnd::source_nul:
            add_line(out, "  SOURCE line %ld holds a NUL byte: not a text list.", static_cast<long>(s.end_line));
            return true;
        case ReadingEnd::last_name_mismatch:
            // Its line too, where that is not the record's number.
            if (s.end_line > 0 && s.end_line != s.handled + 1) {
                add_line(out, "  The LAST name check failed at record %ld of the SOURCE file (line %ld):",
                         static_cast<long>(s.handled) + 1, static_cast<long>(s.end_line));
            } else {
                add_line(out, "  The LAST name check failed at record %ld of the SOURCE file:",
                         static_cast<long>(s.handled) + 1);
            }
            add_line(out, "  SOURCE \"%s\", NCOA OUTPUT \"%s\".", printable_text(s.source_text).c_str(),
                     printable_text(s.ncoa_text).c_str());
            return true;
        case ReadingEnd::source_too_long:
            add_line(out, "  SOURCE line %ld is longer than 1498 characters.", static_cast<long>(s.end_line));
            return true;
        case ReadingEnd::source_quote_open:
            add_line(out, "  SOURCE line %ld opens a quote that no later line closes.", static_cast<long>(s.end_line));
            return true;
        case ReadingEnd::source_fields_differ:
            add_line(out, "  SOURCE line %ld starts a record of several lines with %ld fields,",
                     static_cast<long>(s.end_line), static_cast<long>(s.end_fields));
            add_line(out, "  where the line of field names has %ld.", static_cast<long>(s.names_fields));
            return true;
        default:
            return false;
    }
}

void add_end(std::string& out, const ReadingSummary& s) {
    if (add_source_end(out, s)) return;
    switch (s.end) {
        case ReadingEnd::all_records:
            add_line(out, "  All %ld records of the layout file were handled.", static_cast<long>(s.layout_records));
            return;
        case ReadingEnd::source_ended:
            add_line(out, "  The SOURCE file had no more lines after record %ld.", static_cast<long>(s.handled));
            return;
        case ReadingEnd::escape_at_prompt:
            add_line(out, "  ESC was pressed when disk %03ld was asked for.", static_cast<long>(s.end_volume));
            return;
        case ReadingEnd::volume_not_opened:
            add_sentence_with_path(out, "The NCOA OUTPUT file ", s.end_path, " could not be opened.");
            return;
        case ReadingEnd::volume_busy:
            add_sentence_with_path(out, "The NCOA OUTPUT file ", s.end_path, " was being written by another TARVENO.");
            return;
        case ReadingEnd::volume_cut: {
            char after[64];
            std::snprintf(after, sizeof after, " ends inside record %ld.", static_cast<long>(s.handled) + 1);
            add_sentence_with_path(out, "The NCOA OUTPUT file ", s.end_path, after);
            return;
        }
        case ReadingEnd::key_pressed:
            add_line(out, "  A key was pressed during the reading.");
            return;
        case ReadingEnd::write_failed:
            add_sentence_with_path(out, "Writing the FORWARD file ", s.forward_path, " failed.");
            return;
        case ReadingEnd::ncoa_read_failed:
            add_line(out, "  An NCOA OUTPUT file could not be read.");
            return;
        case ReadingEnd::source_read_failed:
            add_line(out, "  The SOURCE file could not be read.");
            return;
        case ReadingEnd::stopped_by_signal:
            add_line(out, "  The program was stopped by %s after record %ld.", s.signal_name,
                     static_cast<long>(s.handled));
            return;
        default:
            return;
    }
}

}  // namespace

void start_reading_summary(ReadingSummary& summary, std::time_t started) {
    summary = ReadingSummary{};
    summary.started = started;
    summary.ended = started;
}

void count_reading_answer(ReadingSummary& summary, uint8_t answer, int delta) {
    if ((answer & ANSWER_NIXIE_FOOTNOTES) != 0) summary.nixie_footnotes += delta;
    switch (const auto code = static_cast<uint8_t>(answer & ~ANSWER_NIXIE_FOOTNOTES)) {
        case ANSWER_NOT_MOVED_CODED:
            summary.not_moved_coded += delta;
            break;
        case ANSWER_NOT_MOVED_UNCODED:
            summary.not_moved_uncoded += delta;
            break;
        case ANSWER_NOT_MOVED_INDICATOR:
            summary.not_moved_indicator += delta;
            break;
        case 'M':
            summary.moved_new_address += delta;
            break;
        case 'K':
            summary.moved_no_address += delta;
            break;
        default:
            summary.other_codes[code] += delta;
            break;
    }
}

bool write_reading_summary(const ReadingSummary& summary, const char* path) {
    TextFile* file = open_text_file(path, FileMode::replace);
    if (file == nullptr) return false;
    if (!write_text(file, format_reading_summary(summary))) {
        discard_text_file(file);
        return false;
    }
    return close_text_file(file);
}

std::string format_reading_summary(const ReadingSummary& s) {
    std::string out;
    add_line(out, "%s reading summary", PROGRAM_TITLE);
    add_line(out, "%s", "");
    add_line(out, "Reading started     %s", date_time(s.started).c_str());
    add_line(out, "Reading ended       %s", date_time(s.ended).c_str());
    add_line(out, "%s", "");
    add_path(out, "SOURCE file", s.source_path);
    add_path(out, "Layout file", s.layout_path);
    add_path(out, "FORWARD file", s.forward_path);
    if (s.forward == ForwardOnDisk::earlier_kept) {
        add_line(out, "                    kept as it was: this reading's lines could not be written");
    } else if (s.forward == ForwardOnDisk::none) {
        add_line(out, "                    not made: this reading's lines could not be written");
    }
    if (s.volumes <= 0) {
        add_line(out, "NCOA OUTPUT files   none read");
    } else if (s.volumes == 1) {
        add_path(out, "NCOA OUTPUT file", s.first_volume);
    } else {
        char files[64];
        std::snprintf(files, sizeof files, " (%ld files)", static_cast<long>(s.volumes));
        const std::string both = s.first_volume + " to " + s.last_volume + files;
        add_path(out, "NCOA OUTPUT files", both);
    }
    add_line(out, "%s", "");
    add_line(out, "Records             %s", RECORD_CHOICES[s.record_choice == RECORDS_GOOD_ONLY ? 1 : 0]);
    add_line(out, "Letter case         %s", CASE_CHOICES[s.case_choice == CASE_UPPER ? 1 : 0]);
    add_line(out, "%s", "");
    add_line(out, "Why the reading ended");
    add_end(out, s);
    add_line(out, "%s", "");
    add_line(out, "Records");
    add_count(out, "handled", s.handled);
    add_count(out, "written to the FORWARD file", s.written);
    add_count(out, "passed over as bad addresses", s.passed_over);
    add_line(out, "%s", "");
    add_line(out, "Records by the service's answer");
    add_count(out, "not moved, address coded", s.not_moved_coded);
    add_count(out, "not moved, address not coded", s.not_moved_uncoded);
    add_count(out, "not moved, apartment or RR/HC indicator", s.not_moved_indicator);
    add_count(out, "moved, new address given (M)", s.moved_new_address);
    add_count(out, "moved, no new address (K)", s.moved_no_address);
    for (size_t code = 0; code < s.other_codes.size(); ++code) {
        if (s.other_codes[code] == 0) continue;
        // Only printable codes reach a record: other bytes read as blanks.
        char what[48];
        std::snprintf(what, sizeof what, "deliverability code %c", static_cast<char>(code));
        add_count(out, what, s.other_codes[code]);
    }
    long total = static_cast<long>(s.not_moved_coded) + s.not_moved_uncoded + s.not_moved_indicator +
                 s.moved_new_address + s.moved_no_address;
    for (const int32_t count : s.other_codes) total += count;
    add_count(out, "total", total);
    add_line(out, "%s", "");
    add_count(out, "besides: with Nixie footnotes", s.nixie_footnotes);
    return out;
}
