// The reading of the NCOA OUTPUT file: its records in order across the
// numbered files (name.001, name.002, ...), each paired with the next SOURCE
// line, judged good or bad, checked by the LAST name and written to the
// FORWARD file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "job/ncoa_output_record.h"
#include "text/source_line.h"

// Selections of the two option groups, and their items' texts.
constexpr int16_t RECORDS_ALL = 0;
constexpr int16_t RECORDS_GOOD_ONLY = 1;
constexpr int16_t CASE_MIXED = 0;
constexpr int16_t CASE_UPPER = 1;
constexpr const char* RECORD_CHOICES[] = {"Get all records", "Get good addresses only"};
constexpr const char* CASE_CHOICES[] = {"Make upper & lower case", "Make all UPPER CASE"};

// The longest NCOA OUTPUT line read at once; a longer one comes in pieces.
constexpr size_t NCOA_LINE_LIMIT = 500;

// Blank deliverability code: bad when the address could not be coded or an
// apartment or RR/HC indicator is "1". "M" (moved) is good, any other bad.
bool is_bad_address(const NcoaOutputRecord& record);

// The two texts a LAST name check compared, as the messages show them.
struct LastNameTexts {
    std::array<char, FIELD_TEXT_MAX + 1> source;
    std::array<char, NCOA_INPUT_ECHO_WIDTH + 1> ncoa;
};

// The LAST name check: value (a cleaned SOURCE field's text of length
// characters) as Send Data put it into the NCOA INPUT record (cut as First
// when holds_first, then to a slot's 48 characters), against the record's
// echo at position with width, both without trailing blanks. Only the
// echo's 200 columns are compared, so a value running past them is checked
// as far as it is there; a position outside them is no check.
bool last_name_matches(const char* value, size_t length, bool holds_first, const NcoaOutputRecord& record,
                       int32_t position, int32_t width, LastNameTexts& compared);

// Closes the NCOA OUTPUT file and opens the next numbered one, asking for
// its diskette on drives A and B (again when it cannot be opened); false
// when the user ends the reading (ESC) or, on other drives, the file cannot
// be opened.
bool open_next_volume();

// One reading, from the first NCOA OUTPUT file already open; ends with its
// final message and with the SOURCE, FORWARD and NCOA OUTPUT files closed.
// Returns the records processed.
int32_t receive_records(int16_t record_choice, int16_t case_choice);

// The reading's buffers as at program start.
void reset_receive_reading();
