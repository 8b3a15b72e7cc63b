/*
 * Keeps the counts of a reading and turns them into the text of its summary. A summary is cleared
 * at the start, handled records are then added to it or taken back, and at the end the whole is
 * laid out section by section and written to a file. The layout helpers read the summary and
 * append to one string, so the order of the calls is the order on the page.
 */
#include "receive/reading_summary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "job/job_files.h"
#include "job/job_record.h"
#include "job/program_title.h"
#include "platform/files/files.h"
#include "platform/files/real_names.h"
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
    // vsnprintf returns the length the text would have had uncut, so it is capped: a text of 95
    // characters returns 95, but line holds 80 of them. A failed format returns a negative number
    // and leaves just the line end.
    if (length > 0) out.append(line, std::min<size_t>(static_cast<size_t>(length), LINE_WIDTH));
    out += '\n';
}

void add_count(std::string& out, const char* what, long count) { add_line(out, "  %-40s %10ld", what, count); }

// A file as the summary names it: its path here, the DOS path beside it.
std::string path_words(const SummaryPath& file) {
    return file.dos.empty() ? file.path : file.path + " (" + file.dos + ")";
}

// A file's line: its label in 20 columns, then the path, which goes on in
// the same column on lines of its own where it is too long for one; the DOS
// path after it on its last line, or on a line of its own.
void add_path(std::string& out, const char* label, const SummaryPath& file) {
    constexpr size_t LABEL = 20;
    constexpr size_t ROOM = LINE_WIDTH - LABEL;
    std::vector<std::string> lines;
    // A name on disk is printed, not written as it is (printable_text).
    const auto add_wrapped = [&lines](const std::string& text) {
        // The test for 0 gives an empty text one line too, so lines.back() below has something to
        // return. With ROOM at 60, 130 characters make pieces of 60, 60 and 10, and 120 make two
        // with no empty third.
        for (size_t at = 0; at == 0 || at < text.size(); at += ROOM) lines.push_back(text.substr(at, ROOM));
    };
    add_wrapped(printable_text(file.path));
    if (!file.dos.empty()) {
        const std::string dos = "(" + printable_text(file.dos) + ")";
        // The 1 is the blank between: after a last line of 10 characters, 49 of DOS path with its
        // brackets still fit, while 50 go to a line of their own.
        if (lines.back().size() + 1 + dos.size() <= ROOM) {
            lines.back() += " " + dos;
        } else {
            add_wrapped(dos);
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        char start[LABEL + 1];
        std::snprintf(start, sizeof start, "%-20s", i == 0 ? label : "");
        out += start + lines[i] + '\n';
    }
}

// A path inside a sentence of its own: on a line of its own when the
// sentence would not fit.
void add_sentence_with_path(std::string& out, const char* before, const SummaryPath& file, const char* after) {
    const std::string line = std::string("  ") + before + printable_text(path_words(file)) + after;
    // Counted with the two leading blanks. A longer sentence is broken in three, because add_line
    // would cut the path where add_path wraps it.
    if (line.size() <= LINE_WIDTH) {
        out += line + '\n';
        return;
    }
    add_line(out, "  %s", before);
    add_path(out, "", file);
    add_line(out, "  %s", after);
}

// What became of an output whose lines could not be written.
void add_output_kept(std::string& out, OutputOnDisk on_disk) {
    if (on_disk == OutputOnDisk::earlier_kept) {
        add_line(out, "                    kept as it was: this reading's lines could not be written");
    } else if (on_disk == OutputOnDisk::none) {
        add_line(out, "                    not made: this reading's lines could not be written");
    }
}

std::string date_time(std::time_t when) {
    char text[32] = "";
    const std::tm* local = std::localtime(&when);
    // localtime gives null for a time it cannot convert and strftime 0 for a text that does not
    // fit; both read as unknown, and the summary goes on.
    if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local) == 0) return "unknown";
    return text;
}

