/*
 * Matches the names in a list's header line to the roles a job knows. A name is folded to a bare
 * lower-case key and looked up in a fixed table; failing that, it is tried again without a leading
 * word such as "billing", which becomes its address set. Value counts gathered from sample records
 * beforehand settle which column wins where several claim one role. Field numbers from 1 tie
 * counts and names together, so both must come from the same column layout. Empty counts are
 * accepted.
 */
#include "job/column_names.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "text/source_line.h"

namespace {

// The folded text must be spelt the way folding leaves a name, since the lookup compares whole
// strings: a row "first_name" could match nothing.
struct ColumnName {
    const char* folded;
    int32_t role;
};

// In role order, so that the first row a name fits gives the earlier role.
// Not "title": in the exports of contact databases that is a job title,
// in those of mail programs Mr. or Mrs.; its values decide (below).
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
    {"statecode", ROLE_STATE},
    {"provincecode", ROLE_STATE},
    {"regioncode", ROLE_STATE},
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
    {"contactid", ROLE_RECORD_ID},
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

// Words an export puts before an address column to say which address it
// is, and the numbers of the sets of a web contacts export ("Address 1 -
// Street"). A bare "Business" is the Company.
constexpr const char* ADDRESS_KINDS[] = {"mailing", "billing", "shipping", "home",     "primary",
                                         "business", "address1", "address2", "address3"};

// Names an address column has only after the word for its set.
constexpr ColumnName SET_NAMES[] = {{"region", ROLE_STATE}};

// A whole name in one column: Last or Both only where no column names the
// last name.
constexpr const char* WHOLE_NAMES[] = {"name", "fullname", "contactname"};

// Relies on the roles from Delivery to ZIP being numbered in one run, with ZIP4 tested by itself.
// A role added inside that run would be treated as part of an address set.
bool is_address_role(int32_t role) {
    return (role >= ROLE_DELIVERY && role <= ROLE_ZIP) || role == ROLE_ZIP4;
}

// An exact match, where the first fitting row wins. The result 0 means an unknown name, so no row
// may carry role 0.
int32_t role_in_table(std::string_view folded) {
    for (const ColumnName& entry : COLUMN_NAMES) {
        if (folded == entry.folded) return entry.role;
    }
    return 0;
}

// The role of a name after the word for its set.
int32_t role_in_set(std::string_view folded) {
    const int32_t role = role_in_table(folded);
    // A name that is no address part gives nothing after a set word: "billingname" leaves "name",
    // which the table gives to Last, so the column stays without a role.
    if (is_address_role(role)) return role;
    for (const ColumnName& entry : SET_NAMES) {
        if (folded == entry.folded) return entry.role;
    }
    return 0;
}

// The plus sign is kept, so "ZIP+4" folds to "zip+4" while "ZIP-4" folds to "zip4"; the table
// holds both.
bool folded_away(char c) {
    return c == ' ' || c == '_' || c == '-' || c == '.' || c == '#' || c == '/';
}

}  // namespace

