/*
 * Checks how one line of comma-separated text goes from file bytes to fields: a read gives a
 * physical line, a test of the first byte says whether it is a record, cleaning turns control
 * bytes into blanks and the line feed into the end, and splitting hands out fields or fills
 * numbered slots. The order matters, because the first-byte test looks at the raw line and
 * splitting expects a cleaned one. Rules for quotes, trimming and length limits are held in tables
 * of cases. The reading tests share a fixture that maps C: to a temporary folder, and a second
 * splitter written here serves as a yardstick for random lines.
 */
#include "text/source_line.h"

#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

// A line as the readers hold it: in a SOURCE_LINE_MAX buffer, terminated.
std::vector<char> line_buffer(const std::string& text) {
    std::vector<char> line(SOURCE_LINE_MAX, '\0');
    // The copy goes by size and not up to a terminator, so a zero byte inside the text is kept, as
    // the case "a terminator inside" needs. Stopping one byte short of the buffer leaves the last
    // zero of the filled vector in place as the terminator.
    std::memcpy(line.data(), text.data(), std::min<size_t>(text.size(), SOURCE_LINE_MAX - 1));
    return line;
}

// Cleans the line, then collects every field next_field yields.
std::vector<std::string> fields_of(const std::string& raw) {
    std::vector<char> line = line_buffer(raw);
    // Cleaning has to come before splitting. A field may not start with a control byte, so the raw
    // line "a,\tb" would end after "a"; once the tab is a blank, the second field is " b".
    clean_source_line(line.data());
    std::vector<std::string> fields;
    std::vector<char> dest(SOURCE_LINE_MAX, '\0');
    const char* rest = line.data();
    // More calls than a line can hold fields: a rule that stops advancing fails here.
    for (int guard = 0; guard < SOURCE_LINE_MAX + 1; ++guard) {
        // dest is overwritten by the next call, so the text is copied into a string below before
        // the loop goes round. rest points into line, which therefore has to outlive the loop.
        rest = next_field(dest.data(), rest);
        if (rest == nullptr) {
            return fields;
        }
        fields.emplace_back(dest.data());
    }
    ADD_FAILURE() << "next_field never said the line had ended: " << raw;
    return fields;
}

struct SplitCase {
    const char* what;
    std::string line;
    // What next_field yields up to its first null, in order. An empty list means that the very
    // first call already returns null, as for an empty line or an unclosed quote at the start.
    std::vector<std::string> fields;
};

class SplitRules : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitRules, YieldsTheFieldsInOrder) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(fields_of(c.line), c.fields) << c.what;
}

// Two rules explain the odder rows. After a closing quote just one comma directly behind it is
// skipped, so in "a" ,b the blank starts a field of its own, which is trimmed to nothing: a,
// empty, b. And a quote opens a quoted field only as the field's first byte, so with a blank
// before it the comma inside splits. Some literals are written in two pieces because a hex escape
// swallows the hex digits after it: in "\xB1" "a" the letter would otherwise belong to the escape.
INSTANTIATE_TEST_SUITE_P(
    NextField, SplitRules,
    testing::Values(
        SplitCase{"empty middle field", "a,,b", {"a", "", "b"}},
        SplitCase{"empty first field", ",a", {"", "a"}},
        SplitCase{"comma at the end gives no empty last field", "a,b,", {"a", "b"}},
        SplitCase{"single field without comma", "abc", {"abc"}},
        SplitCase{"empty line", "", {}},
        SplitCase{"line of one comma", ",", {""}},
        SplitCase{"comma inside quotes", "\"Smith, Jr.\",x", {"Smith, Jr.", "x"}},
        SplitCase{"blanks before the closing quote go", "\"abc   \",x", {"abc", "x"}},
        SplitCase{"blanks after the opening quote stay", "\"   abc\",x", {"   abc", "x"}},
        SplitCase{"quoted blanks only", "\"   \",x", {"", "x"}},
        SplitCase{"trailing blanks of an unquoted field go", "abc   ,x", {"abc", "x"}},
        SplitCase{"leading blanks of an unquoted field stay", "   abc,x", {"   abc", "x"}},
        SplitCase{"blank between closing quote and comma", "\"a\" ,b", {"a", "", "b"}},
        SplitCase{"text right after the closing quote", "\"a\"b,c", {"a", "b", "c"}},
        SplitCase{"blank before the opening quote: unquoted", " \"a\",b", {" \"a\"", "b"}},
        SplitCase{"blank before quotes holding a comma", " \"a,b\",c", {" \"a", "b\"", "c"}},
        SplitCase{"two quotes in a row", "\"\",x", {"", "x"}},
        SplitCase{"two quotes alone", "\"\"", {""}},
        SplitCase{"a doubled quote in the middle is one quote", "\"a\"\"b\",c", {"a\"b", "c"}},
        SplitCase{"a doubled quote at the start", "\"\"\"O'Neil\",c", {"\"O'Neil", "c"}},
        SplitCase{"a doubled quote at the end", "\"12\"\"\",c", {"12\"", "c"}},
        SplitCase{"a doubled quote alone", "\"\"\"\",c", {"\"", "c"}},
        SplitCase{"doubled quotes and a comma", "\"O\"\"Rourke, Jr.\",Dover", {"O\"Rourke, Jr.", "Dover"}},
        SplitCase{"a doubled quote, then no closing quote", "x,\"a\"\"b", {"x"}},
        SplitCase{"blanks before the closing quote after a pair go", "\"a\"\"  \",b", {"a\"", "b"}},
        SplitCase{"a pair in an unquoted field stays two quotes", "a\"\"b,c", {"a\"\"b", "c"}},
        SplitCase{"quote inside an unquoted field", "ab\"c,d", {"ab\"c", "d"}},
        SplitCase{"unclosed quote yields no field", "\"abc", {}},
        SplitCase{"unclosed quote after a field", "x,\"abc", {"x"}},
        SplitCase{"unclosed quote after a quoted field", "\"a\",\"b", {"a"}},
        SplitCase{"tab between fields became a blank", "a\t,b", {"a", "b"}},
        SplitCase{"tab at a field's start became a blank", "a,\tb", {"a", " b"}},
        SplitCase{"carriage return and line feed end", "a,b\r\n", {"a", "b"}},
        SplitCase{"accented letters stay", "Jos\xE9,\xC9mile", {"Jos\xE9", "\xC9mile"}},
        SplitCase{"UTF-8 letters stay", "Jos\xC3\xA9,Pe\xC3\xB1" "a", {"Jos\xC3\xA9", "Pe\xC3\xB1" "a"}},
        SplitCase{"DEL became a blank", "a\x7F" "b,c", {"a b", "c"}},
        SplitCase{"line feed ends the line", "a,b\nc,d", {"a", "b"}},
        SplitCase{"field of blanks only", "a,   ,b", {"a", "", "b"}}));

