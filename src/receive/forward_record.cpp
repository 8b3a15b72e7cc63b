#include "receive/forward_record.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/mixed_case.h"
#include "text/text_ops.h"

namespace {

constexpr char BLANK = ' ';
constexpr char QUOTE = '"';

// "No value from the record": the role is emptied.
constexpr NcoaField NO_FIELD = NCOA_FIELD_COUNT;

// Where the address and code roles take their value from, for a record
// that did not move (blank code, coded ZIP) and for one that moved ("M").
// The ZIP role also takes the ZIP+4 after a "-" (see zip_value).
struct AddressSource {
    NcoaField not_moved;
    NcoaField moved;
};

struct AddressRow {
    int32_t role;
    AddressSource source;
};

constexpr std::array<AddressRow, 12> ADDRESS_ROWS{{
    {ROLE_DELIVERY, {NCOA_STD_DELIVERY_ADDRESS, NCOA_NEW_DELIVERY_ADDRESS}},
    {ROLE_SECONDARY, {NCOA_STD_SECONDARY_ADDRESS, NO_FIELD}},
    {ROLE_CITY, {NCOA_STD_CITY, NCOA_NEW_CITY}},
    {ROLE_STATE, {NCOA_STD_STATE, NCOA_NEW_STATE}},
    {ROLE_ZIP, {NCOA_STD_ZIP, NCOA_NEW_ZIP}},
    {ROLE_ZIP4, {NCOA_STD_ZIP4, NCOA_NEW_ZIP4}},
    {ROLE_DELIVERY_POINT, {NCOA_STD_DELIVERY_POINT, NCOA_NEW_DELIVERY_POINT}},
    {ROLE_CHECK_DIGIT, {NCOA_STD_CHECK_DIGIT, NCOA_NEW_CHECK_DIGIT}},
    {ROLE_CARRIER_ROUTE, {NCOA_STD_CARRIER_ROUTE, NCOA_NEW_CARRIER_ROUTE}},
    {ROLE_ZIP_CODE_FLAG, {NCOA_ZIP_CODE_FLAG, NO_FIELD}},
    {ROLE_APARTMENT_INDICATOR, {NCOA_APARTMENT_INDICATOR, NO_FIELD}},
    {ROLE_RRHC_INDICATOR, {NCOA_RRHC_INDICATOR, NO_FIELD}},
}};

// The move roles, filled for every code but blank.
struct MoveRow {
    int32_t role;
    NcoaField field;
};
constexpr std::array<MoveRow, 3> MOVE_ROWS{{
    {ROLE_MOVE_TYPE, NCOA_MOVE_TYPE},
    {ROLE_DELIVERABILITY_CODE, NCOA_DELIVERABILITY_CODE},
    {ROLE_MOVE_EFFECTIVE_DATE, NCOA_MOVE_EFFECTIVE_DATE},
}};

// Both tables by role number, so a field's role finds its row at once.
struct RoleSources {
    bool address;
    AddressSource source;
    NcoaField move;
};

constexpr std::array<RoleSources, ROLE_COUNT + 1> make_role_sources() {
    std::array<RoleSources, ROLE_COUNT + 1> table{};
    for (RoleSources& entry : table) entry = RoleSources{false, {NO_FIELD, NO_FIELD}, NO_FIELD};
    for (const AddressRow& row : ADDRESS_ROWS) table[static_cast<size_t>(row.role)] = {true, row.source, NO_FIELD};
    for (const MoveRow& row : MOVE_ROWS) table[static_cast<size_t>(row.role)].move = row.field;
    return table;
}
constexpr std::array<RoleSources, ROLE_COUNT + 1> ROLE_SOURCES = make_role_sources();

int column_of(NcoaField field) { return NCOA_OUTPUT_FIELDS[field].position; }

// One field's value while it is worked on: at most a whole line's text.
struct Value {
    std::array<char, SOURCE_LINE_MAX> text;
    size_t length;

