// Which SOURCE lines Send Data and Choose Fields take as records: the lines
// from the first on, up to the file's end or the first line that is no
// record. The analysis and the write pass take them through this one rule,
// so that they agree on record numbers with each other and with Receive
// Data, which pairs the NCOA OUTPUT records with the same lines.
#pragma once

#include <string>
#include <string_view>

#include "text/source_line.h"

struct TextFile;

// Why no record was taken (the pass pipeline's reasons, above 0).
constexpr int SOURCE_DATA_ENDED = 1;     // the file ended
constexpr int SOURCE_LINE_TOO_LONG = 2;  // the next line is longer than a record may be
constexpr int SOURCE_NOT_A_RECORD = 3;   // a line that is no record ends the data

// The next record of file into lines[0], valid until the next read of the
// file; TAKE_OK, or why there is none.
int take_source_record(TextFile* file, std::string_view* lines);

// After SOURCE_NOT_A_RECORD: how many of the lines after the one that ended
// the data hold more than a line end, read on to the file's end.
long lines_after_the_end(TextFile* file);

// Whether a SOURCE file's first line holds field names, judged by it and the
// line after it (both as read): in some field where the second line holds a
// ZIP code (five digits, or five digits, a hyphen and four digits) the first
// holds letters and no digit, no field of the first line begins with a
// digit (blanks before it aside), none is empty (but after its last comma)
// and no two are the same name once folded (column_names.h). A real first
// record almost always has a house number, a ZIP code or an empty field, so
// it is not taken for names.
bool is_names_line(std::string_view first, std::string_view second);

// The first two lines of a SOURCE file, read from its start, and whether
// the first holds field names (is_names_line). Each line as read_source_line
// gives it (line feed included) with what that read gave; the file is left
// after them.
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