// The first byte decides whether a field starts at all; a refused start
// leaves dest as it was.
struct FirstByteCase {
    // Unsigned, so that 0x80 and 0xFF are written as the numbers 128 and 255. A plain char may be
    // signed, and these bytes would then be negative.
    unsigned char byte;
    bool field;
};

class FirstByte : public testing::TestWithParam<FirstByteCase> {};

TEST_P(FirstByte, DecidesWhetherAFieldStarts) {
    const FirstByteCase& c = GetParam();
    // The byte under test, an 'x' and the terminator. An accepted start therefore gives a field of
    // two characters that ends at rest + 2, which is the terminator itself.
    char rest[4] = {static_cast<char>(c.byte), 'x', '\0', '\0'};
    std::vector<char> dest(SOURCE_LINE_MAX, '\0');
    // Four bytes are the three letters and their terminator, so the refused cases can compare dest
    // as a whole string.
    std::memcpy(dest.data(), "old", 4);
    const char* after = next_field(dest.data(), rest);
    if (c.field) {
        ASSERT_NE(after, nullptr) << int(c.byte);
        EXPECT_EQ(after, rest + 2);
        EXPECT_EQ(dest[0], static_cast<char>(c.byte));
    } else {
        EXPECT_EQ(after, nullptr) << int(c.byte);
        EXPECT_STREQ(dest.data(), "old");
    }
}

// The values sit on both sides of the borders: 0x1F is refused and 0x20 accepted, 0x7E accepted,
// 0x7F refused and 0x80 accepted again. The last two accepted bytes would fail if next_field
// compared signed characters with a blank, since 0x80 would then count as -128.
INSTANTIATE_TEST_SUITE_P(NextField, FirstByte,
                         testing::Values(FirstByteCase{0x00, false}, FirstByteCase{0x01, false},
                                         FirstByteCase{0x09, false}, FirstByteCase{0x1F, false},
                                         FirstByteCase{0x7F, false}, FirstByteCase{0x80, true},
                                         FirstByteCase{0xFF, true}, FirstByteCase{0x20, true},
                                         FirstByteCase{'a', true}, FirstByteCase{0x7E, true}));

// The opening quote makes the comma part of the text, so the walk runs to the end of the line
// without finding a closing quote. The null must come with dest untouched: a caller must not find
// half of a refused field there.
TEST(NextField, UnclosedQuoteLeavesDestUnchanged) {
    char rest[] = "\"abc,def";
    std::vector<char> dest(SOURCE_LINE_MAX, '\0');
    std::memcpy(dest.data(), "kept", 5);
    EXPECT_EQ(next_field(dest.data(), rest), nullptr);
    EXPECT_STREQ(dest.data(), "kept");
}

TEST(NextField, ReturnsThePlaceAfterTheField) {
    // By index the line is: quote 0, a 1, quote 2, comma 3, b 4, comma 5, quote 6, c 7, quote 8, d
    // 9, terminator 10. The expected places below are offsets into it.
    const char line[] = "\"a\",b,\"c\"d";
    std::vector<char> dest(SOURCE_LINE_MAX, '\0');
    const char* rest = next_field(dest.data(), line);
    EXPECT_EQ(rest, line + 4);  // after the quote and its comma
    rest = next_field(dest.data(), rest);
    EXPECT_EQ(rest, line + 6);  // after the comma
    rest = next_field(dest.data(), rest);
    EXPECT_EQ(rest, line + 9);  // after the quote, no comma follows
    rest = next_field(dest.data(), rest);
    EXPECT_EQ(rest, line + 10);  // the end of the line, where nothing more is yielded
    // A non-null return does not promise another field. The call before gave a pointer to the
    // terminator together with the field "d"; that the line is over shows only in this call.
    EXPECT_EQ(next_field(dest.data(), rest), nullptr);
}

