// The NCOA OUTPUT record: the fixed-length line in which the service returns
// every NCOA INPUT record with its findings. The simulated output writes it,
// Receive Data reads it, and the diskette estimates count its length; all go
// through this one table of its fields.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/ascii_text.h"

constexpr int NCOA_OUTPUT_RECORD_LENGTH = 470;

// Columns of the NCOA INPUT record that the service echoes back.
constexpr int NCOA_INPUT_ECHO_WIDTH = 200;

enum NcoaField : uint8_t {
    NCOA_INPUT_ECHO,
    NCOA_STD_ZIP,
    NCOA_STD_ZIP4,
    NCOA_STD_DELIVERY_POINT,
    NCOA_STD_CHECK_DIGIT,
    NCOA_STD_STATE,
    NCOA_STD_CITY,
    NCOA_STD_CITY_SHORT,
    NCOA_STD_DELIVERY_ADDRESS,
    NCOA_STD_SECONDARY_ADDRESS,
    NCOA_STD_CARRIER_ROUTE,
    NCOA_ZIP_CODE_FLAG,
    NCOA_APARTMENT_INDICATOR,
    NCOA_RRHC_INDICATOR,
    NCOA_MOVE_TYPE,
    NCOA_DELIVERABILITY_CODE,
    NCOA_MOVE_EFFECTIVE_DATE,
    NCOA_NEW_DELIVERY_ADDRESS,
    NCOA_NEW_CITY,
    NCOA_NEW_STATE,
    NCOA_NEW_ZIP,
    NCOA_NEW_ZIP4,
    NCOA_NEW_DELIVERY_POINT,
    NCOA_NEW_CHECK_DIGIT,
    NCOA_NEW_CARRIER_ROUTE,
    NCOA_NIXIE_FLAG,
    NCOA_NIXIE_FOOTNOTES,
    NCOA_FIELD_COUNT,
};

struct NcoaFieldEntry {
    NcoaField field;
    const char* name;
    int16_t position;  // 1-based
    int16_t width;
};

// Indexed by NcoaField. Columns not listed (339-350 but for the two
// indicators, 436-443, 468-470) are not read.
inline constexpr std::array<NcoaFieldEntry, NCOA_FIELD_COUNT> NCOA_OUTPUT_FIELDS{{
    {NCOA_INPUT_ECHO, "input_echo", 1, 200},                         // the NCOA INPUT record as sent
    {NCOA_STD_ZIP, "std_zip", 201, 5},                               // standardized address
    {NCOA_STD_ZIP4, "std_zip4", 206, 4},
    {NCOA_STD_DELIVERY_POINT, "std_delivery_point", 210, 2},
    {NCOA_STD_CHECK_DIGIT, "std_check_digit", 212, 1},
    {NCOA_STD_STATE, "std_state", 213, 2},
    {NCOA_STD_CITY, "std_city", 215, 28},
    {NCOA_STD_CITY_SHORT, "std_city_short", 243, 13},                // not read
    {NCOA_STD_DELIVERY_ADDRESS, "std_delivery_address", 256, 48},
    {NCOA_STD_SECONDARY_ADDRESS, "std_secondary_address", 304, 30},
    {NCOA_STD_CARRIER_ROUTE, "std_carrier_route", 334, 4},
    {NCOA_ZIP_CODE_FLAG, "zip_code_flag", 338, 1},                   // blank: the address cannot be coded
    {NCOA_APARTMENT_INDICATOR, "apartment_indicator", 339, 1},       // "1": a bad address
    {NCOA_RRHC_INDICATOR, "rrhc_indicator", 340, 1},                 // "1": a bad address
    {NCOA_MOVE_TYPE, "move_type", 351, 1},
    {NCOA_DELIVERABILITY_CODE, "deliverability_code", 352, 1},       // blank, "M" moved, else bad
    {NCOA_MOVE_EFFECTIVE_DATE, "move_effective_date", 353, 4},
    {NCOA_NEW_DELIVERY_ADDRESS, "new_delivery_address", 357, 48},    // new address of a move
    {NCOA_NEW_CITY, "new_city", 405, 13},
    {NCOA_NEW_STATE, "new_state", 418, 2},
    {NCOA_NEW_ZIP, "new_zip", 420, 5},
    {NCOA_NEW_ZIP4, "new_zip4", 425, 4},
    {NCOA_NEW_DELIVERY_POINT, "new_delivery_point", 429, 2},
    {NCOA_NEW_CHECK_DIGIT, "new_check_digit", 431, 1},
    {NCOA_NEW_CARRIER_ROUTE, "new_carrier_route", 432, 4},
    {NCOA_NIXIE_FLAG, "nixie_flag", 444, 3},
    {NCOA_NIXIE_FOOTNOTES, "nixie_footnotes", 444, 24},              // read only when column 445 is "B"
}};

// The widest field, so that one buffer takes any field's text.
constexpr int NCOA_FIELD_TEXT_MAX = NCOA_INPUT_ECHO_WIDTH;

// One NCOA OUTPUT line as read: exactly 470 columns, blanks past the end of a
// shorter line, and a terminator.
struct NcoaOutputRecord {
    std::array<char, NCOA_OUTPUT_RECORD_LENGTH + 1> text;
};

// The record from a line as the file layer reads it, in which a line feed
// can only be the last byte (nothing is searched): columns past its end and
// bytes outside 0x20 to 0x7E (which no field may hold, and a terminator
// would cut a field short) read as blanks.
void load_ncoa_output_record(NcoaOutputRecord& record, std::string_view line);

// The character at a 1-based column.
char ncoa_column(const NcoaOutputRecord& record, int column);

// A field's text without its trailing blanks, into dest (at least
// NCOA_FIELD_TEXT_MAX + 1 bytes); its length.
size_t take_ncoa_field(const NcoaOutputRecord& record, NcoaField field, char* dest);
// The same where it lies in the record: nothing is copied.
inline std::string_view ncoa_field_view(const NcoaOutputRecord& record, NcoaField field) {
    const NcoaFieldEntry& entry = NCOA_OUTPUT_FIELDS[field];
    const char* from = record.text.data() + entry.position - 1;
    return {from, length_without_trailing_blanks(from, static_cast<size_t>(entry.width))};
}

// Writes text at the field's columns of a record being built (at least 470
// bytes): cut to the field's width, and not padded, so a shorter text leaves
// what was there after it.
void put_ncoa_field(char* record, NcoaField field, std::string_view text);
