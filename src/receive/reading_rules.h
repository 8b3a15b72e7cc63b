// The rules by which the reading judges one record, and the choices it is
// made with: good or bad address, the LAST name check against what Send
// Data sent, and what the service answered.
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

// What the service answered for one record, in a byte: the deliverability
// code (always printable), or for a blank code one of the three values
// below; bit 0x80 when the answer carries Nixie footnotes.
constexpr uint8_t ANSWER_NOT_MOVED_CODED = 1;
constexpr uint8_t ANSWER_NOT_MOVED_UNCODED = 2;
constexpr uint8_t ANSWER_NOT_MOVED_INDICATOR = 3;
constexpr uint8_t ANSWER_NIXIE_FOOTNOTES = 0x80;
uint8_t reading_answer_of(const NcoaOutputRecord& record);