TEST(NextField, KeepsAWholeLineAndNoMore) {
    // A field as long as a line can be is copied whole.
    std::vector<char> dest(SOURCE_LINE_MAX, '\0');
    // One byte of the buffer belongs to the terminator, so this is the longest text a line buffer
    // can hold. With no comma behind it, the returned place is the terminator.
    const std::string longest(SOURCE_LINE_MAX - 1, 'q');
    const char* rest = next_field(dest.data(), longest.c_str());
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::string(dest.data()), longest);
    EXPECT_EQ(rest, longest.c_str() + longest.size());

    // Text that is longer than any line (a caller's mistake) still fits dest:
    // the copy stops at a line buffer's worth, the walk goes on to the end.
    const std::string oversized = std::string(3 * SOURCE_LINE_MAX, 'w') + ",x";
    // The same text is tried unquoted and quoted, as both kinds of field need the limit. In the
    // unquoted form the comma ends the field; in the quoted form ",x" belongs to it and the
    // closing quote ends it.
    for (const std::string& text : {oversized, "\"" + oversized + "\""}) {
        std::vector<char> small(SOURCE_LINE_MAX, '\0');
        rest = next_field(small.data(), text.c_str());
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(std::strlen(small.data()), size_t{SOURCE_LINE_MAX - 1});
        // Shows that the walk was not cut off together with the copy. With a buffer of 1500 bytes
        // the w's end at 4500; the unquoted form returns 4501, after the comma, and the quoted one
        // 4504, after the closing quote.
        EXPECT_GT(rest, text.c_str() + 3 * SOURCE_LINE_MAX);
    }
}

