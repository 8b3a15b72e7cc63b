/*
 * Checks how a SOURCE line and its NCOA record become one line of the forwarded list, and when no
 * line is given. Most tests go through build, which cleans the line, finds its encoding, loads the
 * record, takes the bad-address verdict and hands these to build_forward_record. A job's field map
 * says which field plays which role; the record's deliverability code then decides whether the
 * address is standardized, replaced or kept. The last two groups test the bad-address verdict and
 * the LAST name comparison directly, by tables of cases.
 */
#include "receive/forward_record.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "job/job_record.h"
#include "receive/reading_pass.h"
#include "receive/receive_fixtures.h"
#include "text/source_line.h"

namespace {

using receive_fixtures::at;
using receive_fixtures::FullJob;
using receive_fixtures::ncoa_line;
using receive_fixtures::Placed;

// ------------------------------------------------------------- the build

struct Built {
    // After a mismatch the line is empty and compared holds the two names that differed, so a test
    // can look at either outcome through the same struct.
    ForwardBuild result;
    std::string line;
    LastNameTexts compared;
};

// The SOURCE line as read (raw bytes, line feed optional) and its record.
Built build(const std::string& source, const std::string& ncoa, const ReceiveJob& receive, const JobRecord& layout,
            int16_t case_choice) {
    // The SourceLine handed to the build points into this array, so the array has to outlive both
    // builds below. It starts out zeroed.
    std::array<char, SOURCE_LINE_MAX> cleaned{};
    const size_t length = clean_source_line_into(cleaned.data(), source);
    // The encoding is taken from the cleaned bytes, the same ones the build reads, because
    // changing the case of accented letters depends on it.
    const LineEncoding encoding = line_encoding(cleaned.data(), length);
    NcoaOutputRecord record{};
    load_ncoa_output_record(record, ncoa);
    Built built{ForwardBuild::line, "", {}};
    // As the reading builds it: in place, the cleaned line's length known.
    ForwardLine line;
    // The bad-address verdict is worked out by the caller and passed in, so it must come from the
    // same record that is passed beside it.
    built.result = build_forward_record(SourceLine{cleaned.data(), length, encoding}, record, is_bad_address(record),
                                        receive, layout, case_choice, line, built.compared);
    built.line = line.text();
    // A line whose length is not known (up to its terminator) builds the same.
    ForwardLine again;
    // The second build gets its own line and its own name texts, so nothing left over from the
    // first can make the two agree. As this sits in the helper, each test that calls it checks
    // both ways of giving the length.
    LastNameTexts compared{};
    EXPECT_EQ(build_forward_record(SourceLine{cleaned.data(), SIZE_MAX, encoding}, record, is_bad_address(record),
                                   receive, layout, case_choice, again, compared),
              built.result);
    EXPECT_EQ(std::string(again.text()), built.line);
    EXPECT_STREQ(compared.source.data(), built.compared.source.data());
    return built;
}

// 25 fields, with those from 13 on named by their own number: an "o17" in an expected line means
// field 17 was left alone. The odd case of "jOHN" shows that mixed case does not touch names,
// while upper case gives "JOHN".
const std::string SOURCE =
    "Mr,jOHN,Q,Smith,Jr,Acme Co,12 oak st,apt 4,dover,nh,03820,1001,o13,o14,o15,o16,o17,o18,o19,o20,o21,o22,o23,o24,"
    "o25\n";

// The record's answers: the echo of the LAST name, a standardized address,
// a new address, the move roles and a Nixie flag.
std::vector<Placed> answers(const std::string& code, const std::string& zip_flag, const std::string& indicators) {
    // The indicators are two characters laid down from the apartment column, so the second falls
    // on the RRHC column: "1 " sets the first, " 1" the second, "11" both.
    return {at(NCOA_INPUT_ECHO, "Smith"),
            at(NCOA_STD_ZIP, "03820"),
            at(NCOA_STD_ZIP4, "1234"),
            at(NCOA_STD_DELIVERY_POINT, "56"),
            at(NCOA_STD_CHECK_DIGIT, "7"),
            at(NCOA_STD_STATE, "NH"),
            at(NCOA_STD_CITY, "DOVER"),
            at(NCOA_STD_DELIVERY_ADDRESS, "12 OAK ST"),
            at(NCOA_STD_SECONDARY_ADDRESS, "APT 4"),
            at(NCOA_STD_CARRIER_ROUTE, "C001"),
            at(NCOA_ZIP_CODE_FLAG, zip_flag),
            at(NCOA_APARTMENT_INDICATOR, indicators),
            at(NCOA_MOVE_TYPE, "F"),
            at(NCOA_DELIVERABILITY_CODE, code),
            at(NCOA_MOVE_EFFECTIVE_DATE, "9101"),
            at(NCOA_NEW_DELIVERY_ADDRESS, "1234 FORWARDING ST"),
            at(NCOA_NEW_CITY, "FORWARD CITY"),
            at(NCOA_NEW_STATE, "HI"),
            at(NCOA_NEW_ZIP, "98765"),
            at(NCOA_NEW_ZIP4, "4321"),
            at(NCOA_NEW_DELIVERY_POINT, "89"),
            at(NCOA_NEW_CHECK_DIGIT, "3"),
            at(NCOA_NEW_CARRIER_ROUTE, "R002"),
            at(NCOA_NIXIE_FLAG, "A")};
}

// The expected text has no line feed; the test adds it. The name becomes part of the test's name,
// where GoogleTest accepts letters, digits and underscores.
struct Case {
    const char* name;
    std::vector<Placed> record;
    int16_t case_choice;
    int16_t zip5;
    std::string expected;
};

// The extra pieces go to the end, so where two cover the same columns the tests count on the later
// one being laid over the earlier. Four blanks for the new ZIP+4 thus wipe the "4321" from
// answers.
std::vector<Placed> with(std::vector<Placed> record, std::vector<Placed> more) {
    record.insert(record.end(), more.begin(), more.end());
    return record;
}

// From here on the plain name ForwardLine means this fixture, as it hides the header's type of the
// same name inside this namespace. The build helper stands above it and so still gets the header's
// type; moved below, it would not.
class ForwardLine : public ::testing::TestWithParam<Case> {};

TEST_P(ForwardLine, IsBuiltByTheRecordsCode) {
    const Case& c = GetParam();
    FullJob full;
    // The job is made anew for each case, so the ZIP choice set here does not reach the others.
    full.receive.zip5_only = c.zip5;
    const Built built = build(SOURCE, ncoa_line(c.record), full.receive, *full.layout, c.case_choice);
    ASSERT_EQ(built.result, ForwardBuild::line);
    EXPECT_EQ(built.line, c.expected + "\n");
}

// The quotes in the expected lines follow from the values. ZIP 03820 with 1234 is joined to
// 03820-1234, and the hyphen makes it quoted text; with five digits only it goes out bare as
// 03820. Likewise the date 9101 and an indicator of 1 are bare, while "R002" and an emptied field
// are quoted.
INSTANTIATE_TEST_SUITE_P(
    ForwardRecord, ForwardLine,
    ::testing::Values(
        // Not moved, coded: the standardized address and its codes; the move
        // roles keep their SOURCE text; Nixie flag A, footnotes untouched.
        Case{"blank_coded_mixed", answers(" ", "A", "  "), CASE_MIXED, 0,
             R"("Mr","jOHN","Q","Smith","Jr","Acme Co","12 Oak St","Apt 4","Dover","NH","03820-1234",1001,1234,56,7,)"
             R"("C001","o17","A","","","o21","o22","o23","A","o25")"},
        Case{"blank_coded_upper", answers(" ", "A", "  "), CASE_UPPER, 0,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","12 OAK ST","APT 4","DOVER","NH","03820-1234",1001,1234,56,7,)"
             R"("C001","o17","A","","","o21","o22","o23","A","o25")"},
        Case{"blank_coded_zip5_only", answers(" ", "A", "  "), CASE_UPPER, 1,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","12 OAK ST","APT 4","DOVER","NH",03820,1001,1234,56,7,)"
             R"("C001","o17","A","","","o21","o22","o23","A","o25")"},
        // Not coded: bad; the old address stays (in mixed case), the ZIP is
        // emptied, the bad-address mark is set.
        Case{"blank_uncoded", answers(" ", " ", "  "), CASE_MIXED, 0,
             R"("Mr","jOHN","Q","Smith","Jr","Acme Co","12 Oak St","Apt 4","Dover","nh","",1001,"o13","o14","o15",)"
             R"("o16","X","o18","o19","o20","o21","o22","o23","A","o25")"},
        Case{"apartment_indicator", answers(" ", "A", "1 "), CASE_UPPER, 0,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","12 OAK ST","APT 4","DOVER","NH","03820-1234",1001,1234,56,7,)"
             R"("C001","X","A",1,"","o21","o22","o23","A","o25")"},
        Case{"rrhc_indicator", answers(" ", "A", " 1"), CASE_UPPER, 0,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","12 OAK ST","APT 4","DOVER","NH","03820-1234",1001,1234,56,7,)"
             R"("C001","X","A","",1,"o21","o22","o23","A","o25")"},
        // Moved: the new address; every code role emptied before the move
        // roles and the Nixie flag are filled.
        Case{"moved", answers("M", " ", "11"), CASE_UPPER, 0,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","1234 FORWARDING ST","","FORWARD CITY","HI","98765-4321",1001,)"
             R"(4321,89,3,"R002","","","","","F","M",9101,"A","")"},
        Case{"moved_mixed", answers("M", "A", "  "), CASE_MIXED, 0,
             R"("Mr","jOHN","Q","Smith","Jr","Acme Co","1234 Forwarding St","","Forward City","HI","98765-4321",1001,)"
             R"(4321,89,3,"R002","","","","","F","M",9101,"A","")"},
        Case{"moved_without_new_zip4", with(answers("M", "A", "  "), {at(NCOA_NEW_ZIP4, "    ")}), CASE_UPPER, 0,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","1234 FORWARDING ST","","FORWARD CITY","HI",98765,1001,)"
             R"("",89,3,"R002","","","","","F","M",9101,"A","")"},
        Case{"moved_zip5_only", answers("M", "A", "  "), CASE_UPPER, 1,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","1234 FORWARDING ST","","FORWARD CITY","HI",98765,1001,)"
             R"(4321,89,3,"R002","","","","","F","M",9101,"A","")"},
        // Any other code: bad; the old address (its state as the SOURCE has
        // it, also in capitals), the move roles, the mark.
        Case{"code_k", answers("K", "A", "  "), CASE_UPPER, 0,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","12 OAK ST","APT 4","DOVER","nh",03820,1001,"o13","o14","o15",)"
             R"("o16","X","o18","o19","o20","F","K",9101,"A","o25")"},
        Case{"code_digit", answers("9", " ", "  "), CASE_MIXED, 0,
             R"("Mr","jOHN","Q","Smith","Jr","Acme Co","12 Oak St","Apt 4","Dover","nh",03820,1001,"o13","o14","o15",)"
             R"("o16","X","o18","o19","o20","F",9,9101,"A","o25")"},
        // Nixie footnotes when column 445 is "B": the flag squeezed, the
        // footnotes with their leading blank.
        Case{"nixie_footnotes", with(answers(" ", "A", "  "), {at(NCOA_NIXIE_FOOTNOTES, " B   F       N     T")}),
             CASE_UPPER, 0,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","12 OAK ST","APT 4","DOVER","NH","03820-1234",1001,1234,56,7,)"
             R"("C001","o17","A","","","o21","o22","o23","B"," B   F       N     T")"},
        Case{"moved_nixie_flag_only", with(answers("M", "A", "  "), {at(NCOA_NIXIE_FLAG, "A  ")}), CASE_UPPER, 0,
             R"("MR","JOHN","Q","SMITH","JR","ACME CO","1234 FORWARDING ST","","FORWARD CITY","HI","98765-4321",1001,)"
             R"(4321,89,3,"R002","","","","","F","M",9101,"A","")"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Part of the job in the fields of a short list.
struct SmallJob {
    // The map is indexed by role and holds the field number, counted from 1, with 0 for a role
    // that has no field. Roles not listed stay at 0. Tests that want the LAST name checked set its
    // position and length in the layout themselves.
    ReceiveJob receive{};
    std::unique_ptr<JobRecord> layout = std::make_unique<JobRecord>();
    SmallJob(int16_t fields, std::initializer_list<std::pair<int32_t, int16_t>> roles) {
        layout->source_field_count = fields;
        for (const auto& [role, field] : roles) receive.field_map[static_cast<size_t>(role)] = field;
    }
};

// With role and field numbers the same, the trace is short. The echo "Mr John Smith" has the LAST
// name in columns 9 to 13, which is position 9, length 5, and matches field 4. Code M then puts
// the new address in fields 7 to 11, and as the record has no new secondary address field 8 stays
// empty. The ID 17 passes through bare.
TEST(ForwardRecord, TheWorkedExample) {
    SmallJob small(12, {});
    for (int16_t role = 1; role <= 12; ++role) small.receive.field_map[static_cast<size_t>(role)] = role;
    small.layout->position[ROLE_LAST] = 9;
    small.layout->length[ROLE_LAST] = 5;
    const std::string record = ncoa_line({at(NCOA_INPUT_ECHO, "Mr John Smith"),
                                          at(NCOA_DELIVERABILITY_CODE, "M"),
                                          at(NCOA_NEW_DELIVERY_ADDRESS, "1234 FORWARDING ST"),
                                          at(NCOA_NEW_CITY, "FORWARD CITY"),
                                          at(NCOA_NEW_STATE, "HI"),
                                          at(NCOA_NEW_ZIP, "98765"),
                                          at(NCOA_NEW_ZIP4, "4321")});
    const Built built = build("Mr,John,,Smith,,,9 Old Rd,,Oldtown,NH,03820,17\n", record, small.receive, *small.layout,
                              CASE_UPPER);
    ASSERT_EQ(built.result, ForwardBuild::line);
    EXPECT_EQ(built.line,
              R"("MR","JOHN","","SMITH","","","1234 FORWARDING ST","","FORWARD CITY","HI","98765-4321",17)" "\n");
}

// Text of digits and points goes out bare, even where it is no number, as 1.2.3 or a lone point.
// It is copied as text, so 007 keeps its zeros. A hyphen or an empty value brings the quotes,
// which is why -5 is quoted.
TEST(ForwardRecord, QuotesAllButNumericText) {
    SmallJob small(8, {});
    const Built built = build("98765,98765-4321,007,12.50,1.2.3,.,,-5\n", ncoa_line({}), small.receive, *small.layout,
                              CASE_UPPER);
    EXPECT_EQ(built.line, R"(98765,"98765-4321",007,12.50,1.2.3,.,"","-5")" "\n");
}

TEST(ForwardRecord, ControlBytesAndATerminatorInTheLineAsRead) {
    // A tab and 0x7F read as blanks in both copies; a terminator ends the
    // line; an accented letter stays in the value.
    SmallJob small(3, {});
    // The length of 25 is given because the string holds a zero byte; without it the constructor
    // would stop after the z and the terminator would never be tested. In the result the blank
    // from 0x7F is trimmed at the end of "a b", while the one from 0x01 stays in front of the z.
    const std::string read("a\tb\x7F,caf\xE9 ,\x01z\0after,more\n", 25);
    EXPECT_EQ(build(read, ncoa_line({}), small.receive, *small.layout, CASE_UPPER).line,
              "\"a b\",\"caf\xE9\",\" z\"\n");
}

TEST(ForwardRecord, FieldsWithoutARoleAndTheRecordIdKeepTheirText) {
    // The Record ID's field also named by Nixie Flag: the code role decides.
    SmallJob small(4, {{ROLE_RECORD_ID, 2}, {ROLE_LAST, 0}, {ROLE_NIXIE_FLAG, 3}});
    small.receive.field_map[ROLE_RECORD_ID] = 2;
    // Upper case is asked for, yet "lower Case" and "Id-7" keep their letters: the case choice
    // does not reach a field without a role or the Record ID. Leading blanks stay and trailing
    // ones go.
    const Built built = build("  lower Case ,Id-7,\"  old\",x\n", ncoa_line({at(NCOA_NIXIE_FLAG, "C")}), small.receive,
                              *small.layout, CASE_UPPER);
    // Moving the flag's role from field 3 to field 2 shows both sides of the rule: "C" now
    // replaces "Id-7", and field 3, left without a role, gets its own "  old" back.
    small.receive.field_map[ROLE_NIXIE_FLAG] = 2;
    const Built shared = build("  lower Case ,Id-7,\"  old\",x\n", ncoa_line({at(NCOA_NIXIE_FLAG, "C")}),
                               small.receive, *small.layout, CASE_UPPER);
    EXPECT_EQ(built.line, R"("  lower Case","Id-7","C","x")" "\n");
    EXPECT_EQ(shared.line, R"("  lower Case","C","  old","x")" "\n");
}

// One role fills a field and the other is passed over, not added. Field 1 therefore gets "Dover"
// and not the flag N, and field 2 gets "NH" and not 03820. The ZIP code flag is set so that the
// standardized address is used at all.
TEST(ForwardRecord, TheLowerRoleDecidesAFieldNamedTwice) {
    // City (9) and Nixie Flag (24) in field 1, State (10) and ZIP (11) in field 2.
    SmallJob small(2, {{ROLE_NIXIE_FLAG, 1}, {ROLE_CITY, 1}, {ROLE_ZIP, 2}, {ROLE_STATE, 2}});
    const std::string record =
        ncoa_line({at(NCOA_STD_CITY, "DOVER"), at(NCOA_STD_STATE, "NH"), at(NCOA_STD_ZIP, "03820"),
                   at(NCOA_ZIP_CODE_FLAG, "A"), at(NCOA_NIXIE_FLAG, "N")});
    EXPECT_EQ(build("x,y\n", record, small.receive, *small.layout, CASE_MIXED).line, R"("Dover","NH")" "\n");
}

TEST(ForwardRecord, FieldsPastTheCountAreCarriedAndMissingOnesAreEmpty) {
    SmallJob small(4, {{ROLE_ZIP, 3}, {ROLE_BAD_ADDRESS_FLAG, 4}});
    // A blank record has no code and no ZIP flag, so the address counts as bad: the ZIP in field 3
    // is emptied and field 4 gets the mark X. This makes the effect of the two roles visible in
    // each line below, whatever the SOURCE held there.
    const std::string uncoded = ncoa_line({});
    // Five fields more than the first record had, split and quoted as always.
    EXPECT_EQ(build("a,b,c,d,7,\"e, f\",g  \n", uncoded, small.receive, *small.layout, CASE_UPPER).line,
              R"("a","b","","X",7,"e, f","g")" "\n");
    // Two fields fewer: the missing ones are empty, and their roles still apply.
    EXPECT_EQ(build("a,b\n", uncoded, small.receive, *small.layout, CASE_UPPER).line, R"("a","b","","X")" "\n");
    // Even an empty line gives the four fields counted for the job, so the output keeps its
    // columns and still carries the mark.
    EXPECT_EQ(build("", uncoded, small.receive, *small.layout, CASE_UPPER).line, R"("","","","X")" "\n");
}

// With a count of 0 each field lies past the count, so the roles for LAST and City have no effect:
// "smith" and "dover" stay in small letters although upper case is asked for. The quoting still
// applies, and 12 stays bare.
TEST(ForwardRecord, NoFieldsCountedCarriesTheLineAsSplit) {
    SmallJob small(0, {{ROLE_LAST, 1}, {ROLE_CITY, 2}});
    EXPECT_EQ(build("smith,dover,12\n", ncoa_line({}), small.receive, *small.layout, CASE_UPPER).line,
              R"("smith","dover",12)" "\n");
}

TEST(ForwardRecord, AccentedLettersSurviveAndChangeCaseInTheLinesOwnBytes) {
    // Last (checked on its ASCII form), Delivery kept by code K, City, an
    // unmapped field; mixed case leaves names as they are.
    SmallJob small(4, {{ROLE_LAST, 1}, {ROLE_DELIVERY, 2}, {ROLE_CITY, 3}});
    small.layout->position[ROLE_LAST] = 1;
    // The width counts characters of the ASCII form, not bytes of the line. In the UTF-8 case the
    // first six characters of the name give "Jose P", though they take seven bytes in the line; a
    // cut by bytes would lose the P and fail the check.
    small.layout->length[ROLE_LAST] = 6;
    struct Case {
        const char* what;
        std::string source;
        const char* echo;
        int16_t case_choice;
        std::string line;
    };
    // Some literals are split in two, as "\x9F" "E 5", because a hex escape takes in as many hex
    // digits as follow: written in one piece, the E would become part of the escape. Keep the
    // split where the next letter is A to F.
    const Case cases[] = {
        {"Windows-1252, upper and lower case", "Zo\xEB,\"RUE B\xC9R\xC9NICE\",\xC9VRY,Caf\xE9\tnoir\x7F\n", "Zoe",
         CASE_MIXED, "\"Zo\xEB\",\"Rue B\xE9r\xE9nice\",\"\xC9vry\",\"Caf\xE9 noir\"\n"},
        {"Windows-1252, all upper case", "zo\xEB,rue b\xE9r\xE9nice,\xE9vry\n", "zoe", CASE_UPPER,
         "\"ZO\xCB\",\"RUE B\xC9R\xC9NICE\",\"\xC9VRY\",\"\"\n"},
        {"UTF-8, upper and lower case", "Jos\xC3\xA9,\"STRA\xC3\x9F" "E 5\",M\xC3\x9CNCHEN\n", "Jose", CASE_MIXED,
         "\"Jos\xC3\xA9\",\"Stra\xC3\x9F" "e 5\",\"M\xC3\xBCnchen\",\"\"\n"},
        {"UTF-8, all upper case: the sharp s stays", "Jos\xC3\xA9 Pe\xC3\xB1" "a,stra\xC3\x9F" "e,\xC3\xA9vry\n",
         "Jose P", CASE_UPPER, "\"JOS\xC3\x89 PE\xC3\x91" "A\",\"STRA\xC3\x9F" "E\",\"\xC3\x89VRY\",\"\"\n"},
        // Sent before the letters had ASCII forms: each byte a blank.
        {"an older job's echo", "Zo\xEB,x\n", "Zo", CASE_MIXED, "\"Zo\xEB\",\"X\",\"\",\"\"\n"},
    };
    for (const Case& c : cases) {
        // Code K keeps the address of the SOURCE, so the accented letters under test come from the
        // line itself and not from the record.
        const std::string record = ncoa_line({at(NCOA_INPUT_ECHO, c.echo), at(NCOA_DELIVERABILITY_CODE, "K")});
        const Built built = build(c.source, record, small.receive, *small.layout, c.case_choice);
        ASSERT_EQ(built.result, ForwardBuild::line) << c.what;
        EXPECT_EQ(built.line, c.line) << c.what;
    }
}

TEST(ForwardRecord, AQuoteInsideAValueIsDoubledBetweenItsQuotes) {
    SmallJob small(4, {{ROLE_LAST, 1}, {ROLE_CITY, 3}});
    small.layout->position[ROLE_LAST] = 1;
    small.layout->length[ROLE_LAST] = 9;
    struct Case {
        std::string source;
        const char* echo;
        std::string line;
    };
    // The quotes are undone on reading and put back on writing: the field "O""Rourke" is compared
    // as the eight characters O"Rourke, then written with its quote doubled again. A field of four
    // quotes is a value of one quote and comes out as four.
    const Case cases[] = {
        {"\"O\"\"Rourke\",\"12\"\" Ruler\",keene,5\n", "O\"Rourke", "\"O\"\"Rourke\",\"12\"\" Ruler\",\"Keene\",5\n"},
        // An unquoted value with a quote in it reads back the same now.
        {"Smith,12\" Ruler,\"\"\"\",x\n", "Smith", "\"Smith\",\"12\"\" Ruler\",\"\"\"\",\"x\"\n"},
    };
    for (const Case& c : cases) {
        const std::string record = ncoa_line({at(NCOA_INPUT_ECHO, c.echo), at(NCOA_DELIVERABILITY_CODE, "K")});
        const Built built = build(c.source, record, small.receive, *small.layout, CASE_MIXED);
        ASSERT_EQ(built.result, ForwardBuild::line) << c.source;
        EXPECT_EQ(built.line, c.line) << c.source;
    }
}

// The comparison minds upper and lower case, so an echo of "SMITH" does not match "Smith", even
// though the address in the record is good. Both texts are handed back as compared, which lets a
// caller show what differed.
TEST(ForwardRecord, LastNameMismatchGivesNoLine) {
    FullJob full;
    const Built built = build(SOURCE, ncoa_line(with(answers(" ", "A", "  "), {at(NCOA_INPUT_ECHO, "SMITH")})),
                              full.receive, *full.layout, CASE_MIXED);
    EXPECT_EQ(built.result, ForwardBuild::last_name_mismatch);
    EXPECT_EQ(built.line, "");
    EXPECT_STREQ(built.compared.source.data(), "Smith");
    EXPECT_STREQ(built.compared.ncoa.data(), "SMITH");
}

TEST(ForwardRecord, LastNameSharingTheFirstFieldIsCheckedAsFirstWasSent) {
    // First and Last or Both in one field: Send Data sent the First cut.
    SmallJob small(2, {{ROLE_FIRST, 1}, {ROLE_LAST, 1}, {ROLE_CITY, 2}});
    small.layout->position[ROLE_LAST] = 1;
    // Twelve columns would take in "John & Mary", which does not match the echo "John". The check
    // passes because the name is cut at the ampersand first. The cut is for the comparison: the
    // line built still has the full "John & Mary Smith".
    small.layout->length[ROLE_LAST] = 12;
    const std::string sent = ncoa_line({at(NCOA_INPUT_ECHO, "John")});
    const Built built = build("John & Mary Smith,x\n", sent, small.receive, *small.layout, CASE_MIXED);
    ASSERT_EQ(built.result, ForwardBuild::line);
    EXPECT_EQ(built.line, R"("John & Mary Smith","X")" "\n");
    const Built wrong = build("Jon & Mary Smith,x\n", sent, small.receive, *small.layout, CASE_MIXED);
    EXPECT_EQ(wrong.result, ForwardBuild::last_name_mismatch);
    EXPECT_STREQ(wrong.compared.source.data(), "Jon");
}

// ------------------------------------------------------- is_bad_address

struct Verdict {
    const char* name;
    std::vector<Placed> record;
    bool bad;
};

class BadAddress : public ::testing::TestWithParam<Verdict> {};

TEST_P(BadAddress, FollowsTheCodeAndTheFlags) {
    NcoaOutputRecord record{};
    load_ncoa_output_record(record, ncoa_line(GetParam().record));
    EXPECT_EQ(is_bad_address(record), GetParam().bad);
}

// Code M is good before any flag is looked at, and any other code that is not blank is bad, a
// small m included. With a blank code the address is good if the ZIP code flag is set and neither
// indicator is exactly 1; the "22" covers both indicator columns with another value.
INSTANTIATE_TEST_SUITE_P(
    ForwardRecord, BadAddress,
    ::testing::Values(Verdict{"moved_whatever_its_flags",
                              {at(NCOA_DELIVERABILITY_CODE, "M"), at(NCOA_APARTMENT_INDICATOR, "11")},
                              false},
                      Verdict{"moved_uncoded", {at(NCOA_DELIVERABILITY_CODE, "M")}, false},
                      Verdict{"code_k", {at(NCOA_DELIVERABILITY_CODE, "K"), at(NCOA_ZIP_CODE_FLAG, "2")}, true},
                      Verdict{"lower_m", {at(NCOA_DELIVERABILITY_CODE, "m"), at(NCOA_ZIP_CODE_FLAG, "2")}, true},
                      Verdict{"blank_coded", {at(NCOA_ZIP_CODE_FLAG, "2")}, false},
                      Verdict{"blank_uncoded", {}, true},
                      Verdict{"blank_apartment",
                              {at(NCOA_ZIP_CODE_FLAG, "2"), at(NCOA_APARTMENT_INDICATOR, "1")},
                              true},
                      Verdict{"blank_rrhc", {at(NCOA_ZIP_CODE_FLAG, "2"), at(NCOA_RRHC_INDICATOR, "1")}, true},
                      Verdict{"indicators_not_1",
                              {at(NCOA_ZIP_CODE_FLAG, "2"), at(NCOA_APARTMENT_INDICATOR, "22")},
                              false},
                      // A tab reads as a blank.
                      Verdict{"tab_code", {at(NCOA_ZIP_CODE_FLAG, "2"), at(NCOA_DELIVERABILITY_CODE, "\t")}, false}),
    [](const ::testing::TestParamInfo<Verdict>& info) { return std::string(info.param.name); });

// ----------------------------------------------------------- LAST name

struct Check {
    // The position is a column of the echo counted from 1, and the width is how many columns to
    // compare from there. holds_first says that the field also holds the FIRST name, which turns
    // on the cut at the ampersand.
    const char* name;
    std::string value;
    bool holds_first;
    std::string echo;  // from column 1
    int32_t position;
    int32_t width;
    bool matches;
    std::string source_shown;
    std::string ncoa_shown;
};

class LastName : public ::testing::TestWithParam<Check> {};

TEST_P(LastName, ComparesWhatWasSent) {
    const Check& c = GetParam();
    NcoaOutputRecord record{};
    load_ncoa_output_record(record, ncoa_line({Placed{1, c.echo}}));
    LastNameTexts compared{};
    // The texts handed back are checked along with the answer, since a match alone would not tell
    // a real comparison from one that was skipped: a skipped check also returns true, but leaves
    // both texts empty.
    EXPECT_EQ(last_name_matches(c.value.data(), c.value.size(), c.holds_first, record, c.position, c.width, compared),
              c.matches);
    EXPECT_EQ(std::string(compared.source.data()), c.source_shown);
    EXPECT_EQ(std::string(compared.ncoa.data()), c.ncoa_shown);
}

const std::string LONG_NAME = "Featherstonehaugh-Cholmondeley-Marjoribanks-Auchinleck";  // 54 characters

// Both sides are cut to the same columns and lose their trailing blanks before they are compared.
// At position 190 the echo's 200 columns leave 11, so 11 characters of the name are compared,
// "Featherston", although the width is 48. In the first case the x stands in column 11, just
// outside a width of 10. Position 0 or 201 lies outside the echo, so there is nothing to compare
// and the name passes.
INSTANTIATE_TEST_SUITE_P(
    ForwardRecord, LastName,
    ::testing::Values(
        Check{"same_with_blanks", "Smith", false, "Smith     x", 1, 10, true, "Smith", "Smith"},
        Check{"case_differs", "Smith", false, "SMITH", 1, 10, false, "Smith", "SMITH"},
        Check{"at_its_position", "Lee", false, "Ann  Lee  ", 6, 5, true, "Lee", "Lee"},
        Check{"wrong_name", "Lee", false, "Ann  Leo  ", 6, 5, false, "Lee", "Leo"},
        Check{"first_cut_at_ampersand", "John & Mary", true, "John      ", 1, 10, true, "John", "John"},
        Check{"not_cut_without_first", "John & Mary", false, "John      ", 1, 10, false, "John & Mar", "John"},
        // A slot keeps 48 characters, and Send Data sent those.
        Check{"long_name_cut_to_a_slot", LONG_NAME, false, LONG_NAME.substr(0, 48), 1, 48, true,
              LONG_NAME.substr(0, 48), LONG_NAME.substr(0, 48)},
        // Only the echo's 200 columns are there to compare.
        Check{"runs_past_the_echo", LONG_NAME, false, std::string(189, '.') + LONG_NAME.substr(0, 11), 190, 48, true,
              LONG_NAME.substr(0, 11), LONG_NAME.substr(0, 11)},
        Check{"differs_in_the_echo", LONG_NAME, false, std::string(189, '.') + "Feath3rston", 190, 48, false,
              LONG_NAME.substr(0, 11), "Feath3rston"},
        Check{"past_the_echo_no_check", "Smith", false, std::string(200, '.'), 201, 10, true, "", ""},
        Check{"no_position_no_check", "Smith", false, "Jones", 0, 10, true, "", ""},
        Check{"no_width_empty_on_both_sides", "Smith", false, "Jones", 1, 0, true, "", ""},
        Check{"empty_against_blanks", "", false, "          Smith", 1, 10, true, "", ""}),
    [](const ::testing::TestParamInfo<Check>& info) { return std::string(info.param.name); });

}  // namespace
