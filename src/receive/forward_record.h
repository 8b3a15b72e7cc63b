// The FORWARD file's lines: the SOURCE line again, field for field, with the
// address brought up to date from its NCOA OUTPUT record, the service's
// codes in the fields set aside for them, and the letter case chosen.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "job/job.h"
#include "job/ncoa_output_record.h"
#include "job/layout_reader.h"
#include "receive/reading_rules.h"

// What the Bad Address Flag field of a bad record holds.
constexpr const char* BAD_ADDRESS_MARK = "X";

// One SOURCE line in two copies of the same length. Fields are found and
// compared on the cleaned one (clean_source_line), as Send Data found them;
// the values written are taken from the same places of the kept one, in
// which only control bytes and 0x7F became blanks, so accented letters
// (0x80 to 0xFF) reach the FORWARD file.
struct SourceLinePair {
    const char* cleaned;
    const char* kept;
    // The cleaned line's length, where the reader knows it; SIZE_MAX: up to
    // its terminator.
    size_t length = SIZE_MAX;
};

// Both copies of a line as read (read_source_line_view) in one walk, each
// into SOURCE_LINE_MAX bytes: cleaned as clean_source_line_into makes it, and
// kept, over the same characters, with only bytes below 0x20 and 0x7F made
// blanks. Returns their common length.
size_t keep_and_clean_source_line(std::string_view line, char* kept, char* cleaned);

enum class ForwardBuild {
    line,                // out holds the FORWARD line, its line feed included
    last_name_mismatch,  // compared holds the two texts; nothing to write
};

// The FORWARD line of one SOURCE line and its NCOA OUTPUT record, built
// whole in out (cleared first, its room kept from call to call). bad: the
// verdict of is_bad_address. layout: source_field_count and the LAST
// name's position and length. case_choice: CASE_MIXED or CASE_UPPER.
// Fields past source_field_count are carried as split; missing fields up to
// it are empty.
ForwardBuild build_forward_record(const SourceLinePair& line, const NcoaOutputRecord& record, bool bad,
                                  const ReceiveJob& receive, const JobRecord& layout, int16_t case_choice,
                                  std::string& out, LastNameTexts& compared);

// Where the reading builds its FORWARD lines: the room stays from record to
// record and grows only for a longer line than any before.
struct ForwardLine {
    std::string room;
    size_t used = 0;

    char* reserve(size_t more) {
        if (used + more > room.size()) room.resize(std::max(2 * room.size(), used + more + 256));
        return room.data() + used;
    }
    std::string_view text() const { return {room.data(), used}; }
};

// The same line built in out (its text() holds it, line feed included),
// without a copy; out.text() is empty after a mismatch.
ForwardBuild build_forward_line(const SourceLinePair& line, const NcoaOutputRecord& record, bool bad,
                                const ReceiveJob& receive, const JobRecord& layout, int16_t case_choice,
                                ForwardLine& out, LastNameTexts& compared);
