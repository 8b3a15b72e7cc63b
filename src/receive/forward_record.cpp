#include "receive/forward_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/ascii_text.h"
#include "text/letters.h"
#include "text/mixed_case.h"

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

// A replacement value from the record: a field's text, or one composed of
// fields (the ZIP and its ZIP+4, the squeezed Nixie flag).
struct Value {
    std::array<char, NCOA_FIELD_TEXT_MAX + 1> text;
    std::string_view view;

    // The field's columns in the record itself, without their trailing
    // blanks: nothing is copied.
    void take(const NcoaOutputRecord& record, NcoaField field) {
        if (field == NO_FIELD) {
            view = std::string_view();
            return;
        }
        view = ncoa_field_view(record, field);
    }
};

// The role of each SOURCE field 1 to count: the lowest-numbered role that
// names it, Record ID left out (its field keeps its text).
using FieldRoles = std::array<uint8_t, MAX_SOURCE_FIELDS + 1>;

struct RoleSearch {
    std::array<int16_t, ROLE_COUNT + 1> field_map;
    int count;
    FieldRoles roles;
};

// The search is made again only when the job changes, not for every record.
const FieldRoles& field_roles(const ReceiveJob& receive, int count) {
    // One for each thread that builds lines.
    thread_local RoleSearch last{{}, -1, {}};
    if (last.count == count && last.field_map == receive.field_map) return last.roles;
    last.field_map = receive.field_map;
    last.count = count;
    last.roles.fill(0);
    for (int32_t role = ROLE_COUNT; role >= 1; --role) {
        if (role == ROLE_RECORD_ID) continue;
        const int field = receive.field_map[static_cast<size_t>(role)];
        if (field >= 1 && field <= count) last.roles[static_cast<size_t>(field)] = static_cast<uint8_t>(role);
    }
    return last.roles;
}

// The ZIP role: the ZIP, and its ZIP+4 after a "-" unless five digits only
// were asked for or the ZIP+4 is blank.
void zip_value(Value& value, const NcoaOutputRecord& record, bool moved, const ReceiveJob& receive) {
    const NcoaFieldEntry& zip = NCOA_OUTPUT_FIELDS[moved ? NCOA_NEW_ZIP : NCOA_STD_ZIP];
    const NcoaFieldEntry& zip4 = NCOA_OUTPUT_FIELDS[moved ? NCOA_NEW_ZIP4 : NCOA_STD_ZIP4];
    // A loaded record holds no terminator, so a field is its columns less
    // their trailing blanks.
    const char* zip_text = record.text.data() + zip.position - 1;
    size_t length = length_without_trailing_blanks(zip_text, static_cast<size_t>(zip.width));
    std::memcpy(value.text.data(), zip_text, length);
    const char* zip4_text = record.text.data() + zip4.position - 1;
    if (receive.zip5_only == 0 && zip4_text[0] != BLANK) {
        value.text[length++] = '-';
        const size_t more = length_without_trailing_blanks(zip4_text, static_cast<size_t>(zip4.width));
        std::memcpy(value.text.data() + length, zip4_text, more);
        length += more;
    }
    value.view = std::string_view(value.text.data(), length);
}

// The value of an address or code role (7 and above) from the record, by
// its deliverability code; value.view is left as it was where the record
// gives none.
void replace_value(Value& value, int32_t role, const NcoaOutputRecord& record, bool bad, const ReceiveJob& receive) {
    if (role == ROLE_BAD_ADDRESS_FLAG) {
        if (bad) value.view = BAD_ADDRESS_MARK;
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
            value.view = std::string_view();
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
        take_ncoa_field(record, NCOA_NIXIE_FLAG, value.text.data());
        squeeze_blanks(value.text.data());
        value.view = std::string_view(value.text.data());
    } else if (role == ROLE_NIXIE_FOOTNOTES && ncoa_column(record, column_of(NCOA_NIXIE_FLAG) + 1) == 'B') {
        value.take(record, NCOA_NIXIE_FOOTNOTES);
    }
}

// The letter case of an address in words; a line break in a value of a
// record of several lines (breaks) parts words as a blank does, and stays.
void mixed_case_between_breaks(char* text, size_t length, LineEncoding encoding, bool breaks) {
    text[length] = '\0';
    if (!breaks || std::memchr(text, '\n', length) == nullptr) {
        to_mixed_case(text, length, encoding);
        return;
    }
    // The words as the service had them, each break one blank; then the
    // case they took back in the value's own bytes.
    std::string words;
    std::vector<size_t> at;  // where each byte of words is in the value
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') continue;
        words += text[i] == '\n' ? BLANK : text[i];
        at.push_back(i);
    }
    to_mixed_case(words.data(), words.size(), encoding);
    for (size_t j = 0; j < words.size(); ++j) {
        if (text[at[j]] != '\n') text[at[j]] = words[j];
    }
}