// A span describes a field by its start and two sizes: extent counts the bytes before trimming,
// length those left when trailing blanks are gone. For "abc   ,x" the first field has extent 6 and
// length 3. Quotes lie outside both, so "" gives 0 and 0.
TEST(NextFieldSpan, PlacesEachFieldWithItsExtentAndText) {
    struct Case {
        const char* line;
        std::vector<std::pair<std::string, std::string>> fields;  // extent, text
    };
    const Case cases[] = {
        {"abc   ,x", {{"abc   ", "abc"}, {"x", "x"}}},
        {"\"Smith, Jr.  \" ,  y", {{"Smith, Jr.  ", "Smith, Jr."}, {" ", ""}, {"  y", "  y"}}},
        {"\"\",a,", {{"", ""}, {"a", "a"}}},
        {"x,\"open", {{"x", "x"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> found;
        const char* rest = c.line;
        FieldSpan span{};
        char text[SOURCE_LINE_MAX];
        // Both functions start from the same rest in each round and have to agree on where the
        // field ends. That keeps the copying and the non-copying way of splitting in step.
        while (true) {
            const char* by_copy = next_field(text, rest);
            const char* by_span = next_field_span(rest, span);
            EXPECT_EQ(by_copy, by_span) << c.line;
            // The break comes before span is read, because a null return means that no field was
            // placed and span may still describe the one before.
            if (by_span == nullptr) break;
            // This holds for lines without doubled quotes. next_field makes one quote out of a
            // pair, while a span is a plain run of bytes, so a case with a pair would need another
            // comparison.
            EXPECT_EQ(std::string(span.start, span.length), std::string(text)) << c.line;
            found.emplace_back(std::string(span.start, span.extent), std::string(span.start, span.length));
            rest = by_span;
        }
        EXPECT_EQ(found, c.fields) << c.line;
    }
}

// The null that ends a line can be handed back as rest and gives null again, so a loop that asks
// once too often still stops.
TEST(NextField, NullRestIsNoField) {
    std::vector<char> dest(SOURCE_LINE_MAX, '\0');
    EXPECT_EQ(next_field(dest.data(), nullptr), nullptr);
}

struct RecordCase {
    const char* what;
    std::string line;
    bool record;
};

class RecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, FirstByteDecides) {
    const RecordCase& c = GetParam();
    EXPECT_EQ(is_source_record(c.line.c_str()), c.record) << c.what;
}

// The borders are those of a field's first byte: a blank, a quote, a comma and bytes from 0x80 up
// begin a record; control bytes, DEL, a line feed and the terminator do not. The test belongs
// before cleaning. "\tSmith" is refused as read, but cleaned it would be " Smith" and pass as a
// record.
INSTANTIATE_TEST_SUITE_P(
    IsSourceRecord, RecordTest,
    testing::Values(RecordCase{"letter", "Smith,1 Main St\n", true},
                    RecordCase{"blank first", " Smith\n", true},
                    RecordCase{"quote first", "\"Smith\"\n", true},
                    RecordCase{"comma first", ",x\n", true}, RecordCase{"tilde", "~\n", true},
                    RecordCase{"accented first letter", "\xC9mile,x\n", true},
                    RecordCase{"byte 0x80", "\x80", true}, RecordCase{"byte 0xFF", "\xFF", true},
                    RecordCase{"empty line as read", "\n", false},
                    RecordCase{"empty text", "", false}, RecordCase{"tab first", "\tSmith\n", false},
                    RecordCase{"control byte 0x1F", "\x1F" "a", false},
                    RecordCase{"carriage return first", "\rSmith", false},
                    RecordCase{"DEL first", "\x7F" "a", false}));

TEST(IsSourceRecord, NullIsNoRecord) { EXPECT_FALSE(is_source_record(nullptr)); }

struct CleanCase {
    const char* what;
    std::string line;
    std::string cleaned;
};

class CleanTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanTest, Cleans) {
    const CleanCase& c = GetParam();
    std::vector<char> line = line_buffer(c.line);
    clean_source_line(line.data());
    // The string is built up to the first terminator, so this compares the cleaned line and says
    // nothing about bytes behind it; LeavesBytesAfterTheLineFeedAlone looks at those.
    EXPECT_EQ(std::string(line.data()), c.cleaned) << c.what;
}

// One control byte becomes one blank, so the length and the places of the commas do not shift. The
// line feed is the exception: the first one becomes the end, and "a\nb\tc\n" is just "a".
INSTANTIATE_TEST_SUITE_P(
    CleanSourceLine, CleanTest,
    testing::Values(CleanCase{"line feed becomes the end", "a,b\n", "a,b"},
                    CleanCase{"last line without line feed", "a,b", "a,b"},
                    CleanCase{"empty line", "\n", ""},
                    CleanCase{"control bytes become blanks", "a\tb\rc\fd\x01" "e\x1F", "a b c d e "},
                    CleanCase{"DEL becomes a blank, letters above ASCII stay", "\x7F\x80\xC9\xFF" "a",
                              " \x80\xC9\xFF" "a"},
                    CleanCase{"printable bytes stay", " !\"~,", " !\"~,"},
                    CleanCase{"stops at the first line feed", "a\nb\tc\n", "a"}));

// Cleaning comes in three forms: in place up to the terminator, in place with the length known,
// and from stored bytes into another buffer. They must agree on the text, and the two that return
// a length must return that of the cleaned line. For "a terminator inside" 6 bytes go in, and all
// three stop at the zero: "ab", length 2.
TEST(CleanSourceLine, KnowingTheLengthCleansTheSame) {
    struct Case {
        const char* name;
        std::string stored;  // as a read stores it
    };
    const std::string long_line(SOURCE_LINE_MAX - 1, 'L');
    const Case cases[] = {
        {"line feed at the end", "a\tb,c\x01d\x7F\xE9z\n"},
        {"last line without one", "plain,text"},
        {"a terminator inside", std::string("ab\0cd\n", 6)},
        {"empty", ""},
        {"only a line feed", "\n"},
        {"a full buffer", long_line},
    };
    for (const Case& c : cases) {
        std::vector<char> unsized = line_buffer(c.stored);
        std::vector<char> sized = line_buffer(c.stored);
        clean_source_line(unsized.data());
        const size_t length = clean_source_line(sized.data(), c.stored.size());
        EXPECT_EQ(std::string(sized.data()), std::string(unsized.data())) << c.name;
        EXPECT_EQ(length, std::strlen(unsized.data())) << c.name;
        // Cleaned straight from the bytes as read, into another buffer.
        std::vector<char> into(SOURCE_LINE_MAX, '#');
        EXPECT_EQ(clean_source_line_into(into.data(), c.stored), length) << c.name;
        // The buffer was filled with '#', so the equality also shows that the call wrote the
        // terminator itself. In a buffer of zeros a missing one would go unnoticed.
        EXPECT_EQ(std::string(into.data()), std::string(unsized.data())) << c.name;
    }
}

TEST(CleanSourceLine, LeavesBytesAfterTheLineFeedAlone) {
    // Index 2 is the line feed, which becomes the terminator. The tab at 3 would turn into a blank
    // if the cleaning ran on, and so shows that it stopped.
    std::vector<char> line = line_buffer("ab\n\t\x80");
    clean_source_line(line.data());
    EXPECT_EQ(line[2], '\0');
    EXPECT_EQ(line[3], '\t');
    EXPECT_EQ(line[4], '\x80');
}

TEST(CleanSourceLine, StaysInsideTheBuffer) {
    // A full line of 1499 characters: the terminator in the last byte stays.
    std::vector<char> full(SOURCE_LINE_MAX, '\t');
    full[SOURCE_LINE_MAX - 1] = '\0';
    clean_source_line(full.data());
    EXPECT_EQ(std::string(full.data()), std::string(SOURCE_LINE_MAX - 1, ' '));

    // No terminator at all (sized exactly, so the sanitizer sees a step past
    // it): the line gets one in the last byte.
    std::vector<char> unterminated(SOURCE_LINE_MAX, '\x01');
    clean_source_line(unterminated.data());
    EXPECT_EQ(unterminated[SOURCE_LINE_MAX - 1], '\0');
    // 1500 control bytes went in and 1499 blanks come out: the last byte gave way to the
    // terminator.
    EXPECT_EQ(std::string(unterminated.data()), std::string(SOURCE_LINE_MAX - 1, ' '));
}

// Prepares a line the way split_source_record gets it after a read. The vector is returned by
// value, and a test keeps it in a variable because it passes on a bare pointer to the bytes.
std::vector<char> split_line(const std::string& text) {
    std::vector<char> line = line_buffer(text);
    clean_source_line(line.data());
    return line;
}

// fields_line(3, "t") gives "t1,t2,t3,". The comma behind the last field adds no empty one, so the
// count is exact. 300 fields without a prefix take 792 digits and 300 commas, 1092 characters, and
// fit a line; a much longer prefix would make line_buffer cut the text.
std::string fields_line(int count, const char* prefix) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += prefix + std::to_string(i) + ",";
    }
    return text;
}

