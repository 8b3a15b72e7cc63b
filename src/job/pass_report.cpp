/*
 * Turns a notice, a kind with a few values, into the words a user sees, and makes an answer to end
 * the program stick. notice_text and notice_line both escape the carried names first, look the
 * kind up in one table and let words_of fill its printf form; the first then fits the result to
 * the message line, the second strips the key help and adds a file name. open_failure_notice
 * builds a notice from the reason the file layer gives. The PassReport methods stand between the
 * work and the virtual answers, sharing one flag.
 */
#include "job/pass_report.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/files/files.h"
#include "platform/files/real_names.h"
#include "text/ascii_text.h"

namespace {

// The " | " is more than looks: has_key_help and notice_line both search for it to find where key
// help starts. These 14 characters count towards the 79 columns.
constexpr const char* KEY_HELP = " | Hit any key";

// The message line's 79 columns from column 2.
constexpr size_t MESSAGE_WIDTH = 79;

// A form's conversions must match, in type and order, the arguments words_of passes for its kind.
// The compiler's check for this is switched off there, so change both together.
struct NoticeEntry {
    NoticeKind kind;
    NoticeWeight weight;
    // printf form, with the arguments notice_text gives it; the key help
    // follows where it is not part of the text.
    const char* text;
    // The words of a line of its own, where they are not the same.
    const char* line = nullptr;
};

// Indexed by NoticeKind.
constexpr NoticeEntry NOTICES[] = {
    {NoticeKind::source_not_opened, NoticeWeight::failure, "Couldn't open SOURCE file"},
    {NoticeKind::several_names, NoticeWeight::failure, "SOURCE path names more than one file"},
    {NoticeKind::source_empty, NoticeWeight::failure, "SOURCE file empty"},
    {NoticeKind::source_too_many_fields, NoticeWeight::failure, "Too many SOURCE fields"},
    {NoticeKind::source_record_too_long, NoticeWeight::failure, "SOURCE line %ld is longer than 1498 characters"},
    {NoticeKind::source_quote_open, NoticeWeight::failure, "SOURCE line %ld opens a quote that no later line closes"},
    {NoticeKind::source_fields_differ, NoticeWeight::failure, "SOURCE line %ld starts %ld fields over several lines, not %s"},
    {NoticeKind::source_read_error, NoticeWeight::failure, "Error in reading SOURCE file"},
    {NoticeKind::source_ended_early, NoticeWeight::failure, "SOURCE file ended after %ld of %ld records"},
    {NoticeKind::source_not_rewound, NoticeWeight::failure, "Error seeking start of SOURCE file"},
    {NoticeKind::names_line, NoticeWeight::warning, "SOURCE line 1 holds field names, not a record"},
    {NoticeKind::data_ended, NoticeWeight::warning, "SOURCE line %ld is %s: %ld line%s after it left out"},
    {NoticeKind::source_nul, NoticeWeight::failure, "SOURCE line %ld holds a NUL byte: not a text list"},
    {NoticeKind::state_too_long, NoticeWeight::warning, "STATE field exceeded 2 characters in one or more records"},
    {NoticeKind::check_no_delivery, NoticeWeight::warning, "Check: %ld %s no delivery address, first on line %ld"},
    {NoticeKind::check_no_place, NoticeWeight::warning, "Check: %ld %s no ZIP and no city/state, first on line %ld"},
    {NoticeKind::check_bad_zip, NoticeWeight::warning, "Check: %ld %s a ZIP that is no ZIP, first on line %ld"},
    {NoticeKind::check_bad_state, NoticeWeight::warning, "Check: %ld %s a state that is no state, first on line %ld"},
    {NoticeKind::analyzing, NoticeWeight::note, "Analyzing SOURCE file..."},
    {NoticeKind::analysis_interrupted, NoticeWeight::failure, "SOURCE file analysis interrupted | Hit Any Key"},
    {NoticeKind::file_not_opened, NoticeWeight::failure, "Couldn't open file \"%s\""},
    {NoticeKind::layout_not_valid, NoticeWeight::failure, "Layout file \"%s\" is not valid"},
    {NoticeKind::layout_hint, NoticeWeight::warning, "Send Data writes the layout file with the NCOA INPUT file"},
    {NoticeKind::write_error, NoticeWeight::failure, "Error in writing file"},
    {NoticeKind::busy, NoticeWeight::failure, "%s is being written by another TARVENO"},
    {NoticeKind::path_too_long, NoticeWeight::failure, "Path too long: %s", "path too long: %s"},
    {NoticeKind::input_not_opened, NoticeWeight::failure, "Couldn't open NCOA INPUT file"},
    {NoticeKind::simulated_not_opened, NoticeWeight::failure, "Couldn't open NCOA INPUT file",
     "Couldn't open simulated NCOA OUTPUT file"},
    {NoticeKind::record_length_error, NoticeWeight::failure, "Error in record length"},
    {NoticeKind::records_written, NoticeWeight::outcome, "Records written = %ld"},
    {NoticeKind::insert_diskette, NoticeWeight::question, "Insert next formatted diskette, Hit ENTER | ESC to skip"},
    {NoticeKind::working, NoticeWeight::note, "Working..."},
    {NoticeKind::write_protected, NoticeWeight::failure, "Error: Diskette is write-protected"},
    {NoticeKind::unknown_drive, NoticeWeight::failure, "Error: Unknown drive"},
    {NoticeKind::drive_not_ready, NoticeWeight::failure, "Error: Drive not ready"},
    {NoticeKind::drive_hint, NoticeWeight::failure, ""},
    {NoticeKind::disk_error, NoticeWeight::failure, "Error: Disk write error %ld"},
    {NoticeKind::diskette_in_drive, NoticeWeight::failure, "Diskette %ld is still in the drive"},
    {NoticeKind::diskette_cut, NoticeWeight::failure, "Diskette %ld holds a cut file: write the job again"},
    {NoticeKind::no_room_on_diskette, NoticeWeight::failure, "Not enough space on diskette"},
    {NoticeKind::no_room_on_drive, NoticeWeight::failure, "Not enough space on drive %c"},
    {NoticeKind::last_name_mismatch, NoticeWeight::failure, "Data in NCOA OUTPUT file does not match SOURCE file"},
    {NoticeKind::mismatch_texts, NoticeWeight::failure, "Record %ld: %s/%s"},
    {NoticeKind::ncoa_read_error, NoticeWeight::failure, "Error in reading NCOA OUTPUT file"},
    {NoticeKind::ncoa_cut, NoticeWeight::failure, "NCOA OUTPUT file ends inside record %ld"},
    {NoticeKind::insert_disk, NoticeWeight::question, "Insert disk %03ld, hit ENTER"},
    {NoticeKind::forward_kept, NoticeWeight::failure, "FORWARD file \"%s\" kept as it was"},
    {NoticeKind::forward_not_made, NoticeWeight::failure, "No FORWARD file \"%s\" made"},
    {NoticeKind::moves_kept, NoticeWeight::failure, "Moves report \"%s\" kept as it was"},
    {NoticeKind::moves_not_made, NoticeWeight::failure, "No moves report \"%s\" made"},
    {NoticeKind::input_not_the_job, NoticeWeight::failure, "NCOA INPUT file \"%s\" does not fit its layout file"},
    {NoticeKind::records_processed, NoticeWeight::outcome, "Records processed = %ld"},
    {NoticeKind::summary_not_written, NoticeWeight::failure, "Couldn't write summary \"%s\""},
};

// Compares each row's kind with its position while compiling, so a row put in the wrong place
// stops the build instead of giving a notice another one's words.
constexpr bool table_in_kind_order() {
    for (size_t i = 0; i < std::size(NOTICES); ++i) {
        if (static_cast<size_t>(NOTICES[i].kind) != i) return false;
    }
    return true;
}
static_assert(table_in_kind_order(), "NOTICES is indexed by NoticeKind");
// The order check alone would pass a table whose last rows are absent. This ties the size to the
// last enumerator, so a kind added at the end of NoticeKind must be named here too.
static_assert(std::size(NOTICES) == static_cast<size_t>(NoticeKind::summary_not_written) + 1,
              "every NoticeKind has its entry");

// Indexes without a search or a range test; the two asserts above make that valid for every named
// kind.
const NoticeEntry& entry_of(NoticeKind kind) { return NOTICES[static_cast<size_t>(kind)]; }

// Whether the text already ends in key help of its own.
bool has_key_help(const char* text) { return std::strstr(text, " | ") != nullptr; }

// Questions wait for ENTER, notes for nothing: neither gets "Hit any key".
bool takes_key_help(const NoticeEntry& entry) {
    // A text with a " | " of its own, such as that of analysis_interrupted, would otherwise carry
    // two key helps.
    return entry.weight != NoticeWeight::note && entry.weight != NoticeWeight::question && !has_key_help(entry.text);
}

std::string drive_hint_text(char letter) {
    // The cast to unsigned char matters because toupper is undefined for a negative char.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    char folder[4096];
    char message[128];
    if (!drive_folder(upper, folder, sizeof folder)) {
        std::snprintf(message, sizeof message, "Drive %c: maps to no folder; set TARVENO_DRIVE_%c=<folder>", upper,
                      upper);
    } else {
        // The folder's end tells it best when the whole does not fit.
        constexpr size_t ROOM = 30;
        const size_t length = std::strlen(folder);
        // A folder of 40 characters shows as "..." and its last 27, 30 in all; one of exactly 30
        // shows whole. With 16 characters before it, 18 after it and 14 of key help, the message
        // comes to 78 columns, so it needs no cutting in notice_text.
        const char* shown = length > ROOM ? folder + length - (ROOM - 3) : folder;
        std::snprintf(message, sizeof message, "TARVENO_DRIVE_%c=%s%.*s cannot be reached", upper,
                      length > ROOM ? "..." : "", static_cast<int>(ROOM), shown);
    }
    return message;
}

// Whether the words name the notice's file.
bool names_its_file(NoticeKind kind) {
    // Three places rely on this list: words_of passes the path instead of the number, notice_text
    // may shorten the path, and notice_line does not add it a second time. A kind whose form has a
    // %s for its path must be listed, or that %s would be given a number.
    switch (kind) {
        case NoticeKind::file_not_opened:
        case NoticeKind::layout_not_valid:
        case NoticeKind::busy:
        case NoticeKind::path_too_long:
        case NoticeKind::forward_kept:
        case NoticeKind::forward_not_made:
        case NoticeKind::moves_kept:
        case NoticeKind::moves_not_made:
        case NoticeKind::input_not_the_job:
        case NoticeKind::summary_not_written:
            return true;
        default:
            return false;
    }
}

// The notice's own words, without key help. Every form is one of the
// table's own texts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string words_of(const Notice& notice, const char* form, const std::string& path) {
    char text[512];
    switch (notice.kind) {
        case NoticeKind::drive_hint:
            // The table's text for this kind is empty, since the words depend on how the drive is
            // mapped now.
            return drive_hint_text(notice.drive);
        case NoticeKind::data_ended:
            // The form takes the line, what it is, the count and the plural ending: a count of 1
            // ends "1 line after it left out", a count of 3 "3 lines after it left out".
            std::snprintf(text, sizeof text, form, notice.number, notice.text.c_str(), notice.count,
                          notice.count == 1 ? "" : "s");
            break;
        case NoticeKind::check_no_delivery:
        case NoticeKind::check_no_place:
        case NoticeKind::check_bad_zip:
        case NoticeKind::check_bad_state:
            std::snprintf(text, sizeof text, form, notice.count, notice.count == 1 ? "record has" : "records have",
                          notice.number);
            break;
        case NoticeKind::source_ended_early:
            std::snprintf(text, sizeof text, form, notice.number, notice.count);
            break;
        case NoticeKind::source_fields_differ:
            std::snprintf(text, sizeof text, form, notice.number, notice.count, notice.other.c_str());
            break;
        case NoticeKind::mismatch_texts:
            std::snprintf(text, sizeof text, form, notice.number, notice.text.c_str(), notice.other.c_str());
            break;
        case NoticeKind::no_room_on_drive:
            std::snprintf(text, sizeof text, form, notice.drive);
            break;
        default:
            // The other texts take their file, a number or nothing.
            if (names_its_file(notice.kind)) {
                std::snprintf(text, sizeof text, form, path.c_str());
            } else {
                // A form without a conversion ignores the extra argument, so plain texts can share
                // this call. With number 7, insert_disk gives "Insert disk 007, hit ENTER".
                std::snprintf(text, sizeof text, form, notice.number);
            }
            break;
    }
    return text;
}
#pragma GCC diagnostic pop

}  // namespace

