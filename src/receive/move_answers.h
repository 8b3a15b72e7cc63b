// What the service's answer to a record says of a move, in words and in
// months: what the moves report writes and the summary counts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "job/ncoa_output_record.h"

// The answer in words, from reading_answer_of's byte (its Nixie bit left
// out): "moved, new address" for M, "other answer (Z)" for a letter of no
// known meaning, "not moved, address not coded" for a blank code. The texts
// are the program's own, for as long as it runs.
std::string_view answer_in_words(uint8_t answer);
// The answer's deliverability code, or '\0' where the code is blank.
char answer_code(uint8_t answer);
// Whether the answer is a move of any kind (a code other than blank).
bool answer_is_move(uint8_t answer);

// The move type in words: Individual, Family, Business; empty for a blank
// type, "other (Q)" for another letter.
std::string_view move_type_in_words(char type);

// Months from January 1970 to December 2069, the years the four digits of
// a move's date can name.
constexpr int16_t MOVE_MONTHS = 1200;
constexpr int16_t NO_MOVE_MONTH = -1;
// The month a move was filed: its record's four digits are year and month,
// years 70-99 being 1970-1999 and 00-69 2000-2069; as months from January
// 1970, or NO_MOVE_MONTH where the four columns are no such date.
int16_t move_month_of(const NcoaOutputRecord& record);
// "YYYY-MM", terminated.
std::array<char, 8> month_text(int16_t month);