std::string fold_ascii_name(std::string_view ascii) {
    std::string folded;
    folded.reserve(ascii.size());
    for (const char c : ascii) {
        if (folded_away(c)) continue;
        // Case is changed by arithmetic on A to Z, whatever the locale; digits and other
        // characters pass through, so "Address 2" becomes "address2".
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

std::string fold_column_name(std::string_view name, LineEncoding encoding) {
    std::array<char, ASCII_FORM_ROOM> room;
    // The buffer is local, but the fold builds a new string from it, so the result does not point
    // into it.
    const size_t length = to_ascii_form(name.data(), name.size(), encoding, room.data(), room.size());
    return fold_ascii_name({room.data(), length});
}

ColumnNameRole classify_column_name(std::string_view folded) {
    ColumnNameRole name;
    // Title is caught ahead of the table, which does not hold it, and marked as a Prefix on trial:
    // the caller must weigh the column's values or give it no role.
    if (folded == "title") {
        name.role = ROLE_PREFIX;
        name.kind = NameKind::title;
        return name;
    }
    // A name the table holds ends here with an empty set, so "address1" alone is the Delivery
    // column of the unnamed set, not a set word.
    name.role = role_in_table(folded);
    if (name.role != 0) {
        for (const std::string_view whole : WHOLE_NAMES) {
            if (folded == whole) name.kind = NameKind::whole_name;
        }
        return name;
    }
    for (const std::string_view kind : ADDRESS_KINDS) {
        // Something must follow the set word, and it must itself be an address name.
        // "address2street" leaves "street" and becomes Delivery in set "address2"; "homeaddress2"
        // leaves "address2" and becomes Secondary in set "home".
        if (folded.size() <= kind.size() || folded.compare(0, kind.size(), kind) != 0) continue;
        const int32_t after = role_in_set(folded.substr(kind.size()));
        if (after != 0) {
            name.role = after;
            name.set = std::string(kind);
            return name;
        }
    }
    return name;
}

int32_t role_of_column_name(std::string_view folded) {
    const ColumnNameRole name = classify_column_name(folded);
    return name.kind == NameKind::title ? 0 : name.role;
}

// ----------------------------------------------------- the columns' values

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Mr, Mrs, Ms, Miss, Mx, Dr, Prof, Rev and the like, with or without a
// period; "Mr. & Mrs." too.
constexpr const char* COURTESY_TITLES[] = {
    "mr",   "mrs",  "ms",    "miss", "mx",    "dr",   "prof",   "rev",   "sir",  "dame",  "lady", "lord",
    "fr",   "hon",  "mme",   "mlle", "messrs", "mmes", "capt",  "col",   "gen",  "lt",    "sgt",  "maj",
    "cmdr", "adm",  "rabbi", "pastor", "father", "sister", "brother", "judge", "reverend", "doctor", "professor",
    "mister", "madam", "madame", "master", "mrmrs", "drmrs"};

// Letters are lowered by setting bit 0x20, periods are dropped, and any other character refuses
// the word: "Mrs." becomes "mrs", "Dr2" fails. A word of periods alone folds to nothing and is
// refused too.
bool is_courtesy_word(std::string_view word) {
    std::string folded;
    for (const char c : word) {
        if (is_letter(c)) folded += static_cast<char>(c | 0x20);
        else if (c != '.') return false;
    }
    if (folded.empty()) return false;
    for (const std::string_view title : COURTESY_TITLES) {
        if (folded == title) return true;
    }
    return false;
}

}  // namespace

// Splits at blanks and ampersands and wants each remaining word to be a title. "Mr. & Mrs." gives
// "Mr.", two empty pieces and "Mrs.", so it passes; "Mr. Smith" fails at "Smith". Text without a
// title word, such as blanks or a lone "and", is refused because any stays false.
bool is_courtesy_title(std::string_view text) {
    bool any = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" &", at);
        const std::string_view word = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        if (word.empty() || word == "and") continue;
        if (!is_courtesy_word(word)) return false;
        any = true;
    }
    return any;
}

// Adds one record to running counts, so it can be called for record after record on the same
// vector. The index is the field number, which leaves element 0 unused.
void count_column_values(std::vector<ColumnValues>& columns, const char* line, size_t length) {
    const LineEncoding encoding = line_encoding(line, length);
    std::array<char, ASCII_FORM_ROOM> room;
    const char* rest = line;
    const char* end = line + length;
    FieldSpan span{};
    for (size_t field = 1; field <= static_cast<size_t>(MAX_SOURCE_FIELDS) && (rest = next_field_span(rest, end, span)) != nullptr;
         ++field) {
        // Records may differ in their number of fields; growing keeps the counts so far and starts
        // new columns at zero.
        if (columns.size() <= field) columns.resize(field + 1);
        const std::string_view value = field_ascii_form(span, encoding, room.data(), room.size());
        const size_t first = value.find_first_not_of(' ');
        // A blank value does not raise filled, so the share of courtesy titles is later taken over
        // the values that are there.
        if (first == std::string_view::npos) continue;
        const std::string_view shown = value.substr(first);
        ColumnValues& column = columns[field];
        ++column.filled;
        // The length is taken after leading blanks are cut, so " NY" counts as two letters.
        if (shown.size() == 2 && is_letter(shown[0]) && is_letter(shown[1])) ++column.two_letters;
        if (is_courtesy_title(shown)) ++column.courtesy;
    }
}

// ----------------------------------------------------- the roles of a line

namespace {

// A column whose name gave it a role, held until its rivals are known. The list of these is in
// field order, and the rules that favour the leftmost column depend on that.
struct Candidate {
    int32_t field;
    ColumnNameRole name;
};

// A field past the end of the counts reads as all zeros, which is what lets a names line be judged
// with no counts. The zero entry is static because a reference to it is returned.
const ColumnValues& values_of(const std::vector<ColumnValues>& values, int32_t field) {
    static const ColumnValues none{};
    return static_cast<size_t>(field) < values.size() ? values[static_cast<size_t>(field)] : none;
}

// The address set whose Delivery column has the most values (the leftmost
// set where they tie); every address role comes from it.
std::string address_set(const std::vector<Candidate>& candidates, const std::vector<ColumnValues>& values) {
    std::string chosen;
    // Below zero, so that the first set is taken even when its Delivery column is empty or it has
    // none.
    int32_t most = -1;
    std::vector<std::string> seen;
    for (const Candidate& c : candidates) {
        if (!is_address_role(c.name.role)) continue;
        if (std::find(seen.begin(), seen.end(), c.name.set) != seen.end()) continue;
        seen.push_back(c.name.set);
        int32_t delivered = 0;
        for (const Candidate& d : candidates) {
            // A set is judged by its leftmost Delivery column alone; a later one in the same set
            // neither adds to the count nor replaces it.
            if (d.name.set == c.name.set && d.name.role == ROLE_DELIVERY) {
                delivered = values_of(values, d.field).filled;
                break;
            }
        }
        // Strictly more, so a tie keeps the earlier set: with billing at 40 values and shipping at
        // 90, shipping is chosen; at 90 each, the one further left.
        if (delivered > most) {
            most = delivered;
            chosen = c.name.set;
        }
    }
    return chosen;
}

// Whether a candidate is better for its role than the one chosen so far
// (the leftmost, unless the values or the kind of name say otherwise).
bool better(const Candidate& c, const Candidate* so_far, const std::vector<ColumnValues>& values) {
    // The first column for a role is taken as it comes; the tests after this may then read through
    // so_far.
    if (so_far == nullptr) return true;
    const int32_t role = c.name.role;
    // A column that names the last name over one of the whole name; a
    // table name for Prefix over Title.
    if (so_far->name.kind != c.name.kind) return so_far->name.kind != NameKind::plain && c.name.kind == NameKind::plain;
    // Two-letter codes over states in words.
    if (role == ROLE_STATE) return values_of(values, c.field).two_letters > values_of(values, so_far->field).two_letters;
    // Columns are offered from left to right, so refusing here leaves the leftmost in place.
    return false;
}

}  // namespace

