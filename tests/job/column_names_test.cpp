// The roles a line of field names gives the columns of a list.
#include "job/column_names.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Takes a name the way a heading is handled: folded first, then looked up. The lookup expects the
// folded form, so a test that skipped the fold would not test what a list's heading goes through.
int32_t role_of(const std::string& name, LineEncoding encoding = LineEncoding::ascii) {
    return role_of_column_name(fold_column_name(name, encoding));
}

// Each name is judged alone here, with no values beside it, and 0 means no role. That is why Title
// gives 0 in this table, while a whole line with courtesy titles under it makes the same heading
// the Prefix. A leading word such as Billing is passed over for City but not for Name.
TEST(ColumnNames, TheNamesListsUseForEachRole) {
    struct Case {
        const char* name;
        int32_t role;
    };
    const Case cases[] = {
        {"Prefix", ROLE_PREFIX}, {"Salutation", ROLE_PREFIX}, {"Honorific", ROLE_PREFIX},
        {"First", ROLE_FIRST}, {"First Name", ROLE_FIRST}, {"FName", ROLE_FIRST}, {"Given Name", ROLE_FIRST},
        {"Middle", ROLE_MIDDLE}, {"MI", ROLE_MIDDLE}, {"Middle Name", ROLE_MIDDLE},
        {"Last", ROLE_LAST}, {"Last Name", ROLE_LAST}, {"LName", ROLE_LAST}, {"Surname", ROLE_LAST},
        {"Family Name", ROLE_LAST}, {"Name", ROLE_LAST}, {"Full Name", ROLE_LAST},
        {"Suffix", ROLE_SUFFIX},
        {"Company", ROLE_COMPANY}, {"Company Name", ROLE_COMPANY}, {"Business", ROLE_COMPANY},
        {"Organization", ROLE_COMPANY}, {"Firm", ROLE_COMPANY},
        {"Address", ROLE_DELIVERY}, {"Address 1", ROLE_DELIVERY}, {"Addr1", ROLE_DELIVERY}, {"Street", ROLE_DELIVERY},
        {"Street Address", ROLE_DELIVERY}, {"Delivery Address", ROLE_DELIVERY}, {"Mailing Address", ROLE_DELIVERY},
        {"Address 2", ROLE_SECONDARY}, {"Addr2", ROLE_SECONDARY}, {"Apt", ROLE_SECONDARY}, {"Suite", ROLE_SECONDARY},
        {"Unit", ROLE_SECONDARY}, {"Address Line 2", ROLE_SECONDARY}, {"Apt/Suite", ROLE_SECONDARY},
        {"City", ROLE_CITY}, {"Town", ROLE_CITY},
        {"State", ROLE_STATE}, {"ST", ROLE_STATE}, {"Province", ROLE_STATE}, {"State/Region", ROLE_STATE},
        {"ZIP", ROLE_ZIP}, {"Zip Code", ROLE_ZIP}, {"ZIP5", ROLE_ZIP}, {"Postal Code", ROLE_ZIP},
        {"Postcode", ROLE_ZIP}, {"Zip/Postal Code", ROLE_ZIP},
        {"ZIP4", ROLE_ZIP4}, {"Plus4", ROLE_ZIP4}, {"ZIP+4", ROLE_ZIP4},
        {"ID", ROLE_RECORD_ID}, {"Customer ID", ROLE_RECORD_ID}, {"Record ID", ROLE_RECORD_ID}, {"Key", ROLE_RECORD_ID},
        // The service's codes by the labels Choose Fields gives them.
        {"Delivery Point", ROLE_DELIVERY_POINT}, {"Check Digit", ROLE_CHECK_DIGIT},
        {"Carrier Route", ROLE_CARRIER_ROUTE}, {"Bad Address Flag", ROLE_BAD_ADDRESS_FLAG},
        {"ZIP Code Flag", ROLE_ZIP_CODE_FLAG}, {"Apartment Indicator", ROLE_APARTMENT_INDICATOR},
        {"RR/HC Indicator", ROLE_RRHC_INDICATOR}, {"Move Type", ROLE_MOVE_TYPE},
        {"Deliverability Code", ROLE_DELIVERABILITY_CODE}, {"Move Effective Date", ROLE_MOVE_EFFECTIVE_DATE},
        {"Nixie Flag", ROLE_NIXIE_FLAG}, {"Nixie Footnotes", ROLE_NIXIE_FOOTNOTES},
        // Which address an export means, before the column's own name.
        {"Billing City", ROLE_CITY}, {"Shipping Zip", ROLE_ZIP}, {"Home Address 2", ROLE_SECONDARY},
        {"MailingStreet", ROLE_DELIVERY}, {"Primary State", ROLE_STATE},
        // Not the names of an address: no role.
        {"Title", 0}, {"E-mail", 0}, {"Phone", 0}, {"Home Phone", 0}, {"Billing Name", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(role_of(c.name), c.role) << c.name;
}

TEST(ColumnNames, CaseBlanksAndPunctuationMakeNoDifference) {
    // All eight spellings have to fold to one text: case, underscores, hyphens, dots, slashes,
    // number signs and blanks are dropped, also at the ends and when doubled.
    for (const char* name : {"first_name", "FIRST NAME", "First-Name", "first.name", "FirstName", " First  Name ",
                             "First#Name", "first/name"}) {
        EXPECT_EQ(role_of(name), ROLE_FIRST) << name;
    }
    // Letters above ASCII in their ASCII form.
    EXPECT_EQ(role_of("Pr\xC3\xA9" "fix", LineEncoding::utf8), ROLE_PREFIX);
    EXPECT_EQ(role_of("Z\xCDP", LineEncoding::cp1252), ROLE_ZIP);
}

// The line also covers a quoted name and a CR LF at its end. Name in column 10 loses the role Last
// to Last Name in column 2, and Billing City in column 11 loses to City in column 6, while
// Deliverability Code still gets its own column, 12.
TEST(ColumnNames, ALineOfNamesGivesEachRoleItsLeftmostColumn) {
    const auto roles =
        roles_of_names_line("\"First Name\",Last Name,Company,Address 1,Address 2,City,State,Zip,Customer ID,"
                            "Name,Billing City,Deliverability Code\r\n");
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {ROLE_FIRST, 1}, {ROLE_LAST, 2},  {ROLE_COMPANY, 3}, {ROLE_DELIVERY, 4},  {ROLE_SECONDARY, 5},
        {ROLE_CITY, 6},  {ROLE_STATE, 7}, {ROLE_ZIP, 8},     {ROLE_RECORD_ID, 9}, {ROLE_DELIVERABILITY_CODE, 12},
    };
    // Indexed by role number and holding the column, counted from 1. Slot 0 and the roles not
    // listed stay 0, so comparing whole arrays also catches a role given where none was expected.
    std::array<int32_t, ROLE_COUNT + 1> want{};
    for (const auto& [role, field] : expected) want[static_cast<size_t>(role)] = field;
    EXPECT_EQ(roles, want);
    EXPECT_EQ(roles_of_names_line("Phone,Email,Notes\n"), (std::array<int32_t, ROLE_COUNT + 1>{}));
}

// The README's table of names says what the program does.
// The roles of a line of names over a few records, as Send Data judges
// them on the first records of a list.
std::array<int32_t, ROLE_COUNT + 1> roles_over(const std::string& names, const std::vector<std::string>& records) {
    // Starts empty and is carried through all the records, so each call adds to the tallies of the
    // calls before it. The names can only be judged after the last record, since the choice
    // between columns rests on the totals.
    std::vector<ColumnValues> values;
    for (const std::string& record : records) count_column_values(values, record.data(), record.size());
    return roles_of_names_line(names, values);
}

// When several columns could hold a role, the leftmost no longer wins by itself: the values
// counted under the headings decide. Address columns are chosen as a set, so that a street from
// one address is never joined with a city from another.
TEST(ColumnNames, WhereColumnsCompeteTheirValuesDecide) {
    using Roles = std::vector<std::pair<int32_t, int32_t>>;  // a role and its field, the rest none
    struct Case {
        const char* what;
        std::string names;
        std::vector<std::string> records;
        Roles roles;
    };
    // In the first Business and Home case, Business has an address in 1 record of 3 and Home in
    // all 3, so fields 8 to 11 win although Business stands first. In the next, Business has 2 and
    // Home 1, and fields 3 to 6 win. The numbered sets go the same way: 1 address against 2 gives
    // fields 6 to 9.
    const Case cases[] = {
        {"State in words and its code: the code",
         "First Name,Last Name,Address1,City,Province,Province Code,Zip",
         {"Ann,Lee,1 Elm,Salem,Massachusetts,MA,01970", "Bo,Kim,2 Oak,Dover,New Hampshire,NH,03820"},
         {{ROLE_FIRST, 1}, {ROLE_LAST, 2}, {ROLE_DELIVERY, 3}, {ROLE_CITY, 4}, {ROLE_STATE, 6}, {ROLE_ZIP, 7}}},
        {"the code first, the words after: still the code",
         "Name,Street,City,State Code,State,Zip",
         {"Ann,1 Elm,Salem,MA,Massachusetts,01970"},
         {{ROLE_LAST, 1}, {ROLE_DELIVERY, 2}, {ROLE_CITY, 3}, {ROLE_STATE, 4}, {ROLE_ZIP, 6}}},
        {"Business before Home: the set with more addresses, all of it",
         "Title,First Name,Last Name,Business Street,Business City,Business State,Business Postal Code,"
         "Home Street,Home City,Home State,Home Postal Code",
         {"Mr.,Ann,Lee,,,,,1 Elm,Salem,MA,01970", "Mrs.,Bo,Kim,9 Mill,Dover,NH,03820,2 Oak,Lynn,MA,01901",
          "Dr,Cy,Ng,,,,,3 Ash,Keene,NH,03431"},
         {{ROLE_PREFIX, 1}, {ROLE_FIRST, 2}, {ROLE_LAST, 3}, {ROLE_DELIVERY, 8}, {ROLE_CITY, 9}, {ROLE_STATE, 10},
          {ROLE_ZIP, 11}}},
        {"the business set when it has more",
         "First Name,Last Name,Business Street,Business City,Business State,Business Postal Code,"
         "Home Street,Home City,Home State,Home Postal Code",
         {"Ann,Lee,9 Mill,Dover,NH,03820,,,,", "Bo,Kim,8 Mill,Dover,NH,03820,2 Oak,Lynn,MA,01901"},
         {{ROLE_FIRST, 1}, {ROLE_LAST, 2}, {ROLE_DELIVERY, 3}, {ROLE_CITY, 4}, {ROLE_STATE, 5}, {ROLE_ZIP, 6}}},
        {"numbered sets: never a mix, a set's number never Secondary",
         "Name,Address 1 - Street,Address 1 - City,Address 1 - Region,Address 1 - Postal Code,"
         "Address 2 - Street,Address 2 - City,Address 2 - Region,Address 2 - Postal Code",
         {"Ann,,,,,1 Elm,Salem,MA,01970", "Bo,,,,,2 Oak,Lynn,MA,01901", "Cy,3 Ash,Keene,NH,03431,,,,"},
         {{ROLE_LAST, 1}, {ROLE_DELIVERY, 6}, {ROLE_CITY, 7}, {ROLE_STATE, 8}, {ROLE_ZIP, 9}}},
        {"Title of job titles: no role",
         "Title,First Name,Last Name,Street,City,State,Zip",
         {"Sales Manager,Ann,Lee,1 Elm,Salem,MA,01970", "CEO,Bo,Kim,2 Oak,Lynn,MA,01901"},
         {{ROLE_FIRST, 2}, {ROLE_LAST, 3}, {ROLE_DELIVERY, 4}, {ROLE_CITY, 5}, {ROLE_STATE, 6}, {ROLE_ZIP, 7}}},
        {"Title of courtesy titles, empty ones aside: the Prefix",
         "Title,First Name,Last Name,Street,City,State,Zip",
         {"Ms,Ann,Lee,1 Elm,Salem,MA,01970", ",Bo,Kim,2 Oak,Lynn,MA,01901", "Mr. & Mrs.,Cy,Ng,3 Ash,Keene,NH,03431"},
         {{ROLE_PREFIX, 1}, {ROLE_FIRST, 2}, {ROLE_LAST, 3}, {ROLE_DELIVERY, 4}, {ROLE_CITY, 5}, {ROLE_STATE, 6},
          {ROLE_ZIP, 7}}},
        {"a whole name and the last name: the last name",
         "Name,First Name,Last Name,Street,City,State,Zip",
         {"Mara Quill,Mara,Quill,1 Elm,Salem,MA,01970"},
         {{ROLE_FIRST, 2}, {ROLE_LAST, 3}, {ROLE_DELIVERY, 4}, {ROLE_CITY, 5}, {ROLE_STATE, 6}, {ROLE_ZIP, 7}}},
        {"a whole name alone: Last or Both",
         "Full Name,Street,City,State,Zip",
         {"Mara Quill,1 Elm,Salem,MA,01970"},
         {{ROLE_LAST, 1}, {ROLE_DELIVERY, 2}, {ROLE_CITY, 3}, {ROLE_STATE, 4}, {ROLE_ZIP, 5}}},
        {"a bare Business is the Company, Contact ID the Record ID",
         "Contact ID,Business,Street,City,State,Zip",
         {"17,Acme,1 Elm,Salem,MA,01970"},
         {{ROLE_RECORD_ID, 1}, {ROLE_COMPANY, 2}, {ROLE_DELIVERY, 3}, {ROLE_CITY, 4}, {ROLE_STATE, 5}, {ROLE_ZIP, 6}}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, or the roles of the case before would still be expected in this
        // one.
        std::array<int32_t, ROLE_COUNT + 1> want{};
        for (const auto& [role, field] : c.roles) want[static_cast<size_t>(role)] = field;
        EXPECT_EQ(roles_over(c.names, c.records), want) << c.what;
    }
}

// The whole text must be made of titles: two joined by an ampersand or by "and" pass, but Mr Smith
// fails on its second word. Case and a closing dot do not matter. Empty text is not a title,
// although empty values do not stop a Title column from becoming the Prefix.
TEST(ColumnNames, CourtesyTitles) {
    for (const char* title : {"Mr", "Mr.", "MRS", "Ms.", "Miss", "Mx", "Dr.", "Prof", "Rev.", "Mr. & Mrs.", "Dr and Mrs"}) {
        EXPECT_TRUE(is_courtesy_title(title)) << title;
    }
    for (const char* title : {"", "CEO", "Sales Manager", "Mr Smith", "M.D.", "Director"}) {
        EXPECT_FALSE(is_courtesy_title(title)) << title;
    }
}

// Keeps the README and the name lookup in step. A name listed there under a role must give that
// role in the program, so changing either one alone can fail this test. Names the program knows
// but the README leaves out are not noticed.
TEST(ColumnNames, TheReadmeListsTheNamesTheProgramKnows) {
    std::ifstream readme(std::filesystem::path(TARVENO_SOURCE_DIR) / "README.md");
    ASSERT_TRUE(readme.good());
    std::string line;
    bool in_table = false;
    int rows = 0;
    while (std::getline(readme, line)) {
        // The table is indented under its list item.
        line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
        // A search with rfind from position 0 can match only at the start of the line, so this
        // asks whether the line begins with the table's heading.
        if (line.rfind("| Role | Column names |", 0) == 0) {
            in_table = true;
            continue;
        }
        // Skips what comes before the table and the rule below its heading; neither is a row of
        // names.
        if (!in_table || line.rfind("|---", 0) == 0) continue;
        // The first line that is not a table row ends the reading, so a later table in the README
        // is not taken for part of this one.
        if (line.empty() || line[0] != '|') break;
        // | Role label | Name, Name, ... |
        const size_t second = line.find('|', 1);
        // Cuts the label out from between its blanks. In "| City | ..." the second bar is at 7,
        // and 7 - 3 = 4 characters from position 2 give City.
        const std::string label = line.substr(2, second - 3);
        int32_t role = 0;
        for (int32_t r = 1; r <= ROLE_COUNT; ++r) {
            if (label == ROLE_TABLE[static_cast<size_t>(r)].name) role = r;
        }
        // A label that matches no role name exactly leaves 0 here. The test stops then, since the
        // names of the row would have nothing to be compared with.
        ASSERT_NE(role, 0) << label;
        // Takes the text between the second bar and the last one, which closes the row, and splits
        // it at the commas. A column name with a comma in it could therefore not be listed in the
        // table.
        std::stringstream names(line.substr(second + 1, line.rfind('|') - second - 1));
        std::string name;
        while (std::getline(names, name, ',')) {
            while (!name.empty() && name.front() == ' ') name.erase(0, 1);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            // Takes off the code quotes around a name: a quoted ZIP+4 is 7 characters long, and
            // the 5 from position 1 are the name.
            if (name.size() >= 2 && name.front() == '`') name = name.substr(1, name.size() - 2);
            EXPECT_EQ(role_of(name), role) << name << " in the row of " << label;
        }
        ++rows;
    }
    // Also guards the reading itself: if the heading is reworded and the table not found, the loop
    // above checks nothing, and only this count of 0 fails.
    EXPECT_EQ(rows, ROLE_COUNT);
}

}  // namespace
