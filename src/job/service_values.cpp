/*
 * Turns a state in words into its code, gives a ZIP its lost leading zeros, and tests whether
 * either value is in its finished form. state_code_of and mended_zip give back nothing both for a
 * value that needs no change and for one they cannot read; the caller then keeps its own text, and
 * is_state_code and is_zip_value tell the two cases apart. STATE_NAMES feeds both state functions:
 * directly for the words, and through the STATE_CODES bit table for the codes.
 */
#include "job/service_values.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Slots of names that an entry leaves out are null, and state_code_of skips them.
struct StateName {
    const char* code;
    // The name and its usual abbreviations, folded: lower case letters
    // only, so that "N. Dak." is "ndak".
    std::array<const char*, 4> names;
};

// A code must be two capital letters, since StateCodes subtracts 'A' from each. A name with a
// capital, blank or period would never match, because the text is folded before it is compared.
constexpr StateName STATE_NAMES[] = {
    {"AL", {"alabama", "ala"}},
    {"AK", {"alaska", "alas"}},
    {"AZ", {"arizona", "ariz"}},
    {"AR", {"arkansas", "ark"}},
    {"CA", {"california", "calif", "cal"}},
    {"CO", {"colorado", "colo", "col"}},
    {"CT", {"connecticut", "conn"}},
    {"DE", {"delaware", "del"}},
    {"DC", {"districtofcolumbia", "washingtondc"}},
    {"FL", {"florida", "fla"}},
    {"GA", {"georgia"}},
    {"HI", {"hawaii"}},
    {"ID", {"idaho", "ida"}},
    {"IL", {"illinois", "ill"}},
    {"IN", {"indiana", "ind"}},
    {"IA", {"iowa"}},
    {"KS", {"kansas", "kan", "kans"}},
    {"KY", {"kentucky", "ken", "kent"}},
    {"LA", {"louisiana"}},
    {"ME", {"maine"}},
    {"MD", {"maryland"}},
    {"MA", {"massachusetts", "mass"}},
    {"MI", {"michigan", "mich"}},
    {"MN", {"minnesota", "minn"}},
    {"MS", {"mississippi", "miss"}},
    {"MO", {"missouri"}},
    {"MT", {"montana", "mont"}},
    {"NE", {"nebraska", "neb", "nebr"}},
    {"NV", {"nevada", "nev"}},
    {"NH", {"newhampshire"}},
    {"NJ", {"newjersey"}},
    {"NM", {"newmexico", "nmex"}},
    {"NY", {"newyork"}},
    {"NC", {"northcarolina", "ncar"}},
    {"ND", {"northdakota", "ndak"}},
    {"OH", {"ohio"}},
    {"OK", {"oklahoma", "okla"}},
    {"OR", {"oregon", "ore", "oreg"}},
    {"PA", {"pennsylvania", "penn", "penna"}},
    {"RI", {"rhodeisland"}},
    {"SC", {"southcarolina", "scar"}},
    {"SD", {"southdakota", "sdak"}},
    {"TN", {"tennessee", "tenn"}},
    {"TX", {"texas", "tex"}},
    {"UT", {"utah"}},
    {"VT", {"vermont"}},
    {"VA", {"virginia"}},
    {"WA", {"washington", "wash"}},
    {"WV", {"westvirginia", "wva", "wvirg"}},
    {"WI", {"wisconsin", "wis", "wisc"}},
    {"WY", {"wyoming", "wyo"}},
    // Territories and freely associated states.
    {"AS", {"americansamoa"}},
    {"GU", {"guam"}},
    {"MP", {"northernmarianaislands", "northernmarianas"}},
    {"PR", {"puertorico"}},
    {"VI", {"virginislands", "usvirginislands", "unitedstatesvirginislands"}},
    {"FM", {"federatedstatesofmicronesia", "micronesia"}},
    {"MH", {"marshallislands"}},
    {"PW", {"palau"}},
    // The armed forces' mail.
    {"AA", {"armedforcesamericas"}},
    {"AE", {"armedforceseurope", "armedforcesafrica", "armedforcescanada", "armedforcesmiddleeast"}},
    {"AP", {"armedforcespacific"}},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view text) {
    for (const char c : text) {
        if (!is_digit(c)) return false;
    }
    // An empty text is no number, so a blank ZIP is neither mended nor accepted.
    return !text.empty();
}

