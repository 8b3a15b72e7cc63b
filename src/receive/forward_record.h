// The FORWARD file's lines: the SOURCE line again, field for field, with the
// address brought up to date from its NCOA OUTPUT record, the service's
// codes in the fields set aside for them, and the letter case chosen.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "job/job_record.h"
#include "job/layout_reader.h"
#include "job/ncoa_output_record.h"
#include "receive/reading_rules.h"
#include "text/letters.h"
#include "text/source_line.h"

// What the Bad Address Flag field of a bad record holds.
constexpr const char* BAD_ADDRESS_MARK = "X";

// One SOURCE line, cleaned as Send Data cleaned it (clean_source_line), in
// the encoding its bytes are read in (letters.h). Fields are found and the
// LAST name is compared as Send Data found and sent them; the values written
// are the line's own bytes, so that accented letters reach the FORWARD file.
struct SourceLine {
    const char* text;
    // The cleaned line's length, where the reader knows it; SIZE_MAX: up to
    // its terminator.
    size_t length = SIZE_MAX;
    LineEncoding encoding = LineEncoding::ascii;
    // A record of several lines, its line breaks kept (LineBreaks::kept):
    // the service got each as one blank.
    bool breaks = false;
};

enum class ForwardBuild {
    line,                // out holds the FORWARD line, its line feed included
    last_name_mismatch,  // compared holds the two texts; nothing to write
};

// Where the reading builds its FORWARD lines: the room stays from record to
// record and grows only for a longer line than any before.
struct ForwardLine {
    std::string room;
    size_t used = 0;
    // A field's text with its "" read as one quote, and the ASCII forms the
    // LAST name check compares.
    std::array<char, SOURCE_LINE_MAX + 2 * ASCII_FORM_ROOM> scratch;

    char* reserve(size_t more) {
        if (used + more > room.size()) room.resize(std::max(2 * room.size(), used + more + 256));
        return room.data() + used;
    }
    std::string_view text() const { return {room.data(), used}; }
};

// The FORWARD line of one SOURCE line and its NCOA OUTPUT record, built
// whole in out (its text() holds it, line feed included; its room kept from
// call to call), empty after a mismatch. bad: the verdict of is_bad_address.
// layout: source_field_count and the LAST name's position and length.
// case_choice: CASE_MIXED or CASE_UPPER, in the line's own encoding. Fields
// past source_field_count are carried as split; missing fields up to it are
// empty. A value between quotes has each quote in it doubled, so that a
// spreadsheet reads the same value back.
ForwardBuild build_forward_record(const SourceLine& line, const NcoaOutputRecord& record, bool bad,
                                  const ReceiveJob& receive, const JobRecord& layout, int16_t case_choice,
                                  ForwardLine& out, LastNameTexts& compared);
