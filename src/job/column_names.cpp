#include "job/column_names.h"

#include <array>
#include <cstring>

#include "text/source_line.h"

namespace {

struct ColumnName {
    const char* folded;
    int32_t role;
};

// In role order, so that the first row a name fits gives the earlier role.
// Not "title": in the exports of contact databases that is a job title.
constexpr ColumnName COLUMN_NAMES[] = {
    {"prefix", ROLE_PREFIX},
    {"nameprefix", ROLE_PREFIX},
    {"salutation", ROLE_PREFIX},
    {"honorific", ROLE_PREFIX},
    {"first", ROLE_FIRST},
    {"firstname", ROLE_FIRST},
    {"fname", ROLE_FIRST},
    {"givenname", ROLE_FIRST},
    {"forename", ROLE_FIRST},
    {"middle", ROLE_MIDDLE},
    {"mi", ROLE_MIDDLE},
    {"middlename", ROLE_MIDDLE},
    {"middleinitial", ROLE_MIDDLE},
    {"last", ROLE_LAST},
    {"lastname", ROLE_LAST},
    {"lname", ROLE_LAST},
    {"surname", ROLE_LAST},
    {"familyname", ROLE_LAST},
    // The whole name in one field.
    {"name", ROLE_LAST},
    {"fullname", ROLE_LAST},
    {"contactname", ROLE_LAST},
    {"suffix", ROLE_SUFFIX},
    {"namesuffix", ROLE_SUFFIX},
    {"company", ROLE_COMPANY},
    {"companyname", ROLE_COMPANY},
    {"business", ROLE_COMPANY},
    {"businessname", ROLE_COMPANY},
    {"organization", ROLE_COMPANY},
    {"organisation", ROLE_COMPANY},
    {"organizationname", ROLE_COMPANY},
    {"firm", ROLE_COMPANY},
    {"address", ROLE_DELIVERY},
    {"address1", ROLE_DELIVERY},
    {"addr", ROLE_DELIVERY},
    {"addr1", ROLE_DELIVERY},
    {"addressline1", ROLE_DELIVERY},
    {"street", ROLE_DELIVERY},
    {"street1", ROLE_DELIVERY},
    {"streetaddress", ROLE_DELIVERY},
    {"streetaddress1", ROLE_DELIVERY},
    {"deliveryaddress", ROLE_DELIVERY},
    {"deliveryaddr", ROLE_DELIVERY},
    {"address2", ROLE_SECONDARY},
    {"addr2", ROLE_SECONDARY},
    {"addressline2", ROLE_SECONDARY},
    {"street2", ROLE_SECONDARY},
    {"streetaddress2", ROLE_SECONDARY},
    {"secondaryaddress", ROLE_SECONDARY},
    {"secondaryaddr", ROLE_SECONDARY},
    {"apt", ROLE_SECONDARY},
    {"apartment", ROLE_SECONDARY},
    {"suite", ROLE_SECONDARY},
    {"unit", ROLE_SECONDARY},
    {"aptsuite", ROLE_SECONDARY},
    {"city", ROLE_CITY},
    {"town", ROLE_CITY},
    {"citytown", ROLE_CITY},
    {"state", ROLE_STATE},
    {"st", ROLE_STATE},
    {"province", ROLE_STATE},
    {"stateprovince", ROLE_STATE},
    {"stateorprovince", ROLE_STATE},
    {"stateregion", ROLE_STATE},
    {"zip", ROLE_ZIP},
    {"zipcode", ROLE_ZIP},
    {"zip5", ROLE_ZIP},
    {"postalcode", ROLE_ZIP},
    {"postcode", ROLE_ZIP},
    {"zippostalcode", ROLE_ZIP},
    {"postalzipcode", ROLE_ZIP},
    {"id", ROLE_RECORD_ID},
    {"recordid", ROLE_RECORD_ID},
    {"customerid", ROLE_RECORD_ID},
    {"key", ROLE_RECORD_ID},
    {"zip4", ROLE_ZIP4},
    {"zip+4", ROLE_ZIP4},
    {"plus4", ROLE_ZIP4},
    {"zipplus4", ROLE_ZIP4},
    // The service's codes by the labels Choose Fields gives them.
    {"deliverypoint", ROLE_DELIVERY_POINT},
    {"checkdigit", ROLE_CHECK_DIGIT},
    {"carrierroute", ROLE_CARRIER_ROUTE},
    {"crrt", ROLE_CARRIER_ROUTE},
    {"badaddressflag", ROLE_BAD_ADDRESS_FLAG},
    {"zipcodeflag", ROLE_ZIP_CODE_FLAG},
    {"apartmentindicator", ROLE_APARTMENT_INDICATOR},
    {"rrhcindicator", ROLE_RRHC_INDICATOR},
    {"movetype", ROLE_MOVE_TYPE},
    {"deliverabilitycode", ROLE_DELIVERABILITY_CODE},
    {"moveeffectivedate", ROLE_MOVE_EFFECTIVE_DATE},
    {"nixieflag", ROLE_NIXIE_FLAG},
    {"nixiefootnotes", ROLE_NIXIE_FOOTNOTES},
};

// Words an export puts before an address column to say which address it is.
constexpr const char* ADDRESS_KINDS[] = {"mailing", "billing", "shipping", "home", "primary"};

bool is_address_role(int32_t role) {
    return (role >= ROLE_DELIVERY && role <= ROLE_ZIP) || role == ROLE_ZIP4;
}

int32_t role_in_table(std::string_view folded) {
    for (const ColumnName& entry : COLUMN_NAMES) {
        if (folded == entry.folded) return entry.role;
    }
    return 0;
}

bool folded_away(char c) {
    return c == ' ' || c == '_' || c == '-' || c == '.' || c == '#' || c == '/';
}

}  // namespace