// Lower-case letters only; false when the text holds anything but letters,
// blanks, periods and hyphens.
bool folded_state(std::string_view text, std::string& folded) {
    // Letters are appended, so folded must come in empty; after a false return it may hold part of
    // the text. A digit, a comma or an accented letter refuses the whole text.
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z') {
            folded += static_cast<char>(c - 'A' + 'a');
        } else if (c >= 'a' && c <= 'z') {
            folded += c;
        } else if (c != ' ' && c != '.' && c != '-') {
            return false;
        }
    }
    return !folded.empty();
}

// digits (count of them, at most 9) with leading zeros up to want, into out.
size_t padded(std::string_view digits, size_t want, char* out) {
    // digits must not be longer than want, or this subtraction wraps; mended_zip checks the
    // lengths first. "2101" with want 5 gets one zero: "02101".
    const size_t zeros = want - digits.size();
    std::memset(out, '0', zeros);
    std::memcpy(out + zeros, digits.data(), digits.size());
    return want;
}

}  // namespace

std::string_view state_code_of(std::string_view text) {
    if (text.size() == 2) return {};
    std::string folded;
    if (!folded_state(text, folded)) return {};
    for (const StateName& state : STATE_NAMES) {
        // "N.H." and "n h" are the code itself.
        if (folded.size() == 2 && folded[0] == (state.code[0] | 0x20) && folded[1] == (state.code[1] | 0x20)) {
            // The view points at a string literal, so it stays valid after folded is gone.
            return state.code;
        }
        for (const char* name : state.names) {
            if (name != nullptr && folded == name) return state.code;
        }
    }
    return {};
}

namespace {

// The codes as a table of 26 by 26 letters: the check asks of every record.
struct StateCodes {
    std::array<uint32_t, 26> rows{};
    constexpr StateCodes() {
        for (const StateName& state : STATE_NAMES) {
            // The first letter picks the row, the second the bit: "NH" sets bit 7 of row 13. A
            // state added to STATE_NAMES is thus accepted here too.
            rows[static_cast<size_t>(state.code[0] - 'A')] |= 1U << (state.code[1] - 'A');
        }
    }
};
constexpr StateCodes STATE_CODES;

int letter_index(char c) {
    // Setting bit 0x20 lowers a capital and turns no other character into a letter.
    const int lower = c | 0x20;
    return lower >= 'a' && lower <= 'z' ? lower - 'a' : -1;
}

}  // namespace

bool is_state_code(std::string_view text) {
    if (text.size() != 2) return false;
    const int first = letter_index(text[0]);
    const int second = letter_index(text[1]);
    // The -1 of a character that is no letter must be ruled out before it is used as an index or a
    // shift.
    return first >= 0 && second >= 0 && (STATE_CODES.rows[static_cast<size_t>(first)] >> second & 1U) != 0;
}

size_t mended_zip(std::string_view text, char* out) {
    if (all_digits(text)) {
        if (text.size() == 3 || text.size() == 4) return padded(text, 5, out);
        // Zeros are filled in on the left before the split, so "21011234" becomes "021011234" and
        // then "02101-1234". Five digits are already whole; six, or more than nine, are left
        // alone. out gets no terminating null, so the returned length must be used.
        if (text.size() >= 7 && text.size() <= 9) {
            char nine[9];
            padded(text, 9, nine);
            std::memcpy(out, nine, 5);
            out[5] = '-';
            std::memcpy(out + 6, nine + 5, 4);
            return 10;
        }
        return 0;
    }
    const size_t hyphen = text.find('-');
    // A hyphen after five digits needs no mending, and a text without one gives npos; both fall
    // through to 0. "2101-1234" becomes "02101-1234", while "2101-12" is refused, since zeros are
    // restored only to the ZIP.
    if (hyphen == 3 || hyphen == 4) {
        const std::string_view zip = text.substr(0, hyphen);
        const std::string_view plus4 = text.substr(hyphen + 1);
        if (!all_digits(zip) || plus4.size() != 4 || !all_digits(plus4)) return 0;
        padded(zip, 5, out);
        out[5] = '-';
        std::memcpy(out + 6, plus4.data(), 4);
        return 10;
    }
    return 0;
}

bool is_zip_value(std::string_view text) {
    if (text.size() == 5) return all_digits(text);
    // The size test comes first, so that text[5] and both substr calls stay within the text.
    return text.size() == 10 && text[5] == '-' && all_digits(text.substr(0, 5)) && all_digits(text.substr(6));
}
