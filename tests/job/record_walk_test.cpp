#include "job/record_walk.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(FirstNameValue, CutsBeforeAmpersandOrLowerCaseAnd) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case c : {Case{"John & Mary", "John "}, Case{"John and Mary", "John"}, Case{"John AND Mary", "John AND Mary"},
                         Case{"Ann", "Ann"}, Case{"&", ""}, Case{"Ed and Jo & Al", "Ed and Jo "},
                         Case{"Andrew", "Andrew"}, Case{"", ""}}) {
        const std::string in = c.in;
        // Only the value's own characters count: what follows is no part of it.
        const std::string text = in + " & more";
        EXPECT_EQ(text.substr(0, first_name_value(text.data(), in.size())), c.out) << c.in;
    }
}

// What a walk handed to its caller, field by field.
std::vector<std::string> walked(const char* line, int count, const SentFields& sent, int16_t& found) {
    std::vector<std::string> values;
    std::vector<char> room(WALK_ROOM);
    const size_t length = std::strlen(line);
    found = walk_record_fields(line, length, line_encoding(line, length), room.data(), count, sent,
                               [&](int i, const char* value, size_t length) {
        EXPECT_EQ(i, static_cast<int>(values.size()) + 1);
        values.emplace_back(value, length);
    });
    return values;
}

TEST(WalkRecordFields, TakesTheFirstRecordsFieldsAndCutsFirst) {
    struct Case {
        const char* line;
        int count;
        int first_field;
        std::vector<std::string> values;
        int16_t found;
    };
    const std::string long_value(60, 'w');
    const std::string long_line = "a," + long_value;
    const Case cases[] = {
        {"Ann & Bob,Smith,Dover", 3, 1, {"Ann ", "Smith", "Dover"}, 3},
        // A record with fewer fields: the missing ones are empty.
        {"Smith,Dover", 4, 0, {"Smith", "Dover", "", ""}, 2},
        // Fields after the count are not walked.
        {"a,b,c,d", 2, 0, {"a", "b"}, 2},
        {"x,Ed and Jo", 2, 2, {"x", "Ed"}, 2},
        {"\"Smith, Jr.\",  y  ,", 3, 0, {"Smith, Jr.", "  y", ""}, 2},
        // The whole text of a long field, not a slot's 48 characters.
        {long_line.c_str(), 2, 0, {"a", long_value}, 2},
        {"", 2, 1, {"", ""}, 0},
        // What goes to the service: the ASCII forms, First cut on them, a
        // "" read as one quote.
        {"Jos\xC3\xA9 & Ren\xC3\xA9" "e,Stra\xC3\x9F" "e", 2, 1, {"Jose ", "Strasse"}, 2},
        {"Zo\xEB,\"O\"\"Rourke\",M\xFC" "ller", 3, 0, {"Zoe", "O\"Rourke", "Muller"}, 3},
    };
    for (const Case& c : cases) {
        int16_t found = -1;
        EXPECT_EQ(walked(c.line, c.count, SentFields{c.first_field, 0, 0}, found), c.values) << c.line;
        EXPECT_EQ(found, c.found) << c.line;
    }
}

// The State and ZIP go mended; every other field, and a State or ZIP that
// needs no mending, as the list has it.
TEST(WalkRecordFields, SendsTheStateAndZipMended) {
    struct Case {
        const char* line;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"Lee,New Hampshire,3820", {"Lee", "NH", "03820"}},
        {"Lee,Mass.,2134-5678", {"Lee", "MA", "02134-5678"}},
        {"Lee,N.H.,38201234", {"Lee", "NH", "03820-1234"}},
        {"Lee,NH,123456789", {"Lee", "NH", "12345-6789"}},
        {"Lee,nh,03820-1234", {"Lee", "nh", "03820-1234"}},
        {"Lee,Hampshire,TBD", {"Lee", "Hampshire", "TBD"}},
        {"New York,Iowa,03820", {"New York", "IA", "03820"}},
    };
    for (const Case& c : cases) {
        int16_t found = -1;
        EXPECT_EQ(walked(c.line, 3, SentFields{0, 2, 3}, found), c.values) << c.line;
    }
}

TEST(SentValueLength, WhatTheNcoaInputRecordHoldsForAField) {
    struct Case {
        std::string text;
        bool holds_first;
        std::string sent;
    };
    const std::string long_name(60, 'n');
    const Case cases[] = {
        {"Smith", false, "Smith"},
        {"John & Mary", true, "John "},
        {"John & Mary", false, "John & Mary"},
        {long_name, false, long_name.substr(0, FIELD_TEXT_MAX)},
        // First is cut before the slot keeps its 48 characters.
        {std::string(50, 'a') + " & b", true, std::string(FIELD_TEXT_MAX, 'a')},
        {"Jo and " + long_name, true, "Jo"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        std::array<char, SOURCE_LINE_MAX> text{};
        std::snprintf(text.data(), text.size(), "%s", c.text.c_str());
        // Fifty letters and " & b" are cut to 51 characters, then limited to FIELD_TEXT_MAX.
        const size_t length = sent_value_length(text.data(), c.text.size(), c.holds_first);
        EXPECT_EQ(std::string(text.data(), length), c.sent) << c.text;
        EXPECT_EQ(length, c.sent.size()) << c.text;
        EXPECT_EQ(std::string(text.data()), c.text) << "the text stays as it is";
    }
}

}  // namespace