TEST(SplitSourceRecord, FillsSlotsFromOne) {
    RecordFields fields{};
    const std::vector<char> line = split_line("\"Smith, Jr.\",,12 Oak St  ,\"\"\n");
    // Empty fields count: the four are the quoted name with its comma, the empty one between two
    // commas, the street without its trailing blanks, and the empty quotes.
    EXPECT_EQ(split_source_record(line.data(), fields), 4);
    EXPECT_STREQ(fields.slot[1].data(), "Smith, Jr.");
    EXPECT_STREQ(fields.slot[2].data(), "");
    EXPECT_STREQ(fields.slot[3].data(), "12 Oak St");
    EXPECT_STREQ(fields.slot[4].data(), "");
}

TEST(SplitSourceRecord, SlotKeepsFirst48Characters) {
    RecordFields fields{};
    const std::string sixty(60, 'k');
    const std::vector<char> line = split_line("a," + sixty + ",\"" + sixty + "\",b");
    // The 12 characters that do not fit a slot are dropped and do not spill into the next one, so
    // the count stays 4 and "b" is still field 4. The long field is given unquoted and quoted.
    EXPECT_EQ(split_source_record(line.data(), fields), 4);
    EXPECT_EQ(std::string(fields.slot[2].data()), sixty.substr(0, FIELD_TEXT_MAX));
    EXPECT_EQ(std::string(fields.slot[3].data()), sixty.substr(0, FIELD_TEXT_MAX));
    EXPECT_STREQ(fields.slot[4].data(), "b");
    // 48 exactly fits with its terminator.
    const std::vector<char> exact = split_line(std::string(FIELD_TEXT_MAX, 'e'));
    EXPECT_EQ(split_source_record(exact.data(), fields), 1);
    EXPECT_EQ(std::string(fields.slot[1].data()), std::string(FIELD_TEXT_MAX, 'e'));
}

// One RecordFields is filled again and again as records are read. Slots beyond the new record's
// last field have to be emptied, or a role that points at field 9 would show text of an earlier
// record.
TEST(SplitSourceRecord, ShorterRecordEmptiesStaleSlots) {
    RecordFields fields{};
    const std::vector<char> ten = split_line(fields_line(10, "t"));
    ASSERT_EQ(split_source_record(ten.data(), fields), 10);
    ASSERT_STREQ(fields.slot[10].data(), "t10");
    const std::vector<char> eight = split_line(fields_line(8, "e"));
    EXPECT_EQ(split_source_record(eight.data(), fields), 8);
    EXPECT_STREQ(fields.slot[8].data(), "e8");
    EXPECT_STREQ(fields.slot[9].data(), "");
    EXPECT_STREQ(fields.slot[10].data(), "");

    // After a record of every slot, an unclosed quote leaves only field 1.
    const std::vector<char> full = split_line(fields_line(MAX_SOURCE_FIELDS, ""));
    ASSERT_EQ(split_source_record(full.data(), fields), MAX_SOURCE_FIELDS);
    // Field 2 starts but never closes, so the split ends after field 1. The slots left over from
    // the 300-field record must be cleared in this case as well.
    const std::vector<char> broken = split_line("x,\"never closed");
    EXPECT_EQ(split_source_record(broken.data(), fields), 1);
    EXPECT_STREQ(fields.slot[1].data(), "x");
    for (int i = 2; i <= MAX_SOURCE_FIELDS; ++i) {
        EXPECT_STREQ(fields.slot[static_cast<size_t>(i)].data(), "") << "slot " << i;
    }
}

TEST(SplitSourceRecord, KeepsAtMost300Fields) {
    RecordFields fields{};
    // 305 fields of one character each fit a line.
    std::string text;
    for (int i = 1; i <= 305; ++i) {
        text += static_cast<char>('a' + i % 26);
        text += ',';
    }
    const std::vector<char> line = split_line(text);
    EXPECT_EQ(split_source_record(line.data(), fields), MAX_SOURCE_FIELDS);
    // Field 300 carries the letter 14 places after 'a', an 'o', while field 305 carries a 't'. So
    // the last slot holds its own field and was not overwritten by the five that are dropped.
    EXPECT_EQ(fields.slot[MAX_SOURCE_FIELDS][0], static_cast<char>('a' + MAX_SOURCE_FIELDS % 26));
    EXPECT_EQ(fields.slot[1][0], 'b');

    // One field fewer than the limit: slot 300 still holds the 'o' from above and must come back
    // empty.
    const std::vector<char> exact = split_line(fields_line(MAX_SOURCE_FIELDS - 1, ""));
    EXPECT_EQ(split_source_record(exact.data(), fields), MAX_SOURCE_FIELDS - 1);
    EXPECT_STREQ(fields.slot[MAX_SOURCE_FIELDS - 1].data(), "299");
    EXPECT_STREQ(fields.slot[MAX_SOURCE_FIELDS].data(), "");
}

