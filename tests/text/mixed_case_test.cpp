#include "text/mixed_case.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

struct CaseCase {
    std::string input;
    std::string result;
};

// The text in a heap block of exactly its size, so that the sanitizer build
// sees any read or write outside it.
std::string converted(const std::string& input) {
    auto text = std::make_unique<char[]>(input.size() + 1);
    std::memcpy(text.get(), input.c_str(), input.size() + 1);
    to_mixed_case(text.get());
    return std::string(text.get(), input.size());
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// What must hold for any text: the length stays, only the case of ASCII
// letters changes, the terminator stays, and converting again changes nothing
// (the result depends only on the lower-case text).
void expect_case_only(const std::string& input) {
    auto text = std::make_unique<char[]>(input.size() + 1);
    std::memcpy(text.get(), input.c_str(), input.size() + 1);
    to_mixed_case(text.get());
    ASSERT_EQ(text[input.size()], '\0');
    ASSERT_EQ(std::strlen(text.get()), input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(lower(text[i]), lower(input[i])) << "byte " << i;
    }
    const std::string once(text.get(), input.size());
    ASSERT_EQ(converted(once), once);
}

const CaseCase TABLE[] = {
    {"123 MAIN ST", "123 Main St"},
    {"5TH AVE", "5th Ave"},
    {"21ST ST NW", "21st St NW"},
    {"1402 SE 2ND ST", "1402 SE 2nd St"},
    {"12B ELM ST", "12B Elm St"},
    {"#4C", "#4C"},
    {"APT 3", "Apt 3"},
    {"PO BOX 1120", "PO Box 1120"},
    {"RR 2 BOX 10", "RR 2 Box 10"},
    {"HC 61 BOX 7", "HC 61 Box 7"},
    {"HCR 1", "HCR 1"},
    {"US HWY 1", "US Hwy 1"},
    {"C/O SMITH", "C/O Smith"},
    {"APO NEW YORK", "APO New York"},
    {"MCDONALD RD", "McDonald Rd"},
    {"MACARTHUR BLVD", "MacArthur Blvd"},
    {"MACK ST", "MacK St"},
    {"MACK", "Mack"},
    {"O'HARE DR", "O'Hare Dr"},
    {"WINSTON-SALEM", "Winston-Salem"},
    {"SMITH-JONES-BROWN", "Smith-Jones-brown"},
    {"J.R. SMITH", "J.R. Smith"},
    {"ST PAUL", "St Paul"},
    {"N MAIN ST", "N Main St"},
    {"NEW YORK", "New York"},
    {"SMITH AND JONES", "Smith and Jones"},
    {"TOM AND", "Tom And"},
    {"ANDREWS", "Andrews"},
    {"10-12 OAK ST", "10-12 Oak St"},
    // The notes under the table.
    {"", ""},
    {"a", "A"},
    {"Q", "Q"},
    {"1234", "1234"},
    {"MAIN  ST", "Main  st"},
    {" MAIN ST", " main St"},
    // Rules met at the edges of the text and of their length tests.
    {"MC", "Mc"},
    {"MCD", "Mcd"},
    {"MCDO", "McDo"},
    {"MAC", "Mac"},
    {"MACHINE", "MacHine"},
    {"MACK A", "MacK A"},
    {"O'", "O'"},
    {"O' NEIL", "O' Neil"},
    {"NE", "NE"},
    {"SW 5TH", "SW 5th"},
    {"SEW", "Sew"},
    {"PO", "Po"},
    {"HCR", "Hcr"},
    {"C/O", "C/o"},
    {"4TH", "4th"},
    {"4T", "4T"},
    {"1ST AND MAIN", "1st and Main"},
    {"PARK AND ", "Park and "},
    {"A-", "A-"},
    {"-A", "-A"},
    {"A.B.", "A.B."},
    {"A.B", "A.b"},
    {"12 ", "12 "},
    {"ELM ", "Elm "},
    {"\xC9LAN ST", "\xC9lan St"},
    {"\tMAIN ST", "\tmain St"},
};

class MixedCase : public testing::TestWithParam<CaseCase> {};

TEST_P(MixedCase, ConvertsAsAddressesAreWritten) {
    const CaseCase& c = GetParam();
    EXPECT_EQ(converted(c.input), c.result) << c.input;
}

INSTANTIATE_TEST_SUITE_P(ToMixedCase, MixedCase, testing::ValuesIn(TABLE));

TEST(ToMixedCase, EveryPrefixOfTheTableKeepsItsLength) {
    for (const CaseCase& c : TABLE) {
        for (size_t n = 0; n <= c.input.size(); ++n) {
            SCOPED_TRACE(c.input.substr(0, n));
            expect_case_only(c.input.substr(0, n));
        }
    }
}

TEST(ToMixedCase, RandomBytesKeepTheirLength) {
    std::mt19937 random(20240603);
    // Mostly the bytes the rules look at, so that the rules are reached often.
    const std::string interesting = "acdehmnoprstuwACDEHMNOPRSTUW0123456789#-.'/ \t";
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> any_byte(1, 255);
    std::uniform_int_distribution<size_t> pick(0, interesting.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string text(static_cast<size_t>(length(random)), ' ');
        for (char& c : text) {
            c = round % 2 ? static_cast<char>(any_byte(random)) : interesting[pick(random)];
        }
        SCOPED_TRACE(text);
        expect_case_only(text);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(ToMixedCase, NullIsLeftAlone) { to_mixed_case(nullptr); }

}  // namespace