// Appends one field: a comma before all but the first, the value bare when
// it is numeric, else between quotes with each quote in it doubled, in the
// letter case of its role.
void append_field(ForwardLine& out, bool first, std::string_view value, int32_t role, int16_t case_choice,
                  const SourceLine& line) {
    const LineEncoding encoding = line.encoding;
    // A comma, two quotes, the value, and a terminator for the case change.
    char* at = out.reserve(value.size() + 4);
    if (!first) *at++ = ',';
    // Digits and points only: no letter to change, no quotes.
    if (is_numeric_text(value)) {
        std::memcpy(at, value.data(), value.size());  // never empty: numeric text has a character
        out.used = static_cast<size_t>(at + value.size() - out.room.data());
        return;
    }
    *at++ = QUOTE;
    char* text = at;
    // An empty value may have no characters to point at.
    if (!value.empty()) std::memcpy(text, value.data(), value.size());
    if (role >= 1 && role <= ROLE_CITY) {
        if (case_choice == CASE_UPPER) {
            upper_case_text(text, value.size(), encoding);
        } else if (role >= ROLE_DELIVERY) {
            mixed_case_between_breaks(text, value.size(), encoding, line.breaks);
        }
    }
    size_t length = value.size();
    if (!value.empty() && std::memchr(text, QUOTE, length) != nullptr) {
        // Doubled from the end, in room made for them.
        size_t quotes = 0;
        for (size_t i = 0; i < length; ++i) quotes += text[i] == QUOTE ? 1 : 0;
        const size_t offset = static_cast<size_t>(text - out.room.data());
        out.used = offset + length;
        out.reserve(quotes + 1);
        text = out.room.data() + offset;
        for (size_t from = length, to = length + quotes; from > 0;) {
            text[--to] = text[--from];
            if (text[from] == QUOTE) text[--to] = QUOTE;
        }
        length += quotes;
    }
    text[length] = QUOTE;
    out.used = static_cast<size_t>(text + length + 1 - out.room.data());
}

// The LAST name check on a field: its ASCII form, as Send Data sent it. A
// line with letters above ASCII is also taken as sent before they had ASCII
// forms (each such byte a blank), so that an older job is still received.
bool last_name_sent(const SourceLine& line, const FieldSpan& span, bool holds_first, const NcoaOutputRecord& record,
                    const JobRecord& layout, ForwardLine& out, LastNameTexts& compared) {
    const int32_t position = layout.position[ROLE_LAST];
    const int32_t width = layout.length[ROLE_LAST];
    char* forms = out.scratch.data() + SOURCE_LINE_MAX;
    // As it was sent: each line break one blank.
    std::array<char, SOURCE_LINE_MAX> unbroken;
    FieldSpan field = span;
    if (line.breaks && span.start != nullptr) {
        size_t length = 0;
        for (size_t i = 0; i < span.length; ++i) {
            if (span.start[i] == '\r' && i + 1 < span.length && span.start[i + 1] == '\n') continue;
            unbroken[length++] = span.start[i] == '\n' ? BLANK : span.start[i];
        }
        field.start = unbroken.data();
        field.length = length_without_trailing_blanks(unbroken.data(), length);
    }
    const std::string_view sent = span.start != nullptr
                                      ? field_ascii_form(field, line.encoding, forms, ASCII_FORM_ROOM)
                                      : std::string_view();
    if (last_name_matches(sent.data() != nullptr ? sent.data() : "", sent.size(), holds_first, record, position,
                          width, compared)) {
        return true;
    }
    if (line.encoding == LineEncoding::ascii || span.start == nullptr) return false;
    char* blanked = forms + ASCII_FORM_ROOM;
    copy_printable(blanked, field.start, field.length);
    LastNameTexts earlier{};
    if (last_name_matches(blanked, length_without_trailing_blanks(blanked, field.length), holds_first, record, position,
                          width, earlier)) {
        return true;
    }
    return false;
}

}  // namespace

ForwardBuild build_forward_record(const SourceLine& line, const NcoaOutputRecord& record, bool bad,
                                  const ReceiveJob& receive, const JobRecord& layout, int16_t case_choice,
                                  ForwardLine& line_out, LastNameTexts& compared) {
    line_out.used = 0;
    const int count = std::clamp<int>(layout.source_field_count, 0, MAX_SOURCE_FIELDS);
    const FieldRoles& roles = field_roles(receive, count);
    const bool moved = ncoa_column(record, column_of(NCOA_DELIVERABILITY_CODE)) == 'M';
    const int last_field = receive.field_map[ROLE_LAST];
    const bool last_holds_first = last_field == receive.field_map[ROLE_FIRST];

    Value value;
    const char* rest = line.text;
    const char* end = line.text + (line.length != SIZE_MAX ? line.length : std::strlen(line.text));
    for (int j = 1;; ++j) {
        FieldSpan span{nullptr, 0, 0, false};
        const char* after = rest != nullptr ? next_field_span(rest, end, span) : nullptr;
        if (after == nullptr) {
            if (j > count) break;
            // A line with fewer fields: the missing ones are empty.
            rest = nullptr;
            span = FieldSpan{nullptr, 0, 0, false};
            value.view = std::string_view();
        } else {
            rest = after;
            // The line's own bytes, a "" read as the one quote it stands for.
            value.view = span.doubled ? std::string_view(line_out.scratch.data(), field_text(span, line_out.scratch.data()))
                                      : std::string_view(span.start, span.length);
        }
        const int32_t role = j <= count ? roles[static_cast<size_t>(j)] : 0;
        if (role != 0) {
            if (role >= ROLE_BAD_ADDRESS_FLAG && moved) value.view = std::string_view();
            if (j == last_field && !last_name_sent(line, span, last_holds_first, record, layout, line_out, compared)) {
                line_out.used = 0;
                return ForwardBuild::last_name_mismatch;
            }
            if (role > ROLE_COMPANY) replace_value(value, role, record, bad, receive);
        }
        append_field(line_out, j == 1, value.view, role, case_choice, line);
    }
    *line_out.reserve(1) = '\n';
    ++line_out.used;
    return ForwardBuild::line;
}