std::string fold_ascii_name(std::string_view ascii) {
    std::string folded;
    folded.reserve(ascii.size());
    for (const char c : ascii) {
        if (folded_away(c)) continue;
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

std::string fold_column_name(std::string_view name, LineEncoding encoding) {
    std::array<char, ASCII_FORM_ROOM> room;
    const size_t length = to_ascii_form(name.data(), name.size(), encoding, room.data(), room.size());
    return fold_ascii_name({room.data(), length});
}

int32_t role_of_column_name(std::string_view folded) {
    const int32_t role = role_in_table(folded);
    if (role != 0) return role;
    for (const std::string_view kind : ADDRESS_KINDS) {
        if (folded.size() <= kind.size() || folded.compare(0, kind.size(), kind) != 0) continue;
        const int32_t after = role_in_table(folded.substr(kind.size()));
        if (is_address_role(after)) return after;
    }
    return 0;
}

std::array<int32_t, ROLE_COUNT + 1> roles_of_names_line(std::string_view names_line) {
    std::array<int32_t, ROLE_COUNT + 1> roles{};
    std::array<char, SOURCE_LINE_MAX> line;
    const size_t length = clean_source_line_into(line.data(), names_line.substr(0, SOURCE_LINE_MAX - 1));
    const LineEncoding encoding = line_encoding(line.data(), length);
    std::array<char, ASCII_FORM_ROOM> room;
    const char* rest = line.data();
    const char* end = line.data() + length;
    FieldSpan span{};
    for (int32_t field = 1; field <= MAX_SOURCE_FIELDS && (rest = next_field_span(rest, end, span)) != nullptr;
         ++field) {
        const int32_t role = role_of_column_name(fold_ascii_name(field_ascii_form(span, encoding, room.data(), room.size())));
        if (role != 0 && roles[static_cast<size_t>(role)] == 0) roles[static_cast<size_t>(role)] = field;
    }
    return roles;
}
