// The job record that Send Data, Choose Fields, the Order Form and Receive
// Data work on, the table of the 25 address and return-code roles, and the
// critical-error handler's record of the last device error.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "text/source_line.h"

// The program's name and version, as its title bar shows them.
constexpr const char* PROGRAM_TITLE = "TARVENO 4.03";

// ------------------------------------------------------------------ roles

constexpr int32_t ROLE_COUNT = 25;
constexpr int32_t INPUT_ROLE_COUNT = 12;  // roles 1 to 12 go into the NCOA INPUT record

// Name and address roles, chosen on the first Choose Fields screen.
constexpr int32_t ROLE_PREFIX = 1;
constexpr int32_t ROLE_FIRST = 2;
constexpr int32_t ROLE_MIDDLE = 3;
constexpr int32_t ROLE_LAST = 4;
constexpr int32_t ROLE_SUFFIX = 5;
constexpr int32_t ROLE_COMPANY = 6;
constexpr int32_t ROLE_DELIVERY = 7;
constexpr int32_t ROLE_SECONDARY = 8;
constexpr int32_t ROLE_CITY = 9;
constexpr int32_t ROLE_STATE = 10;
constexpr int32_t ROLE_ZIP = 11;
constexpr int32_t ROLE_RECORD_ID = 12;
// Codes the NCOA service returns, chosen on the second screen.
constexpr int32_t ROLE_ZIP4 = 13;
constexpr int32_t ROLE_DELIVERY_POINT = 14;
constexpr int32_t ROLE_CHECK_DIGIT = 15;
constexpr int32_t ROLE_CARRIER_ROUTE = 16;
constexpr int32_t ROLE_BAD_ADDRESS_FLAG = 17;
constexpr int32_t ROLE_ZIP_CODE_FLAG = 18;
constexpr int32_t ROLE_APARTMENT_INDICATOR = 19;
constexpr int32_t ROLE_RRHC_INDICATOR = 20;
constexpr int32_t ROLE_MOVE_TYPE = 21;
constexpr int32_t ROLE_DELIVERABILITY_CODE = 22;
constexpr int32_t ROLE_MOVE_EFFECTIVE_DATE = 23;
constexpr int32_t ROLE_NIXIE_FLAG = 24;
constexpr int32_t ROLE_NIXIE_FOOTNOTES = 25;

enum class RoleRequired : uint8_t {
    no,
    yes,
    last_or_company,  // a job needs Last or Both, or Company
};

struct RoleEntry {
    int32_t number;
    const char* name;     // as shown on Choose Fields
    const char* keyword;  // in the field-map file ("99999-4444" for ZIP when zip5_only is 0)
    RoleRequired required;
};

// Indexed by role number: ROLE_TABLE[ROLE_ZIP]. Entry 0 is no role.
inline constexpr std::array<RoleEntry, ROLE_COUNT + 1> ROLE_TABLE{{
    {0, "", "", RoleRequired::no},
    {ROLE_PREFIX, "Prefix", "PFX", RoleRequired::no},
    {ROLE_FIRST, "First", "FIRST", RoleRequired::no},
    {ROLE_MIDDLE, "Middle", "M", RoleRequired::no},
    {ROLE_LAST, "Last or Both", "LAST", RoleRequired::last_or_company},
    {ROLE_SUFFIX, "Suffix", "SFX", RoleRequired::no},
    {ROLE_COMPANY, "Company", "COMPANY", RoleRequired::last_or_company},
    {ROLE_DELIVERY, "Delivery Addr", "DELIVERY", RoleRequired::yes},
    {ROLE_SECONDARY, "Secondary Addr", "SECONDARY", RoleRequired::no},
    {ROLE_CITY, "City", "CITY", RoleRequired::yes},
    {ROLE_STATE, "State", "ST", RoleRequired::yes},
    {ROLE_ZIP, "ZIP (-ZIP+4)", "99999", RoleRequired::yes},
    {ROLE_RECORD_ID, "Record ID", "1000", RoleRequired::no},
    {ROLE_ZIP4, "ZIP+4 (4 Digits)", "4444", RoleRequired::no},
    {ROLE_DELIVERY_POINT, "Delivery Point", "99", RoleRequired::no},
    {ROLE_CHECK_DIGIT, "Check Digit", "9", RoleRequired::no},
    {ROLE_CARRIER_ROUTE, "Carrier Route", "CARR", RoleRequired::no},
    {ROLE_BAD_ADDRESS_FLAG, "Bad Address Flag", "X", RoleRequired::no},
    {ROLE_ZIP_CODE_FLAG, "ZIP Code Flag", "1", RoleRequired::no},
    {ROLE_APARTMENT_INDICATOR, "Apartment Indicator", "2", RoleRequired::no},
    {ROLE_RRHC_INDICATOR, "RR/HC Indicator", "3", RoleRequired::no},
    {ROLE_MOVE_TYPE, "Move Type", "T", RoleRequired::no},
    {ROLE_DELIVERABILITY_CODE, "Deliverability Code", "D", RoleRequired::no},
    {ROLE_MOVE_EFFECTIVE_DATE, "Move Effective Date", "9009", RoleRequired::no},
    {ROLE_NIXIE_FLAG, "Nixie Flag", "N", RoleRequired::no},
    {ROLE_NIXIE_FOOTNOTES, "Nixie Footnotes", "NIXIE", RoleRequired::no},
}};

// Usable bytes of one diskette, indexed by diskette_size: 1.2M, 1.4M, 360K, 720K.
inline constexpr std::array<int32_t, 4> DISKETTE_CAPACITY{1213952, 1449984, 362496, 724992};

// ------------------------------------------------------------- job record

struct JobRecord {
    std::array<int32_t, ROLE_COUNT + 1> field_number;   // SOURCE field of role 1..25; 0 = not used
    std::array<int32_t, INPUT_ROLE_COUNT + 1> position;  // 1-based column in the NCOA INPUT record; 0 = not used
    std::array<int32_t, INPUT_ROLE_COUNT + 1> length;    // characters in the NCOA INPUT record; 0 = not used
    int16_t zip5_only;                                   // 1 = ZIP codes come back with five digits only
    int16_t source_field_count;                          // fields in the first SOURCE record
    std::array<int16_t, MAX_SOURCE_FIELDS + 1> field_width;  // longest value of SOURCE field 1..300
    int32_t record_count;                                // SOURCE records; after a write pass, records written
    int32_t record_length;                               // sum of the 12 lengths, without the line end
    std::array<char, SOURCE_LINE_MAX> source_line;       // the SOURCE line last read
    RecordFields record_fields;                          // the current record split into fields
    int16_t record_field_count;                          // fields found in the current record
    int32_t record_number;                               // record shown on Choose Fields, from 1
};

// A usable job has Last or Both or Company, Delivery Addr, City, State and ZIP
// (on field_number).
bool required_roles_present(const JobRecord& record);
// The required roles the job lacks, by their Choose Fields names, for
// example "Last or Company, City, ZIP"; empty when none is missing.
std::string missing_roles(const JobRecord& record);

// Lays the used input roles end to end in role order: a used role's length is
// the width of its SOURCE field (which may be 0), its position follows the
// previous used role; an unused role has position and length 0;
// record_length is the sum. A field number beyond the width table counts as
// width 0.
void lay_out_record(JobRecord& record);

// -------------------------------------------------------- device errors

// The critical-error handler's record of the last device error; callers store
// NO_HARD_ERROR before a disk operation and read it afterwards.
extern int16_t hard_error_code;
constexpr int16_t NO_HARD_ERROR = 13;
// As at program start: no device error.
void reset_hard_error();
