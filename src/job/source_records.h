// Which SOURCE lines Send Data and Choose Fields take as records: the lines
// from the first on, up to the file's end or the first line that is no
// record. The analysis and the write pass take them through this one rule,
// so that they agree on record numbers with each other and with Receive
// Data, which pairs the NCOA OUTPUT records with the same lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/source_line.h"

struct TextFile;

// Why no record was taken.
enum class SourceStop : uint8_t {
    data_ended,     // the file ended
    line_too_long,  // the next line is longer than a record may be
    not_a_record,   // a line that is no record ends the data
    quote_open,     // a quote that no later line closes within a record's length
    fields_differ,  // a record of several lines with another field count than the names
};

// The records of a SOURCE file, one after another from where the file is,
// and the line where each starts. Without a line of field names a line is a
// record. With one, a quoted field may hold line breaks, as spreadsheets
// and today's exports write them: a record whose line ends inside quotes
// goes on over the next lines until the quote closes, at most a line's
// length in all (its line breaks as the file has them), and must then have
// the names line's field count. Send Data, Choose Fields and Receive Data
// take records this one way, so that the n-th record is the same for all.
// Its counts change with every record the main thread takes, while the
// team reads what lies beside it: a cache line of its own.
class alignas(64) SourceRecords {
public:
    // file is at the record that starts on line first_line. names_fields:
    // the field count of the line of names (fields_with_empty_last), 0 when
    // there is none; several_lines: records may go on over several lines
    // (with names_fields 0, whatever their field count).
    SourceRecords(TextFile* file, long first_line, bool several_lines, int32_t names_fields = 0);
    // As Receive Data reads them: a line that is no record for Send Data
    // (empty, or beginning with a control byte) is one all the same.
    void take_every_line() { every_line = true; }

    // The next record into record (its last line end included, unless it
    // ends the file), valid as read_text_line_view's views are; nothing, or
    // why there is none.
    std::optional<SourceStop> take(std::string_view& record);

    // After SourceStop::line_too_long: the record is the line's first characters
    // that take gave, the rest of the line dropped (Choose Fields shows it).
    void take_cut_line();

    // The line where record n starts (1 the first this reader took), for
    // the last RECENT_RECORDS records taken.
    long line_of(int64_t record) const;
    // After a take that gave no record: the line where it starts (the line
    // that ended the data, or the line after the last).
    long failed_line() const { return failed_at; }
    // After SourceStop::fields_differ: the fields the record has.
    int32_t failed_fields() const { return fields_found; }
    // Records taken so far.
    int64_t taken() const { return count; }

    // More than the pipeline holds at a time: two batches in it, and one
    // being taken.
    static constexpr int64_t RECENT_RECORDS = 16384;

private:
    std::optional<SourceStop> joined_record(std::string_view& record);

    TextFile* file;
    bool several_lines;
    bool every_line = false;
    int32_t names_fields;
    long first_line;
    long next_line;
    long failed_at = 0;
    int32_t fields_found = 0;
    int64_t count = 0;
    // Where each of the recent records starts, when a record may have
    // several lines; else record n starts on first_line + n - 1.
    std::vector<long> starts;
};

// After SourceStop::not_a_record: how many of the lines after the one that ended
// the data hold more than a line end, read on to the file's end.
long lines_after_the_end(TextFile* file);

// Whether a SOURCE file's first line holds field names, judged by it and the
// record after it (both as read): none of its fields is empty (but after
// its last comma), no two are the same name once folded (column_names.h),
// and either two of them are names the table knows for two roles, or one
// is and in some field where the record holds a ZIP code (five digits, or
// five, a hyphen and four) the first line holds letters. A first line
// with no name the table knows is a record, whatever it holds.
bool is_names_line(std::string_view first, std::string_view second);

// The first line of a SOURCE file, read from its start, the record after
// it as it would be after a line of names (SourceRecords: over several lines
// where a quote goes on), and whether the first holds field names
// (is_names_line). Each as read (line feed included) with what the read
// gave; the file is left after them.
struct SourceStart {
    bool names_line = false;
    std::string first;
    std::string second;
    SourceRead first_read = SourceRead::end;
    SourceRead second_read = SourceRead::end;
};
SourceStart read_source_start(TextFile* file);

// Back to the first record of file: rewound, and past its first line when
// that holds field names. False when the file cannot be rewound.
bool rewind_to_first_record(TextFile* file, bool names_line);
