/*
 * Checks the table of roles, the rule for which roles a job needs, and the layout of the NCOA
 * INPUT record. Everything is indexed by role number from 1, with slot 0 unused, and a job ties
 * each role to a SOURCE field number, where 0 means none. The layout tests set field numbers and
 * widths first and then call lay_out_record, which works out positions, lengths and the record
 * length from them. expect_laid_out then checks the result by its own running sum.
 */
#include "job/job_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/headless.h"

namespace {

// Every test starts from a job as the program starts one: all zero.
class Job : public testing::Test {
protected:
    Headless platform;
    // The braces zero the record, and the test framework makes a new fixture for each test, so no
    // field number is left over from an earlier one.
    JobRecord job{};
};

// Code here and elsewhere in these tests takes a role's row as ROLE_TABLE[role] without a search,
// which holds only while each row stands at its own number. The table has one row more than there
// are roles, for number 0.
TEST(RoleTable, RowsAreIndexedByRoleNumber) {
    for (size_t i = 0; i < ROLE_TABLE.size(); ++i) {
        EXPECT_EQ(ROLE_TABLE[i].number, static_cast<int32_t>(i));
    }
    EXPECT_EQ(ROLE_TABLE.size(), size_t{ROLE_COUNT + 1});
    EXPECT_EQ(ROLE_NIXIE_FOOTNOTES, ROLE_COUNT);
    // The roles of the input record come first and end with the Record ID. Loops up to
    // INPUT_ROLE_COUNT depend on this: a role of the input record numbered after it would get no
    // place.
    EXPECT_EQ(ROLE_RECORD_ID, INPUT_ROLE_COUNT);
}

TEST(RoleTable, KeywordsTellEveryRoleApart) {
    // The field-map file names a field's role by its keyword alone, and the
    // ZIP+4 form must not be mistaken for another role's keyword.
    std::set<std::string> keywords{"99999-4444"};
    // The set starts with the ZIP+4 form in it, so a role with that keyword fails just as a
    // repeated one does: insert reports false for a text already there.
    for (int32_t role = 1; role <= ROLE_COUNT; ++role) {
        const RoleEntry& entry = ROLE_TABLE[static_cast<size_t>(role)];
        // Stops the test on a null pointer, because the strlen calls below may not be given one.
        ASSERT_NE(entry.keyword, nullptr);
        ASSERT_NE(entry.name, nullptr);
        EXPECT_GT(std::strlen(entry.keyword), 0u) << role;
        EXPECT_GT(std::strlen(entry.name), 0u) << role;
        EXPECT_TRUE(keywords.insert(entry.keyword).second) << "keyword of role " << role;
        // Quoted in the field map without blanks.
        EXPECT_EQ(std::strpbrk(entry.keyword, " \",\\"), nullptr) << role;
    }
    EXPECT_STREQ(ROLE_TABLE[ROLE_ZIP].keyword, "99999");
    EXPECT_STREQ(ROLE_TABLE[ROLE_STATE].keyword, "ST");
    EXPECT_STREQ(ROLE_TABLE[ROLE_LAST].name, "Last or Both");
    EXPECT_STREQ(ROLE_TABLE[ROLE_ZIP4].name, "ZIP+4 (4 Digits)");
}

TEST(RoleTable, RequiredColumnMatchesTheRule) {
    for (int32_t role = 1; role <= ROLE_COUNT; ++role) {
        const RoleRequired required = ROLE_TABLE[static_cast<size_t>(role)].required;
        const bool name = role == ROLE_LAST || role == ROLE_COMPANY;
        const bool address =
            role == ROLE_DELIVERY || role == ROLE_CITY || role == ROLE_STATE || role == ROLE_ZIP;
        // Last or Both and Company share one mark, as either is enough; the four address roles are
        // each needed by themselves, and the rest may be left out.
        EXPECT_EQ(required, name      ? RoleRequired::last_or_company
                            : address ? RoleRequired::yes
                                      : RoleRequired::no)
            << role;
    }
}

struct RequiredCase {
    const char* what;
    std::vector<int32_t> roles;
    bool usable;
};

// Takes the parameter interface alone, since Job is already a test class; TestWithParam would
// bring in a second testing::Test base.
class RequiredRoles : public Job, public testing::WithParamInterface<RequiredCase> {};

TEST_P(RequiredRoles, DecidesWhetherTheJobIsUsable) {
    const RequiredCase& c = GetParam();
    int32_t field = 1;
    for (int32_t role : c.roles) {
        // Any number above 0 counts as used, so the fields are simply numbered in the order of the
        // case.
        job.field_number[static_cast<size_t>(role)] = field++;
    }
    EXPECT_EQ(required_roles_present(job), c.usable) << c.what;
}

// Runs over all roles, the return codes included, so that a case with one needed role left out
// shows that no number of other roles makes up for it.
std::vector<int32_t> all_roles_but(std::initializer_list<int32_t> missing) {
    std::vector<int32_t> roles;
    for (int32_t role = 1; role <= ROLE_COUNT; ++role) {
        if (std::find(missing.begin(), missing.end(), role) == missing.end()) {
            roles.push_back(role);
        }
    }
    return roles;
}

INSTANTIATE_TEST_SUITE_P(
    Job, RequiredRoles,
    testing::Values(
        RequiredCase{"Company instead of Last or Both",
                     {ROLE_COMPANY, ROLE_DELIVERY, ROLE_CITY, ROLE_STATE, ROLE_ZIP}, true},
        RequiredCase{"Last or Both", {ROLE_LAST, ROLE_DELIVERY, ROLE_CITY, ROLE_STATE, ROLE_ZIP}, true},
        RequiredCase{"First but neither Last or Both nor Company",
                     {ROLE_FIRST, ROLE_DELIVERY, ROLE_CITY, ROLE_STATE, ROLE_ZIP}, false},
        RequiredCase{"no Delivery Addr, whatever else is set", all_roles_but({ROLE_DELIVERY}), false},
        RequiredCase{"no City", all_roles_but({ROLE_CITY}), false},
        RequiredCase{"no State", all_roles_but({ROLE_STATE}), false},
        RequiredCase{"no ZIP", all_roles_but({ROLE_ZIP}), false},
        RequiredCase{"neither Last or Both nor Company", all_roles_but({ROLE_LAST, ROLE_COMPANY}), false},
        RequiredCase{"every role", all_roles_but({}), true},
        RequiredCase{"no role", {}, false},
        RequiredCase{"return codes only", {ROLE_ZIP4, ROLE_CARRIER_ROUTE, ROLE_NIXIE_FOOTNOTES}, false}));

TEST_F(Job, MissingRolesAreNamedInTheScreensOrder) {
    struct Case {
        std::vector<int32_t> roles;
        std::string missing;
    };
    // Last and Company are named as one entry, and only when both are missing. The roles given in
    // the third case leave Delivery Addr and State, listed in role order with a comma between
    // them.
    const Case cases[] = {
        {{}, "Last or Company, Delivery Addr, City, State, ZIP"},
        {{ROLE_COMPANY, ROLE_DELIVERY, ROLE_CITY, ROLE_STATE, ROLE_ZIP}, ""},
        {{ROLE_LAST, ROLE_CITY, ROLE_ZIP}, "Delivery Addr, State"},
        {all_roles_but({ROLE_LAST, ROLE_COMPANY}), "Last or Company"},
        {all_roles_but({ROLE_ZIP}), "ZIP"},
    };
    for (const Case& c : cases) {
        // Clears the job between cases, since all of them run in one test and a role from the case
        // before would hide a missing one.
        job = JobRecord{};
        int32_t field = 1;
        for (const int32_t role : c.roles) job.field_number[static_cast<size_t>(role)] = field++;
        EXPECT_EQ(missing_roles(job), c.missing);
        // Ties the two functions together: a job is usable exactly when the list of missing roles
        // is empty.
        EXPECT_EQ(required_roles_present(job), c.missing.empty()) << c.missing;
    }
}

TEST_F(Job, FieldNumberZeroIsUnused) {
    for (int32_t role : {ROLE_LAST, ROLE_DELIVERY, ROLE_CITY, ROLE_STATE, ROLE_ZIP}) {
        job.field_number[static_cast<size_t>(role)] = role;
    }
    ASSERT_TRUE(required_roles_present(job));
    job.field_number[ROLE_CITY] = 0;
    EXPECT_FALSE(required_roles_present(job));
}

// Roles used and the widths of their fields, as the analysis leaves them.
struct LayoutRole {
    int32_t role;
    int32_t field;
    int16_t width;
};

// Widths belong to the field and not to the role, so two roles on one field share a width, and the
// later entry sets it. A field number past the table is stored for the role, but its width is
// dropped to keep the write inside the array.
void assign(JobRecord& record, const std::vector<LayoutRole>& roles) {
    for (const LayoutRole& r : roles) {
        record.field_number[static_cast<size_t>(r.role)] = r.field;
        if (r.field > 0 && r.field <= MAX_SOURCE_FIELDS) {
            record.field_width[static_cast<size_t>(r.field)] = r.width;
        }
    }
}

// Checks the four invariants of the record layout on any job.
void expect_laid_out(const JobRecord& record) {
    int32_t next = 1;
    int32_t sum = 0;
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        const int32_t field = record.field_number[role];
        if (field > 0) {
            EXPECT_EQ(record.position[role], next) << "role " << role;
            // A field number past the table has no width to read, so the expected length is 0,
            // while the role still gets a position.
            const int32_t width = field <= MAX_SOURCE_FIELDS ? record.field_width[static_cast<size_t>(field)] : 0;
            EXPECT_EQ(record.length[role], width) << "role " << role;
            next += record.length[role];
        } else {
            EXPECT_EQ(record.position[role], 0) << "role " << role;
            EXPECT_EQ(record.length[role], 0) << "role " << role;
        }
        sum += record.length[role];
    }
    EXPECT_EQ(record.record_length, sum);
}

