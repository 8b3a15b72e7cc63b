// Which SOURCE lines Send Data and Choose Fields take as records: the lines
// from the first on, up to the file's end or the first line that is no
// record. The analysis and the write pass take them through this one rule,
// so that they agree on record numbers with each other and with Receive
// Data, which pairs the NCOA OUTPUT records with the same lines.
#pragma once

#include <string_view>

// Why no record was taken (the pass pipeline's reasons, above 0).
constexpr int SOURCE_DATA_ENDED = 1;     // the file ended, or a line that is no record came
constexpr int SOURCE_LINE_TOO_LONG = 2;  // the next line is longer than a record may be

// The next record of source_file into lines[0], valid until the next read
// of the file; TAKE_OK, or why there is none.
int take_source_record(std::string_view* lines);