TEST(SplitSourceRecord, EmptyLineHasNoFields) {
    RecordFields fields{};
    const std::vector<char> some = split_line("a,b");
    ASSERT_EQ(split_source_record(some.data(), fields), 2);
    // The line feed is cleaned away and an empty line remains. Zero fields still means that the
    // slots of "a,b" are wiped.
    const std::vector<char> empty = split_line("\n");
    EXPECT_EQ(split_source_record(empty.data(), fields), 0);
    EXPECT_STREQ(fields.slot[1].data(), "");
    EXPECT_STREQ(fields.slot[2].data(), "");
}

// ------------------------------------------------- reading SOURCE lines

// C: mapped to a fresh temporary folder holding one file, c:\x.txt.
class SourceFile : public testing::Test {
protected:
    void SetUp() override {
        // The random number in the name keeps test processes that run at the same time out of one
        // another's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("tarveno-source-line-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        set_drive_folder('C', folder.c_str(), false);
        set_working_directory(folder.c_str());
    }
    void TearDown() override {
        // The file is closed before the drive table is cleared and the folder removed, so nothing
        // is still open in the folder when it goes.
        close_text_file(file);
        clear_drive_table();
        // With an error_code remove_all reports a failure there and does not throw, so a folder
        // that cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void open_with(const std::string& bytes) {
        // Binary mode writes "\r\n" and "\n" exactly as given, which the line-end cases rely on.
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before it is opened for reading.
        std::ofstream(folder / "x.txt", std::ios::binary) << bytes;
        file = open_text_file("c:\\x.txt", FileMode::read);
        ASSERT_NE(file, nullptr) << "the platform could not open c:\\x.txt";
    }

    std::filesystem::path folder;
    TextFile* file = nullptr;
};

struct Read {
    SourceRead result;
    // The buffer's text after the read, with its line feed if one was read. For a line too long it
    // is the first 1499 characters.
    std::string line;
};

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<Read> reads;  // end follows the last one
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class SourceReads : public SourceFile, public testing::WithParamInterface<ReadCase> {};

TEST_P(SourceReads, ReadsPhysicalLines) {
    const ReadCase& c = GetParam();
    open_with(c.bytes);
    std::vector<char> line(SOURCE_LINE_MAX, '\0');
    size_t n = 0;
    for (const Read& expected : c.reads) {
        ++n;
        EXPECT_EQ(read_source_line(file, line.data()), expected.result) << c.what << ", read " << n;
        EXPECT_EQ(std::string(line.data()), expected.line) << c.what << ", read " << n;
    }
    EXPECT_EQ(read_source_line(file, line.data()), SourceRead::end) << c.what;
    // Asked again at the end of the file, the reader must repeat its answer and not fail or return
    // the last line once more.
    EXPECT_EQ(read_source_line(file, line.data()), SourceRead::end) << c.what << ", again";

    // Read as views of the file's buffer: the same lines and results, up to
    // a line too long, whose rest the views leave unread (a pass ends there).
    ASSERT_TRUE(rewind_text_file(file));
    n = 0;
    std::string_view view;
    for (const Read& expected : c.reads) {
        ++n;
        EXPECT_EQ(read_source_line_view(file, view), expected.result) << c.what << ", view " << n;
        // The view is compared before the next read, because it points into the file's own buffer.
        EXPECT_EQ(std::string(view), expected.line) << c.what << ", view " << n;
        if (expected.result == SourceRead::too_long) return;
    }
    EXPECT_EQ(read_source_line_view(file, view), SourceRead::end) << c.what;
    EXPECT_TRUE(view.empty()) << c.what;
}

// The three lengths lie around the limit of the 1500-byte buffer. 1498 characters, a line feed and
// the terminator fill it exactly; 1499 leave no room for the line feed; 5000 need more than one
// buffer.
const std::string A1498(1498, 'a');
const std::string B1499(1499, 'b');
const std::string C5000(5000, 'c');