// Works in two passes: the first gathers the columns that have a role, the second picks one column
// per role. The address set depends on columns anywhere in the line, so it must be settled before
// an address column can be accepted.
std::array<int32_t, ROLE_COUNT + 1> roles_of_names_line(std::string_view names_line,
                                                         const std::vector<ColumnValues>& values) {
    std::array<char, SOURCE_LINE_MAX> line;
    const size_t length = clean_source_line_into(line.data(), names_line.substr(0, SOURCE_LINE_MAX - 1));
    const LineEncoding encoding = line_encoding(line.data(), length);
    std::array<char, ASCII_FORM_ROOM> room;
    std::vector<Candidate> candidates;
    const char* rest = line.data();
    const char* end = line.data() + length;
    FieldSpan span{};
    for (int32_t field = 1; field <= MAX_SOURCE_FIELDS && (rest = next_field_span(rest, end, span)) != nullptr;
         ++field) {
        const ColumnNameRole name =
            classify_column_name(fold_ascii_name(field_ascii_form(span, encoding, room.data(), room.size())));
        if (name.role == 0) continue;
        // Title is the Prefix only where it holds courtesy titles.
        if (name.kind == NameKind::title) {
            const ColumnValues& v = values_of(values, field);
            // At least three quarters of the filled values must be courtesy titles, reckoned in
            // whole numbers: of 10 values, 8 pass (32 against 30) and 7 fail (28 against 30). A
            // column with no values is dropped as well, so without counts Title gives no role.
            if (v.filled == 0 || 4 * v.courtesy < 3 * v.filled) continue;
        }
        candidates.push_back({field, name});
    }
    const std::string set = address_set(candidates, values);
    // These point into candidates, which must not grow from here on, since growth could move its
    // elements.
    std::array<const Candidate*, ROLE_COUNT + 1> chosen{};
    for (const Candidate& c : candidates) {
        // Address parts are not mixed between sets: if shipping is chosen and has no ZIP column,
        // the ZIP role stays empty even where billing has one.
        if (is_address_role(c.name.role) && c.name.set != set) continue;
        // A reference to the role's slot, so that assigning to it records the new choice. The role
        // serves as an index and must not exceed ROLE_COUNT.
        const Candidate*& best = chosen[static_cast<size_t>(c.name.role)];
        if (better(c, best, values)) best = &c;
    }
    std::array<int32_t, ROLE_COUNT + 1> roles{};
    for (size_t role = 1; role <= static_cast<size_t>(ROLE_COUNT); ++role) {
        if (chosen[role] != nullptr) roles[role] = chosen[role]->field;
    }
    return roles;
}

// Cuts and cleans the line the same way as the choice of roles does, so a field number found there
// names the same column here.
std::string column_name_of(std::string_view names_line, int32_t field) {
    std::array<char, SOURCE_LINE_MAX> line;
    const size_t length = clean_source_line_into(line.data(), names_line.substr(0, SOURCE_LINE_MAX - 1));
    const LineEncoding encoding = line_encoding(line.data(), length);
    std::array<char, ASCII_FORM_ROOM> room;
    const char* rest = line.data();
    const char* end = line.data() + length;
    FieldSpan span{};
    for (int32_t j = 1; (rest = next_field_span(rest, end, span)) != nullptr; ++j) {
        // Earlier fields still have to be stepped through, because the place where a field starts
        // comes from reading the one before it.
        if (j < field) continue;
        const std::string_view name = field_ascii_form(span, encoding, room.data(), room.size());
        const size_t first = name.find_first_not_of(' ');
        return first == std::string_view::npos ? std::string() : std::string(name.substr(first));
    }
    return {};
}