    void clear() {
        length = 0;
        text[0] = '\0';
    }
    void take(const NcoaOutputRecord& record, NcoaField field) {
        if (field == NO_FIELD) {
            clear();
            return;
        }
        // A field is at most NCOA_FIELD_TEXT_MAX characters: the buffer takes it.
        length = take_ncoa_field(record, field, text.data());
    }
    void append(const char* more, size_t count) {
        count = std::min(count, text.size() - 1 - length);
        std::memcpy(text.data() + length, more, count);
        length += count;
        text[length] = '\0';
    }
};

// The role of each SOURCE field 1 to count: the lowest-numbered role that
// names it, Record ID left out (its field keeps its text).
using FieldRoles = std::array<uint8_t, MAX_SOURCE_FIELDS + 1>;

void find_field_roles(const ReceiveJob& receive, int count, FieldRoles& roles) {
    roles.fill(0);
    for (int32_t role = ROLE_COUNT; role >= 1; --role) {
        if (role == ROLE_RECORD_ID) continue;
        const int field = receive.field_map[static_cast<size_t>(role)];
        if (field >= 1 && field <= count) roles[static_cast<size_t>(field)] = static_cast<uint8_t>(role);
    }
}

// The ZIP role: the ZIP, and its ZIP+4 after a "-" unless five digits only
// were asked for or the ZIP+4 is blank.
void zip_value(Value& value, const NcoaOutputRecord& record, bool moved, const ReceiveJob& receive) {
    const NcoaField zip = moved ? NCOA_NEW_ZIP : NCOA_STD_ZIP;
    const NcoaField zip4 = moved ? NCOA_NEW_ZIP4 : NCOA_STD_ZIP4;
    value.take(record, zip);
    if (receive.zip5_only == 0 && ncoa_column(record, column_of(zip4)) != BLANK) {
        char add_on[NCOA_FIELD_TEXT_MAX + 1];
        const size_t length = take_ncoa_field(record, zip4, add_on);
        value.append("-", 1);
        value.append(add_on, length);
    }
}

// The value of an address or code role (7 and above) from the record, by
// its deliverability code.
void replace_value(Value& value, int32_t role, const NcoaOutputRecord& record, bool bad, const ReceiveJob& receive) {
    if (role == ROLE_BAD_ADDRESS_FLAG) {
        if (bad) {
            value.clear();
            value.append(BAD_ADDRESS_MARK, std::strlen(BAD_ADDRESS_MARK));
        }
        return;
    }
    const RoleSources& sources = ROLE_SOURCES[static_cast<size_t>(role)];
    const char code = ncoa_column(record, column_of(NCOA_DELIVERABILITY_CODE));
    if (code == BLANK) {
        if (ncoa_column(record, column_of(NCOA_ZIP_CODE_FLAG)) != BLANK) {
            if (role == ROLE_ZIP) {
                zip_value(value, record, false, receive);
            } else if (sources.address) {
                value.take(record, sources.source.not_moved);
            }
        } else if (role == ROLE_ZIP) {
            // Not coded: the old ZIP is not to be trusted either.
            value.clear();
        }
    } else {
        if (code == 'M') {
            if (role == ROLE_ZIP) {
                zip_value(value, record, true, receive);
            } else if (sources.address) {
                value.take(record, sources.source.moved);
            }
        }
        if (sources.move != NO_FIELD) value.take(record, sources.move);
    }
    if (role == ROLE_NIXIE_FLAG) {
        value.take(record, NCOA_NIXIE_FLAG);
        squeeze_blanks(value.text.data());
        value.length = std::strlen(value.text.data());
    } else if (role == ROLE_NIXIE_FOOTNOTES && ncoa_column(record, column_of(NCOA_NIXIE_FLAG) + 1) == 'B') {
        value.take(record, NCOA_NIXIE_FOOTNOTES);
    }
}

void upper_case(Value& value) {
    for (size_t i = 0; i < value.length; ++i) {
        char& ch = value.text[i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - ('a' - 'A'));
    }
}

void letter_case(Value& value, int32_t role, int16_t case_choice) {
    if (role > ROLE_CITY) return;
    if (case_choice == CASE_UPPER) {
        upper_case(value);
    } else if (role >= ROLE_DELIVERY) {
        to_mixed_case(value.text.data());
    }
}

void append_field(std::string& out, bool first, const Value& value) {
    if (!first) out += ',';
    if (is_numeric_text(value.text.data())) {
        out.append(value.text.data(), value.length);
        return;
    }
    out += QUOTE;
    out.append(value.text.data(), value.length);
    out += QUOTE;
}

// The text of a field from the kept copy, over the same places as the
// cleaned line's span, without trailing blanks (an accented letter at the
// end was a blank in the cleaned line, and stays).
void take_kept(Value& value, const SourceLinePair& line, const FieldSpan& span) {
    const char* from = line.kept + (span.start - line.cleaned);
    size_t length = std::min(span.extent, value.text.size() - 1);
    while (length > 0 && from[length - 1] == BLANK) --length;
    std::memcpy(value.text.data(), from, length);
    value.text[length] = '\0';
    value.length = length;
}

}  // namespace

void keep_source_line(const char* line, char* kept) {
    size_t i = 0;
    for (; i + 1 < static_cast<size_t>(SOURCE_LINE_MAX) && line[i] != '\0' && line[i] != '\n'; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        kept[i] = byte < 0x20 || byte == 0x7F ? BLANK : line[i];
    }
    kept[i] = '\0';
}

ForwardBuild build_forward_record(const SourceLinePair& line, const NcoaOutputRecord& record, bool bad,
                                  const ReceiveJob& receive, const JobRecord& layout, int16_t case_choice,
                                  std::string& out, LastNameTexts& compared) {
    out.clear();
    const int count = std::clamp<int>(layout.source_field_count, 0, MAX_SOURCE_FIELDS);
    FieldRoles roles;
    find_field_roles(receive, count, roles);
    const bool moved = ncoa_column(record, column_of(NCOA_DELIVERABILITY_CODE)) == 'M';
    const int last_field = receive.field_map[ROLE_LAST];
    const bool last_holds_first = last_field == receive.field_map[ROLE_FIRST];

    Value value;
    const char* rest = line.cleaned;
    for (int j = 1;; ++j) {
        FieldSpan span{nullptr, 0, 0};
        const char* after = rest != nullptr ? next_field_span(rest, span) : nullptr;
        if (after == nullptr) {
            if (j > count) break;
            // A line with fewer fields: the missing ones are empty.
            rest = nullptr;
            value.clear();
        } else {
            rest = after;
            take_kept(value, line, span);
        }
        const int32_t role = j <= count ? roles[static_cast<size_t>(j)] : 0;
        if (role != 0) {
            if (role >= ROLE_BAD_ADDRESS_FLAG && moved) value.clear();
            if (j == last_field) {
                const char* text = span.start != nullptr ? span.start : "";
                if (!last_name_matches(text, span.length, last_holds_first, record, layout.position[ROLE_LAST],
                                       layout.length[ROLE_LAST], compared)) {
                    out.clear();
                    return ForwardBuild::last_name_mismatch;
                }
            }
            if (role > ROLE_COMPANY) replace_value(value, role, record, bad, receive);
            letter_case(value, role, case_choice);
        }
        append_field(out, j == 1, value);
    }
    out += '\n';
    return ForwardBuild::line;
}