NoticeWeight notice_weight(NoticeKind kind) { return entry_of(kind).weight; }

// A check's count without its first line, where the whole does not fit.
static bool is_check(NoticeKind kind) {
    return kind == NoticeKind::check_no_delivery || kind == NoticeKind::check_no_place ||
           kind == NoticeKind::check_bad_zip || kind == NoticeKind::check_bad_state;
}

// The notice with the names it carries as they may be printed
// (printable_text): a file's name, a value of the list.
static Notice printable(const Notice& notice) {
    // Works on a copy, so the caller's notice keeps its real names; the kind, numbers and drive
    // letter pass through unchanged.
    Notice shown = notice;
    shown.path = printable_text(notice.path);
    shown.text = printable_text(notice.text);
    shown.other = printable_text(notice.other);
    return shown;
}

std::string notice_text(const Notice& given) {
    // Escaped first, so that a path is cut to the message line as it shows.
    const Notice notice = printable(given);
    const NoticeEntry& entry = entry_of(notice.kind);
    // Kept apart from the words so that it counts in the width below and can be put back whole
    // after either cut.
    const std::string help = takes_key_help(entry) ? KEY_HELP : "";
    std::string text = words_of(notice, entry.text, notice.path) + help;
    if (text.size() > MESSAGE_WIDTH && is_check(notice.kind)) {
        return text.substr(0, text.find(", first on line")) + help;
    }
    // A text that is too long but has no path in its words is returned at full length.
    if (text.size() <= MESSAGE_WIDTH || !names_its_file(notice.kind)) return text;
    // The path gives way, from its start: its end names the file.
    const size_t words = text.size() - notice.path.size();
    // For file_not_opened the words and key help take 35 columns, which leaves 79 - 35 - 3 = 41
    // for the path's end. A path of 60 characters becomes "..." and its last 41, filling the line
    // exactly. The path is longer than room whenever this is reached, so the subtraction in substr
    // cannot wrap; when the words leave no space, room is 0 and only the dots stand for the path.
    const size_t room = MESSAGE_WIDTH > words + 3 ? MESSAGE_WIDTH - words - 3 : 0;
    return words_of(notice, entry.text, "..." + notice.path.substr(notice.path.size() - room)) + help;
}

