/*
 * Checks how State and ZIP text from a list is mended, and how a value is told to be a proper
 * state code or ZIP. Both mending calls give an empty result when they change nothing, for good
 * text and hopeless text alike. Empty is therefore no verdict on the value; the two yes-or-no
 * checks give that.
 */
#include "job/service_values.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(StateCodeOf, StatesInWordsGoAsTheirCodes) {
    struct Case {
        const char* text;
        const char* code;  // "" for none: the text goes as it is
    };
    // Letter case, periods and spaces make no difference, so "n. h." and "N.H." both give NH, but
    // a digit or an underscore stops the match.
    const Case cases[] = {
        {"New Hampshire", "NH"}, {"new hampshire", "NH"}, {"NEW HAMPSHIRE", "NH"}, {"Mass.", "MA"},
        {"Massachusetts", "MA"}, {"N.H.", "NH"},          {"n. h.", "NH"},         {"Penna", "PA"},
        {"Calif.", "CA"},        {"District of Columbia", "DC"}, {"Puerto Rico", "PR"}, {"Guam", "GU"},
        {"U.S. Virgin Islands", "VI"}, {"Armed Forces Europe", "AE"}, {"Armed Forces Pacific", "AP"},
        {"West Virginia", "WV"}, {"W. Va.", "WV"},        {"N. Dak.", "ND"},       {"Texas", "TX"},
        // Two characters go as they are, whatever they are.
        {"NH", ""}, {"nh", ""}, {"XX", ""},
        // Not a state in words.
        {"Hampshire", ""}, {"Ontario", ""}, {"", ""}, {"N.H.3", ""}, {"New_Hampshire", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(state_code_of(c.text)), c.code) << c.text;
}

TEST(IsStateCode, TheStatesDcTheTerritoriesAndTheArmedForces) {
    for (const char* code : {"NH", "nh", "DC", "PR", "GU", "VI", "AS", "MP", "FM", "MH", "PW", "AA", "AE", "AP"}) {
        EXPECT_TRUE(is_state_code(code)) << code;
    }
    // "ON" shows that two letters are not enough: the code has to be a listed one.
    for (const char* text : {"XX", "N", "NHX", "", "N.", "ON"}) EXPECT_FALSE(is_state_code(text)) << text;
}

TEST(MendedZip, LostZerosComeBackAndNineDigitsSplit) {
    struct Case {
        const char* text;
        const char* mended;  // "" for none: the text goes as it is
    };
    // Over five digits, the last four are split off first: 5011234 leaves 501, which becomes
    // 00501. At most two zeros come back, so 123456, which would leave 12, gives none.
    const Case cases[] = {
        {"2134", "02134"}, {"501", "00501"}, {"38201234", "03820-1234"}, {"5011234", "00501-1234"},
        {"123456789", "12345-6789"}, {"2134-5678", "02134-5678"}, {"501-1234", "00501-1234"},
        // Already whole, or no ZIP the digits can make.
        {"03820", ""}, {"03820-1234", ""}, {"12", ""}, {"123456", ""}, {"1234567890", ""}, {"TBD", ""},
        {"N/A", ""}, {"", ""}, {"2134-567", ""}, {"12 345", ""}, {"K1A 0B1", ""},
    };
    for (const Case& c : cases) {
        std::array<char, MENDED_ZIP_ROOM> out{};
        const size_t length = mended_zip(c.text, out.data());
        EXPECT_EQ(std::string(out.data(), length), c.mended) << c.text;
    }
}

TEST(IsZipValue, FiveDigitsOrZipPlusFour) {
    for (const char* zip : {"03820", "03820-1234"}) EXPECT_TRUE(is_zip_value(zip)) << zip;
    // The fourth text ends in the letter O, not a zero.
    for (const char* text : {"3820", "038201234", "03820-123", "0382O", "03820 1234", ""}) {
        EXPECT_FALSE(is_zip_value(text)) << text;
    }
}

}  // namespace
