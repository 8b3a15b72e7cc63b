#include "receive/move_answers.h"

#include <cstdio>

#include "receive/reading_rules.h"

namespace {

struct CodeWords {
    char code;
    const char* words;
};

constexpr CodeWords MOVE_CODES[] = {
    {'M', "moved, new address"},
    {'K', "moved, no forwarding address"},
    {'G', "PO box closed"},
    {'F', "moved to a foreign country"},
};

constexpr CodeWords MOVE_TYPES[] = {
    {'I', "Individual"},
    {'F', "Family"},
    {'B', "Business"},
};

uint8_t code_of(uint8_t answer) { return static_cast<uint8_t>(answer & ~ANSWER_NIXIE_FOOTNOTES); }

}  // namespace

std::string answer_in_words(uint8_t answer) {
    switch (const uint8_t code = code_of(answer)) {
        case ANSWER_NOT_MOVED_CODED:
            return "not moved, address coded";
        case ANSWER_NOT_MOVED_UNCODED:
            return "not moved, address not coded";
        case ANSWER_NOT_MOVED_INDICATOR:
            return "not moved, apartment or RR/HC indicator";
        default:
            for (const CodeWords& known : MOVE_CODES) {
                if (known.code == static_cast<char>(code)) return known.words;
            }
            return std::string("other answer (") + static_cast<char>(code) + ")";
    }
}

char answer_code(uint8_t answer) { return answer_is_move(answer) ? static_cast<char>(code_of(answer)) : '\0'; }

bool answer_is_move(uint8_t answer) {
    const uint8_t code = code_of(answer);
    return code != ANSWER_NOT_MOVED_CODED && code != ANSWER_NOT_MOVED_UNCODED && code != ANSWER_NOT_MOVED_INDICATOR;
}

std::string move_type_in_words(char type) {
    if (type == ' ' || type == '\0') return "";
    for (const CodeWords& known : MOVE_TYPES) {
        if (known.code == type) return known.words;
    }
    return std::string("other (") + type + ")";
}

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
    const int since_1970 = year >= 70 ? year - 70 : year + 30;
    return static_cast<int16_t>(since_1970 * 12 + month - 1);
}

std::string month_text(int16_t month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", 1970 + month / 12, month % 12 + 1);
    return text;
}