std::string notice_line(const Notice& given) {
    const Notice notice = printable(given);
    const NoticeEntry& entry = entry_of(notice.kind);
    // Only path_too_long and simulated_not_opened have separate words for this; the others fall
    // back to the message line's text.
    std::string line = words_of(notice, entry.line != nullptr ? entry.line : entry.text, notice.path);
    const size_t help = line.find(" | ");
    // Cuts from the first " | ", so insert_diskette loses "ESC to skip" as well. It comes before
    // the names are added below, so a " | " in an added name is left alone.
    if (help != std::string::npos) line.erase(help);
    // The names a path fits are what a line says of it; else the file itself.
    if (!notice.text.empty() && notice.kind == NoticeKind::several_names) {
        line += ": " + notice.text;
    } else if (!names_its_file(notice.kind) && !notice.path.empty()) {
        line += ": " + notice.path;
    }
    return line;
}

// The reason comes from last_open_failure(), not from the caller, and replaces usual only for the
// three causes that have a notice of their own. The path is set before that, since it is wanted
// whichever kind results, and must not be null because it is assigned to a std::string.
Notice open_failure_notice(NoticeKind usual, const char* path) {
    Notice notice{usual};
    notice.path = path;
    switch (last_open_failure()) {
        case OpenFailure::several_names:
            notice.kind = NoticeKind::several_names;
            for (const std::string& name : names_that_fit(path)) {
                // The separator is left out while the list is empty, so two names give "a, b" with
                // no leading comma.
                notice.text += (notice.text.empty() ? "" : ", ") + name;
            }
            break;
        case OpenFailure::busy:
            notice.kind = NoticeKind::busy;
            break;
        case OpenFailure::too_long:
            notice.kind = NoticeKind::path_too_long;
            break;
        case OpenFailure::none:
        case OpenFailure::refused:
            break;
    }
    return notice;
}

// Once must_end has been seen, look_for_stop is not called again. user_stopped is not remembered:
// a later call looks afresh, so the pass itself has to act on it.
StopAnswer PassReport::stop_asked() {
    if (ending) return StopAnswer::must_end;
    const StopAnswer answer = look_for_stop();
    ending = answer == StopAnswer::must_end;
    return answer;
}

// After an end, from this method or the other two, the message is not shown at all and the caller
// gets end at once. A leave answer applies to this message only.
Answer PassReport::tell(const Notice& notice) {
    if (ending) return Answer::end;
    const Answer answer = answer_tell(notice);
    ending = answer == Answer::end;
    return answer;
}

Answer PassReport::ask(const Notice& notice) {
    // Returning before answer_ask keeps the work from waiting on a question when the program is
    // already on its way out, even if it was stop_asked that learned of it.
    if (ending) return Answer::end;
    const Answer answer = answer_ask(notice);
    ending = answer == Answer::end;
    return answer;
}