// Where a role stands in the record and how much of it it takes.
struct Placed {
    int32_t role;
    int32_t position;
    int32_t length;
};

struct LayoutCase {
    const char* name;
    std::vector<LayoutRole> roles;
    std::vector<Placed> placed;  // every role of the NCOA INPUT record the case gives a field
    int32_t record_length;
};

// The test framework finds this by its name and prints the case by it in a failure, in place of
// the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class JobLayout : public Job, public testing::WithParamInterface<LayoutCase> {};

TEST_P(JobLayout, PlacesEveryRoleAfterTheOneBefore) {
    const LayoutCase& c = GetParam();
    assign(job, c.roles);
    lay_out_record(job);
    // Collects the roles the case speaks of, so that the second loop can require zeros for the
    // others and a place given to an unexpected role does not go unnoticed.
    std::set<int32_t> given;
    for (const Placed& p : c.placed) {
        EXPECT_EQ(job.position[static_cast<size_t>(p.role)], p.position) << "role " << p.role;
        EXPECT_EQ(job.length[static_cast<size_t>(p.role)], p.length) << "role " << p.role;
        given.insert(p.role);
    }
    // The roles the case gives no field stand nowhere.
    for (int32_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        if (given.count(role) > 0) continue;
        EXPECT_EQ(job.position[static_cast<size_t>(role)], 0) << "role " << role;
        EXPECT_EQ(job.length[static_cast<size_t>(role)], 0) << "role " << role;
    }
    EXPECT_EQ(job.record_length, c.record_length);
    // Run besides the figures of the case, so that a mistake in either the written numbers or the
    // general rule shows up.
    expect_laid_out(job);
}