// A carriage return before the line feed is dropped and not counted, so 1498 characters with CR LF
// still fit. A last line of 1499 without a line feed is too long too, although its text fits the
// buffer: the limit is the same wherever the line stands. After a line too long the next read
// begins at the next physical line.
INSTANTIATE_TEST_SUITE_P(
    ReadSourceLine, SourceReads,
    testing::Values(
        ReadCase{"ordinary lines", "a,b\nc,d\n", {{SourceRead::line, "a,b\n"}, {SourceRead::line, "c,d\n"}}},
        ReadCase{"empty file", "", {}},
        ReadCase{"empty line stays a line", "a\n\nb\n",
                 {{SourceRead::line, "a\n"}, {SourceRead::line, "\n"}, {SourceRead::line, "b\n"}}},
        ReadCase{"1498 characters fit", A1498 + "\nnext\n",
                 {{SourceRead::line, A1498 + "\n"}, {SourceRead::line, "next\n"}}},
        ReadCase{"1499 characters are too long", B1499 + "\nnext\n",
                 {{SourceRead::too_long, B1499}, {SourceRead::line, "next\n"}}},
        ReadCase{"5000 characters are too long", C5000 + "\nnext\nlast\n",
                 {{SourceRead::too_long, C5000.substr(0, 1499)},
                  {SourceRead::line, "next\n"},
                  {SourceRead::line, "last\n"}}},
        ReadCase{"two long lines in a row", C5000 + "\n" + B1499 + "\nend\n",
                 {{SourceRead::too_long, C5000.substr(0, 1499)},
                  {SourceRead::too_long, B1499},
                  {SourceRead::line, "end\n"}}},
        ReadCase{"last line without line feed", "x\nlast", {{SourceRead::line, "x\n"}, {SourceRead::line, "last"}}},
        ReadCase{"last line of 1498 without line feed", "x\n" + A1498,
                 {{SourceRead::line, "x\n"}, {SourceRead::line, A1498}}},
        ReadCase{"last line of 1499 without line feed", "x\n" + B1499,
                 {{SourceRead::line, "x\n"}, {SourceRead::too_long, B1499}}},
        ReadCase{"last line of 5000 without line feed", C5000, {{SourceRead::too_long, C5000.substr(0, 1499)}}},
        ReadCase{"CR LF line ends", "a,b\r\n" + A1498 + "\r\nc\r\n",
                 {{SourceRead::line, "a,b\n"}, {SourceRead::line, A1498 + "\n"}, {SourceRead::line, "c\n"}}},
        ReadCase{"CR LF after 1499 characters", B1499 + "\r\nnext\r\n",
                 {{SourceRead::too_long, B1499}, {SourceRead::line, "next\n"}}},
        ReadCase{"CR LF after 5000 characters", C5000 + "\r\nnext\r\n",
                 {{SourceRead::too_long, C5000.substr(0, 1499)}, {SourceRead::line, "next\n"}}},
        ReadCase{"byte-order mark is not part of the first line", "\xEF\xBB\xBFname,x\r\nb\r\n",
                 {{SourceRead::line, "name,x\n"}, {SourceRead::line, "b\n"}}}));

TEST_F(SourceFile, RecordNumbersStayInStepAfterALongLine) {
    // The fourth physical line is too long; the lines after it are still
    // records 5, 6 and 7, as Receive Data pairs them with the NCOA records.
    std::string bytes;
    for (int i = 1; i <= 7; ++i) {
        bytes += (i == 4 ? C5000 : "r" + std::to_string(i)) + "\r\n";
    }
    open_with(bytes);
    std::vector<char> line(SOURCE_LINE_MAX, '\0');
    std::vector<std::string> seen;
    SourceRead result;
    while ((result = read_source_line(file, line.data())) != SourceRead::end) {
        seen.push_back(result == SourceRead::too_long ? "too long" : std::string(line.data()));
    }
    // If the long line came back in pieces of 1499 characters, its 5000 would take four reads, and
    // "r5" would turn up as record 8.
    EXPECT_EQ(seen, (std::vector<std::string>{"r1\n", "r2\n", "r3\n", "too long", "r5\n", "r6\n", "r7\n"}));
}

TEST_F(SourceFile, ByteOrderMarkIsDroppedAgainAfterARewind) {
    open_with("\xEF\xBB\xBF\"Smith\",x\r\nJones,y\r\n");
    std::vector<char> line(SOURCE_LINE_MAX, '\0');
    for (int pass = 1; pass <= 2; ++pass) {
        ASSERT_EQ(read_source_line(file, line.data()), SourceRead::line) << "pass " << pass;
        ASSERT_TRUE(is_source_record(line.data()));
        clean_source_line(line.data());
        RecordFields fields{};
        EXPECT_EQ(split_source_record(line.data(), fields), 2) << "pass " << pass;
        // This is the check that notices a mark left in place. The mark's first byte, 0xEF, passes
        // as the start of a record, but the quote would no longer come first, and the field would
        // be read as unquoted with its quotes kept.
        EXPECT_STREQ(fields.slot[1].data(), "Smith") << "pass " << pass;
        ASSERT_TRUE(rewind_text_file(file));
    }
}

TEST_F(SourceFile, AccentedFirstLetterIsARecordAndKeptForSplitting) {
    open_with("\xC9mile,Paris\n\tafter the end\n");
    std::vector<char> line(SOURCE_LINE_MAX, '\0');
    ASSERT_EQ(read_source_line(file, line.data()), SourceRead::line);
    EXPECT_TRUE(is_source_record(line.data()));
    clean_source_line(line.data());
    // fields_of cleans the line a second time, which changes nothing: no control byte and no line
    // feed is left.
    EXPECT_EQ(fields_of(line.data()), (std::vector<std::string>{"\xC9mile", "Paris"}));
    ASSERT_EQ(read_source_line(file, line.data()), SourceRead::line);
    EXPECT_FALSE(is_source_record(line.data()));
}

}  // namespace