// Why a reading that a SOURCE record stopped ended: true when it did.
bool add_source_end(std::string& out, const ReadingSummary& s) {
    switch (s.end) {
        case ReadingEnd::source_nul:
            add_line(out, "  SOURCE line %ld holds a NUL byte: not a text list.", static_cast<long>(s.end_line));
            return true;
        // The failing record is not among those handled, hence handled + 1. With 41 handled and
        // end_line 42 the message names record 42 alone; with end_line 57 it adds the line.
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
        // The end does not say which output failed, so that is worked out from what is on disk:
        // with the FORWARD file put in place and a moves report named, the report is blamed. In
        // any other case the FORWARD file is, also when neither was put in place.
        case ReadingEnd::write_failed:
            // The FORWARD file, unless it alone was put in place.
            if (s.forward == OutputOnDisk::this_reading && !s.moves_path.path.empty()) {
                add_sentence_with_path(out, "Writing the moves report ", s.moves_path, " failed.");
            } else {
                add_sentence_with_path(out, "Writing the FORWARD file ", s.forward_path, " failed.");
            }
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

// ------------------------------------------------------------------ moves

// The months a summary shows, and the width of the largest month's bar.
constexpr int16_t MONTHS_SHOWN = 48;
constexpr long BAR_WIDTH = 50;

void add_moves_by_type(std::string& out, const ReadingSummary& s) {
    add_line(out, "Moves by type");
    // The three the service names always, any other only where it is met.
    for (const char type : {'I', 'F', 'B'}) {
        const std::string what = std::string(move_type_in_words(type)) + " (" + type + ")";
        add_count(out, what.c_str(), s.moves_by_type[static_cast<uint8_t>(type)]);
    }
    // A size_t counter can reach 256 and end the loop, which a uint8_t could not. The three types
    // above are skipped as already written, and the blank is held back for its own words below.
    for (size_t type = 0; type < s.moves_by_type.size(); ++type) {
        const auto letter = static_cast<char>(type);
        if (s.moves_by_type[type] == 0 || letter == 'I' || letter == 'F' || letter == 'B' || letter == ' ') continue;
        add_count(out, std::string(move_type_in_words(letter)).c_str(), s.moves_by_type[type]);
    }
    if (s.moves_by_type[' '] != 0) add_count(out, "no move type", s.moves_by_type[' ']);
    add_count(out, "total", s.moves);
}

void add_moves_by_answer(std::string& out, const ReadingSummary& s) {
    add_line(out, "Moves by answer");
    const auto add_code = [&out](char code, int32_t count) {
        if (count == 0) return;
        // An answer of no known meaning names its letter already.
        const std::string words(answer_in_words(static_cast<uint8_t>(code)));
        // Words that end in a bracket are taken to name the code themselves; others get it added.
        // back() needs words that are not empty.
        const std::string what = words.back() == ')' ? words : words + " (" + code + ")";
        add_count(out, what.c_str(), count);
    };
    // M and K have counters of their own and never enter other_codes, so the loop writes neither a
    // second time.
    add_code('M', s.moved_new_address);
    add_code('K', s.moved_no_address);
    for (size_t code = 0; code < s.other_codes.size(); ++code) add_code(static_cast<char>(code), s.other_codes[code]);
    add_count(out, "total", s.moves);
}

// The 48 months to the latest one a move was filed in, each with a bar.
void add_moves_by_month(std::string& out, const ReadingSummary& s) {
    int16_t latest = NO_MOVE_MONTH;
    for (int16_t month = 0; month < MOVE_MONTHS; ++month) {
        if (s.moves_by_month[static_cast<size_t>(month)] != 0) latest = month;
    }
    if (latest == NO_MOVE_MONTH) {
        add_line(out, "Moves by month filed: no move gives its month");
        return;
    }
    // Both ends count, hence the + 1: a latest month of 100 shows 53 to 100, which is 48 months,
    // and a latest of 10 starts at 0 and shows 11.
    const int16_t first = static_cast<int16_t>(std::max(0, latest - MONTHS_SHOWN + 1));
    // Months too early to show are summed for a line of their own and do not set the scale of the
    // bars. The latest month has moves and is shown, so largest is at least 1 when the bars divide
    // by it.
    long largest = 0;
    long before = 0;
    for (int16_t month = 0; month <= latest; ++month) {
        const long count = s.moves_by_month[static_cast<size_t>(month)];
        if (month < first)
            before += count;
        else
            largest = std::max(largest, count);
    }
    add_line(out, "Moves by month filed, the %d months to %s", latest - first + 1, month_text(latest).data());
    for (int16_t month = first; month <= latest; ++month) {
        // With largest at 200, a month of 30 moves gets (1500 + 100) / 200 = 8 marks; a month of 1
        // gets (50 + 100) / 200 = 0, which the next test raises to 1.
        const long count = s.moves_by_month[static_cast<size_t>(month)];
        // Rounded, but a month with a move never goes without a mark.
        long bar = (count * BAR_WIDTH + largest / 2) / largest;
        if (count > 0 && bar == 0) bar = 1;
        add_line(out, "  %s %10ld%s%s", month_text(month).data(), count, bar > 0 ? " " : "",
                 std::string(static_cast<size_t>(bar), '#').c_str());
    }
    if (before != 0) add_count(out, (std::string("filed before ") + month_text(first).data()).c_str(), before);
}

void add_moves(std::string& out, const ReadingSummary& s) {
    add_line(out, "%s", "");
    if (s.moves == 0) {
        add_line(out, "Moves: no record moved");
        return;
    }
    add_moves_by_type(out, s);
    add_line(out, "%s", "");
    add_moves_by_answer(out, s);
    add_line(out, "%s", "");
    add_moves_by_month(out, s);
    // Undated moves are in moves but in no month, so with them the month rows and the earlier ones
    // add up to the total.
    if (s.moves_undated != 0) add_count(out, "with no month filed", s.moves_undated);
}

// The files read and written, each by its path here and the DOS path
// beside it.
void add_files(std::string& out, const ReadingSummary& s) {
    add_path(out, "SOURCE file", s.source_path);
    add_path(out, "Layout file", s.layout_path);
    add_path(out, "FORWARD file", s.forward_path);
    add_output_kept(out, s.forward);
    if (!s.moves_path.path.empty()) {
        add_path(out, "Moves report", s.moves_path);
        add_output_kept(out, s.moves_report);
    }
    if (s.volumes <= 0) {
        add_line(out, "NCOA OUTPUT files   none read");
    } else if (s.volumes == 1) {
        add_path(out, "NCOA OUTPUT file", s.first_volume);
    } else {
        char files[64];
        std::snprintf(files, sizeof files, " (%ld files)", static_cast<long>(s.volumes));
        // The range is built as one made-up path so that add_path can wrap it: "first to last (3
        // files)", then the DOS range in its brackets. The DOS range is left out when the first
        // file has none.
        SummaryPath both{s.first_volume.path + " to " + s.last_volume.path + files, ""};
        if (!s.first_volume.dos.empty()) both.dos = s.first_volume.dos + " to " + s.last_volume.dos;
        add_path(out, "NCOA OUTPUT files", both);
    }
}

}  // namespace

SummaryPath summary_path_of(const char* dos_path) {
    SummaryPath named{host_path_of(dos_path), shown_path(dos_path)};
    if (named.dos == named.path) named.dos.clear();
    return named;
}

void start_reading_summary(ReadingSummary& summary, std::time_t started) {
    // Sets the counts to 0 and the enums to their first values, so a summary not filled in further
    // says all_records and this_reading. The end time equals the start until it is set anew.
    summary = ReadingSummary{};
    summary.started = started;
    summary.ended = started;
}

void count_reading_answer(ReadingSummary& summary, uint8_t answer, int delta, char move_type, int16_t move_month) {
    // The footnote bit is counted beside the code, not instead of it: 'M' with footnotes is 0xCD,
    // which raises nixie_footnotes here and, with the bit masked off below, moved_new_address as
    // 0x4D.
    if ((answer & ANSWER_NIXIE_FOOTNOTES) != 0) summary.nixie_footnotes += delta;
    if (answer_is_move(answer)) {
        // To take a record back, the caller must pass the same answer, type and month it was
        // counted with; otherwise moves would still agree while one type or month stays too high
        // and another goes too low.
        summary.moves += delta;
        // char may be signed, and without the cast a byte from 0x80 up would turn into an index
        // far outside the table.
        summary.moves_by_type[static_cast<uint8_t>(move_type)] += delta;
        if (move_month >= 0 && move_month < MOVE_MONTHS) {
            summary.moves_by_month[static_cast<size_t>(move_month)] += delta;
        } else {
            summary.moves_undated += delta;
        }
    }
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

// The text is laid out whole in memory before the write. A failed write gives the file up, and the
// result of closing is returned too, since a failure can show as late as that.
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
    add_files(out, s);
    add_line(out, "%s", "");
    // Any value but RECORDS_GOOD_ONLY reads as all records, so the index stays within the two
    // texts whatever the field holds; the letter case below goes the same way.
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
    if (!s.moves_path.path.empty()) add_count(out, "written to the moves report", s.move_rows);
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
    // The cast on the first term carries the sum in long. A record is counted in just one of these
    // counters, so none enters the total twice.
    long total = static_cast<long>(s.not_moved_coded) + s.not_moved_uncoded + s.not_moved_indicator +
                 s.moved_new_address + s.moved_no_address;
    for (const int32_t count : s.other_codes) total += count;
    add_count(out, "total", total);
    add_line(out, "%s", "");
    // Kept out of the total, as these records are already in it under their code.
    add_count(out, "besides: with Nixie footnotes", s.nixie_footnotes);
    add_moves(out, s);
    return out;
}
