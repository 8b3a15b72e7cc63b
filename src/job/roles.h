// The 25 roles a SOURCE field can have: the name and address parts that go
// into the NCOA INPUT record, and the codes the service returns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

constexpr bool role_table_in_role_order() {
    for (size_t i = 0; i < ROLE_TABLE.size(); ++i) {
        if (ROLE_TABLE[i].number != static_cast<int32_t>(i)) return false;
    }
    return true;
}
static_assert(role_table_in_role_order(), "ROLE_TABLE is indexed by role number");