namespace {

// The splitting rule as it stood before "" was read as one quote: the
// first quote after the opening one always closes the field.
std::vector<std::string> fields_by_first_quote(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    // Stopping at the end of the line, without a look at the last comma, is what keeps "a,b," from
    // yielding an empty third field.
    while (at < line.size()) {
        std::string text;
        size_t after = 0;
        if (line[at] == '"') {
            const size_t closing = line.find('"', at + 1);
            if (closing == std::string::npos) break;
            text = line.substr(at + 1, closing - at - 1);
            // One comma right behind the closing quote is skipped. In "a"b,c the quote closes at 2
            // and b follows, so the next field starts at 3.
            after = closing + 1 < line.size() && line[closing + 1] == ',' ? closing + 2 : closing + 1;
        } else {
            const size_t comma = line.find(',', at);
            text = line.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            after = comma == std::string::npos ? line.size() : comma + 1;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        fields.push_back(text);
        at = after;
    }
    return fields;
}

TEST(NextField, ALineWithoutTwoQuotesInARowSplitsAsItAlwaysDid) {
    // The fixed seed produces the same 20000 lines in each run, so a failure can be repeated.
    std::mt19937 random(19);
    // Five characters, two of them with a meaning for the splitter, make quotes and commas
    // frequent even in lines of at most 15 characters.
    const char letters[] = {'a', 'b', ' ', ',', '"'};
    int compared = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        const size_t length = random() % 16;
        for (size_t i = 0; i < length; ++i) line += letters[random() % sizeof letters];
        // The two rules differ on purpose where quotes stand side by side. For "a""b",c this
        // splitter gives a, b and c, while next_field gives a"b and c.
        if (line.find("\"\"") != std::string::npos) continue;
        ++compared;
        ASSERT_EQ(fields_of(line), fields_by_first_quote(line)) << "[" << line << "]";
    }
    // Without this the test could pass while the filter above threw nearly everything away.
    EXPECT_GT(compared, 10000);
}

TEST(FieldAsciiForm, IsWhatGoesToTheService) {
    struct Case {
        const char* what;
        std::string line;  // one field
        size_t room;
        std::string form;
    };
    // One letter may become two, as ß becomes ss, so the form can be longer than the count of
    // letters suggests. In the last case the room of 5 takes "Stra" and the first s, and the
    // second is cut.
    const Case cases[] = {
        {"a UTF-8 letter without decomposition", "Stra\xC3\x9F" "e", ASCII_FORM_ROOM, "Strasse"},
        {"Windows-1252 letters", "Jos\xE9 Pe\xF1" "a", ASCII_FORM_ROOM, "Jose Pena"},
        {"a typographic apostrophe", "O\xE2\x80\x99" "Brien", ASCII_FORM_ROOM, "O'Brien"},
        {"a doubled quote is one", "\"O\"\"Rourke\"", ASCII_FORM_ROOM, "O\"Rourke"},
        {"a no-break space at the end goes like a blank", "Ann\xC2\xA0", ASCII_FORM_ROOM, "Ann"},
        {"cut to the room left, inside an ss", "Stra\xC3\x9F" "e", 5, "Stras"},
    };
    for (const Case& c : cases) {
        std::vector<char> line = line_buffer(c.line);
        clean_source_line(line.data());
        FieldSpan span{};
        ASSERT_NE(next_field_span(line.data(), span), nullptr) << c.what;
        // The encoding is found from the cleaned line as a whole and then handed to the field's
        // conversion, so the field is not judged by itself.
        const LineEncoding encoding = line_encoding(line.data(), std::strlen(line.data()));
        std::vector<char> room(ASCII_FORM_ROOM);
        // The buffer is larger than the limit in the last case; what counts is c.room. The form is
        // a view, so it is compared while room and line are still alive.
        const std::string_view form = field_ascii_form(span, encoding, room.data(), c.room);
        EXPECT_EQ(std::string(form), c.form) << c.what;
    }
    // A plain ASCII field is its own text, where it lies.
    const char plain[] = "Smith  ,x";
    FieldSpan span{};
    ASSERT_NE(next_field_span(plain, span), nullptr);
    char room[8];
    const std::string_view form = field_ascii_form(span, LineEncoding::ascii, room, sizeof room);
    // Compares the addresses: for plain ASCII the view points at the field inside the line,
    // without its trailing blanks, and is valid as long as the line is.
    EXPECT_EQ(form.data(), plain);
    EXPECT_EQ(form, "Smith");
}

TEST(SplitSourceRecord, ShowsLettersAsTheScreenHasThem) {
    RecordFields fields{};
    // é and ñ are code page 437's 0x82 and 0xA4; Ł is not there: its ASCII form.
    EXPECT_EQ(split_source_record("Jos\xC3\xA9,Pe\xC3\xB1" "a,\xC5\x81\xC3\xB3" "d\xC5\xBA", fields), 3);
    EXPECT_STREQ(fields.slot[1].data(), "Jos\x82");
    EXPECT_STREQ(fields.slot[2].data(), "Pe\xA4" "a");
    // Three letters, two outcomes: ó is in the code page as 0xA2 and keeps its accent, while Ł and
    // ź are not and become L and z.
    EXPECT_STREQ(fields.slot[3].data(), "L\xA2" "dz");
    // The same é as above, but as the single byte 0xE9. A lone 0xE9 before a comma is not UTF-8,
    // so the line is read as Windows-1252 and shows the same 0x82.
    EXPECT_EQ(split_source_record("Jos\xE9,\"O\"\"Hara\"", fields), 2);
    EXPECT_STREQ(fields.slot[1].data(), "Jos\x82");
    EXPECT_STREQ(fields.slot[2].data(), "O\"Hara");
}

}  // namespace
