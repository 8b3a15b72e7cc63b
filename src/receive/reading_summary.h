// The summary of a reading, for the user's records: what was read and
// written, why the reading ended, and the records by the service's answer.
// Written beside the SOURCE file at the end of every reading.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "job/ncoa_output_record.h"
#include "receive/move_answers.h"

enum class ReadingEnd : uint8_t {
    all_records,         // the layout file's count of records handled
    source_ended,        // the SOURCE file had no more lines
    escape_at_prompt,    // ESC at the prompt for the next diskette
    volume_not_opened,   // the next NCOA OUTPUT file could not be opened
    last_name_mismatch,  // the LAST name check failed
    key_pressed,         // a key during the reading
    write_failed,        // writing the FORWARD file failed
    ncoa_read_failed,    // an NCOA OUTPUT file could not be read
    source_read_failed,  // the SOURCE file could not be read
    source_too_long,     // a SOURCE record longer than a line may be
    stopped_by_signal,   // a signal ended the program (signal_name)
    volume_cut,          // an NCOA OUTPUT file ended inside a record (end_path)
    source_nul,          // a SOURCE line held a NUL byte (end_line)
    source_quote_open,   // a SOURCE line opened a quote no later line closed (end_line)
    source_fields_differ,  // a SOURCE record of several lines had another field count (end_line,
                           // end_fields, names_fields)
    volume_busy,           // the next NCOA OUTPUT file was being written by another run (end_path):
                           // nothing of the reading is kept, no summary written
};

// Which file of an output's name is on disk once the reading ended.
enum class OutputOnDisk : uint8_t {
    this_reading,  // the reading's own, put in place
    earlier_kept,  // a write failed: the earlier file of the name, as it was
    none,          // a write failed, and there was no earlier file
};

constexpr size_t SUMMARY_PATH_SIZE = 84;
constexpr size_t SUMMARY_TEXT_SIZE = NCOA_INPUT_ECHO_WIDTH + 1;

// A file as the summary names it: its path on this system, and the DOS
// path the screens named it by (empty where that is the same, as on a
// batch command's own drive), each name as it is on disk.
struct SummaryPath {
    std::string path;
    std::string dos;
};

// The summary's name of the file at a DOS path.
SummaryPath summary_path_of(const char* dos_path);

// However long that makes them, the files are named whole.
struct ReadingSummary {
    std::time_t started;
    std::time_t ended;
    SummaryPath source_path;
    SummaryPath layout_path;
    SummaryPath forward_path;
    SummaryPath moves_path;
    SummaryPath first_volume;  // the NCOA OUTPUT files read, first and last
    SummaryPath last_volume;
    int32_t volumes;           // NCOA OUTPUT files opened
    int16_t record_choice;     // 0 all records, 1 good addresses only
    int16_t case_choice;       // 0 upper and lower case, 1 all upper case

    ReadingEnd end;
    char signal_name[16];                 // for stopped_by_signal
    OutputOnDisk forward;
    OutputOnDisk moves_report;
    int32_t layout_records;               // what the layout file said
    int32_t end_volume;                   // the diskette asked for, or the file not opened
    SummaryPath end_path;                 // the NCOA OUTPUT file that could not be opened, or was cut
    int32_t end_line;                     // the SOURCE line that held a NUL byte, or began the record refused
    int32_t end_fields;                   // the fields of that record, and of the names line
    int32_t names_fields;
    char source_text[SUMMARY_TEXT_SIZE];  // what the LAST name check compared
    char ncoa_text[SUMMARY_TEXT_SIZE];

    int32_t handled;      // records handled, passed over ones included
    int32_t written;      // lines written to the FORWARD file
    int32_t passed_over;  // bad addresses left out
    int32_t move_rows;    // rows of the moves report

    // The records handled, by the service's answer; these add up to handled.
    int32_t not_moved_coded;
    int32_t not_moved_uncoded;
    int32_t not_moved_indicator;  // coded, but with an apartment or RR/HC indicator
    int32_t moved_new_address;    // "M"
    int32_t moved_no_address;     // "K"
    std::array<int32_t, 256> other_codes;
    // Besides: records whose answer carries Nixie footnotes.
    int32_t nixie_footnotes;

    // The moves (records answered with a deliverability code): by move
    // type (its byte, blank for none) and by the month filed (move_answers.h).
    int32_t moves;
    std::array<int32_t, 256> moves_by_type;
    std::array<int32_t, MOVE_MONTHS> moves_by_month;
    int32_t moves_undated;  // a date that is no month
};

// A summary of nothing, for a reading that starts now.
void start_reading_summary(ReadingSummary& summary, std::time_t started);

// Counts one handled record by its answer (delta 1), or takes it back (-1);
// a move also by its type and month (move_answers.h).
void count_reading_answer(ReadingSummary& summary, uint8_t answer, int delta = 1, char move_type = ' ',
                          int16_t move_month = NO_MOVE_MONTH);

// The summary's text: lines of at most 80 characters, each ended by "\n"
// (the file layer writes CR LF).
std::string format_reading_summary(const ReadingSummary& summary);

// Writes the summary to path, replacing an older summary only by a whole
// new one; false when it cannot be written. The caller sees to it that path
// is no file the reading needs.
bool write_reading_summary(const ReadingSummary& summary, const char* path);
