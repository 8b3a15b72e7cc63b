// What an answer says of a move in words, and the month a move was filed.
#include "receive/move_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receive/reading_rules.h"
#include "receive/receive_fixtures.h"

namespace {

using receive_fixtures::at;
using receive_fixtures::record_of;

// Each case goes through reading_answer_of once, and the one byte it returns must yield the words,
// the code letter and whether it is a move, so none of the three looks at the record again.
TEST(MoveAnswers, TheAnswerAndTheMoveTypeInWords) {
    struct Case {
        const char* code;
        const char* zip_flag;
        const char* apartment;
        const char* words;
        // '\0' marks an answer that is not a move, so this field also gives the result expected of
        // answer_is_move.
        char letter;
    };
    const Case cases[] = {
        {"M", " ", " ", "moved, new address", 'M'},
        {"K", "2", " ", "moved, no forwarding address", 'K'},
        {"G", " ", " ", "PO box closed", 'G'},
        {"F", " ", " ", "moved to a foreign country", 'F'},
        {"Z", " ", " ", "other answer (Z)", 'Z'},
        {" ", "2", " ", "not moved, address coded", '\0'},
        {" ", " ", " ", "not moved, address not coded", '\0'},
        {" ", "2", "1", "not moved, apartment or RR/HC indicator", '\0'},
    };
    for (const Case& c : cases) {
        // Every case carries the same nixie footnotes, so the expected words also show that
        // footnotes do not sway the answer.
        const NcoaOutputRecord record =
            record_of({at(NCOA_DELIVERABILITY_CODE, c.code), at(NCOA_ZIP_CODE_FLAG, c.zip_flag),
                       at(NCOA_APARTMENT_INDICATOR, c.apartment), at(NCOA_NIXIE_FOOTNOTES, " B   F")});
        const uint8_t answer = reading_answer_of(record);
        EXPECT_EQ(answer_in_words(answer), c.words) << c.code;
        EXPECT_EQ(answer_code(answer), c.letter) << c.code;
        EXPECT_EQ(answer_is_move(answer), c.letter != '\0') << c.code;
    }
    EXPECT_EQ(move_type_in_words('I'), "Individual");
    EXPECT_EQ(move_type_in_words('F'), "Family");
    EXPECT_EQ(move_type_in_words('B'), "Business");
    EXPECT_EQ(move_type_in_words(' '), "");
    EXPECT_EQ(move_type_in_words('Q'), "other (Q)");
}

TEST(MoveAnswers, YearsSeventyToNinetyNineAreTheNineteenHundredsAndTheRestTheTwoThousands) {
    struct Case {
        const char* date;
        const char* month;  // nullptr: no month
    };
    // The century turns between 69 and 70: "7001" is January 1970, while "6912" is December 2069.
    // The cases without a month have month 13, month 00, a blank inside, nothing but blanks, or a
    // letter.
    const Case cases[] = {
        {"7001", "1970-01"}, {"9101", "1991-01"}, {"9912", "1999-12"}, {"0001", "2000-01"},
        {"0512", "2005-12"}, {"6912", "2069-12"}, {"9113", nullptr},   {"9100", nullptr},
        {"91 1", nullptr},   {"    ", nullptr},   {"A101", nullptr},
    };
    for (const Case& c : cases) {
        const int16_t month = move_month_of(record_of({at(NCOA_MOVE_EFFECTIVE_DATE, c.date)}));
        if (c.month == nullptr) {
            EXPECT_EQ(month, NO_MOVE_MONTH) << c.date;
        } else {
            // These two stop the test before month_text is given a month outside 0 to MOVE_MONTHS
            // - 1.
            ASSERT_GE(month, 0) << c.date;
            ASSERT_LT(month, MOVE_MONTHS) << c.date;
            EXPECT_STREQ(month_text(month).data(), c.month) << c.date;
        }
    }
}

}  // namespace