// In the shared case, field 2 is 6 wide and serves First and Last: they stand at 1 and 7, Delivery
// at 13, City at 43 and the Record ID at 51, and 6 + 6 + 30 + 8 + 7 = 57. The case names become
// test names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Job, JobLayout,
    testing::Values(
        LayoutCase{"prefix_last_and_zip",
                   {{ROLE_PREFIX, 1, 3}, {ROLE_LAST, 2, 20}, {ROLE_ZIP, 3, 10}},
                   {{ROLE_PREFIX, 1, 3}, {ROLE_LAST, 4, 20}, {ROLE_ZIP, 24, 10}},
                   33},
        // Field 4 is empty in every record: Delivery takes no room, City
        // starts where Delivery does.
        LayoutCase{"empty_field_gets_length_zero_and_a_position",
                   {{ROLE_LAST, 1, 12}, {ROLE_DELIVERY, 4, 0}, {ROLE_CITY, 2, 15}, {ROLE_STATE, 3, 2}},
                   {{ROLE_LAST, 1, 12}, {ROLE_DELIVERY, 13, 0}, {ROLE_CITY, 13, 15}, {ROLE_STATE, 28, 2}},
                   29},
        // City's field comes first in the SOURCE, but City follows Delivery
        // in the record; a field held by two roles is laid out twice.
        LayoutCase{"role_order_not_field_order_and_shared_fields",
                   {{ROLE_CITY, 1, 8}, {ROLE_DELIVERY, 5, 30}, {ROLE_FIRST, 2, 6}, {ROLE_LAST, 2, 6},
                    {ROLE_RECORD_ID, 9, 7}},
                   {{ROLE_FIRST, 1, 6}, {ROLE_LAST, 7, 6}, {ROLE_DELIVERY, 13, 30}, {ROLE_CITY, 43, 8},
                    {ROLE_RECORD_ID, 51, 7}},
                   57},
        LayoutCase{"return_code_roles_take_no_room",
                   {{ROLE_LAST, 1, 10}, {ROLE_ZIP4, 2, 4}, {ROLE_NIXIE_FOOTNOTES, 3, 40}},
                   {{ROLE_LAST, 1, 10}},
                   10},
        // The last slot of the width table is used; a number past it (which
        // the screens never set) reads no width instead of memory after the
        // table.
        LayoutCase{"field_numbers_at_and_beyond_the_table",
                   {{ROLE_LAST, MAX_SOURCE_FIELDS, 9}, {ROLE_CITY, MAX_SOURCE_FIELDS + 1, 0}},
                   {{ROLE_LAST, 1, 9}, {ROLE_CITY, 10, 0}},
                   9}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Laying out a second time must leave nothing of the first. ZIP stands at 1 + 3 + 25 = 29 at
// first; without Secondary Addr and with a Prefix 4 wide it moves to 5, and the length is 4 + 10 =
// 14. The old place of Secondary Addr has to be cleared, not just passed over.
TEST_F(Job, LayoutReplacesAnEarlierOne) {
    assign(job, {{ROLE_PREFIX, 1, 3}, {ROLE_SECONDARY, 2, 25}, {ROLE_ZIP, 3, 10}});
    lay_out_record(job);
    ASSERT_EQ(job.position[ROLE_ZIP], 29);
    // Secondary Addr given up and the widths measured anew.
    job.field_number[ROLE_SECONDARY] = 0;
    job.field_width[1] = 4;
    lay_out_record(job);
    EXPECT_EQ(job.position[ROLE_SECONDARY], 0);
    EXPECT_EQ(job.length[ROLE_SECONDARY], 0);
    EXPECT_EQ(job.position[ROLE_ZIP], 5);
    EXPECT_EQ(job.record_length, 14);
    expect_laid_out(job);
}

// Two jobs get different ZIP widths, 5 and 7, and only the first is laid out. The second keeps its
// zeros, which would not hold if the function worked on a shared job.
TEST_F(Job, LaysOutTheRecordItIsGivenAndNoOther) {
    JobRecord other{};
    assign(other, {{ROLE_ZIP, 1, 5}});
    assign(job, {{ROLE_ZIP, 1, 7}});
    lay_out_record(other);
    EXPECT_EQ(other.record_length, 5);
    EXPECT_EQ(job.record_length, 0);
    EXPECT_EQ(job.position[ROLE_ZIP], 0);
}

}  // namespace
