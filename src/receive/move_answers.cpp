/*
 * Turns the raw answer, move type and filing date of a service record into words, codes and month
 * numbers. Two tables of finished texts are built at compile time and indexed by the byte itself,
 * so a lookup is one array access. The answer functions first clear the Nixie bit through code_of,
 * so they agree on the code. Months are a count from January 1970, made by move_month_of and
 * turned back into text by month_text.
 */
#include "receive/move_answers.h"

#include <cstddef>

#include "receive/reading_rules.h"

namespace {

// A text of the tables below, made once at compile time.
struct Words {
    // A text longer than this stops the build, since the constexpr tables cannot be written past
    // the array's end.
    std::array<char, 48> text{};
    size_t size = 0;

    constexpr Words() = default;
    constexpr Words(std::string_view first, char letter = '\0', std::string_view last = "") {
        for (const char c : first) text[size++] = c;
        // A zero letter ends the text here, and last is not added.
        if (letter == '\0') return;
        text[size++] = letter;
        for (const char c : last) text[size++] = c;
    }
    constexpr std::string_view view() const { return {text.data(), size}; }
};

// The answer table has 128 entries, so the bit cleared here must be the top one.
constexpr uint8_t code_of(uint8_t answer) { return static_cast<uint8_t>(answer & ~ANSWER_NIXIE_FOOTNOTES); }

// By the answer byte without its Nixie bit.
constexpr std::array<Words, 128> make_answer_words() {
    std::array<Words, 128> table{};
    // Every entry gets the fallback first; the known codes then overwrite theirs, so the order
    // matters.
    for (size_t code = 0; code < table.size(); ++code) table[code] = Words("other answer (", static_cast<char>(code), ")");
    table[ANSWER_NOT_MOVED_CODED] = Words("not moved, address coded");
    table[ANSWER_NOT_MOVED_UNCODED] = Words("not moved, address not coded");
    table[ANSWER_NOT_MOVED_INDICATOR] = Words("not moved, apartment or RR/HC indicator");
    table['M'] = Words("moved, new address");
    table['K'] = Words("moved, no forwarding address");
    table['G'] = Words("PO box closed");
    table['F'] = Words("moved to a foreign country");
    return table;
}
constexpr std::array<Words, 128> ANSWER_WORDS = make_answer_words();

constexpr std::array<Words, 256> make_type_words() {
    std::array<Words, 256> table{};
    for (size_t type = 0; type < table.size(); ++type) table[type] = Words("other (", static_cast<char>(type), ")");
    table[' '] = Words();
    table[0] = Words();
    table['I'] = Words("Individual");
    table['F'] = Words("Family");
    table['B'] = Words("Business");
    return table;
}
constexpr std::array<Words, 256> TYPE_WORDS = make_type_words();

}  // namespace

std::string_view answer_in_words(uint8_t answer) { return ANSWER_WORDS[code_of(answer)].view(); }

char answer_code(uint8_t answer) { return answer_is_move(answer) ? static_cast<char>(code_of(answer)) : '\0'; }

bool answer_is_move(uint8_t answer) {
    // Unknown codes count as moves too: only the three "not moved" codes are excluded.
    const uint8_t code = code_of(answer);
    return code != ANSWER_NOT_MOVED_CODED && code != ANSWER_NOT_MOVED_UNCODED && code != ANSWER_NOT_MOVED_INDICATOR;
}

// The cast keeps a byte above 127 from becoming a negative index where char is signed.
std::string_view move_type_in_words(char type) { return TYPE_WORDS[static_cast<uint8_t>(type)].view(); }

int16_t move_month_of(const NcoaOutputRecord& record) {
    const int column = NCOA_OUTPUT_FIELDS[NCOA_MOVE_EFFECTIVE_DATE].position;
    int digits[4];
    for (int i = 0; i < 4; ++i) {
        const char c = ncoa_column(record, column + i);
        if (c < '0' || c > '9') return NO_MOVE_MONTH;
        digits[i] = c - '0';
    }
    const int year = digits[0] * 10 + digits[1];
    const int month = digits[2] * 10 + digits[3];
    if (month < 1 || month > 12) return NO_MOVE_MONTH;
    // "9912" gives 29 * 12 + 11 = 359, and "0001" gives 30 * 12 + 0 = 360, so the count runs on
    // across the century.
    const int since_1970 = year >= 70 ? year - 70 : year + 30;
    return static_cast<int16_t>(since_1970 * 12 + month - 1);
}

// Takes a month of 0 or more: 359 gives "1999-12". NO_MOVE_MONTH must be tested for first, as -1
// would come out as "1970-00".
std::array<char, 8> month_text(int16_t month) {
    const int year = 1970 + month / 12;
    const int of_year = month % 12 + 1;
    return {static_cast<char>('0' + year / 1000),       static_cast<char>('0' + year / 100 % 10),
            static_cast<char>('0' + year / 10 % 10),    static_cast<char>('0' + year % 10),
            '-',
            static_cast<char>('0' + of_year / 10),      static_cast<char>('0' + of_year % 10),
            '\0'};
}
