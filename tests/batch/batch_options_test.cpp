/*
 * Checks that the words of a command line become the right batch options or the exact error text.
 * Tests of parsing go through one helper, which puts a program name in front and returns a
 * BatchParse whose ok says whether options or error is the part to read. The role names and the
 * test for a batch command are checked by direct calls. The tests share no state of their own, so
 * their order does not matter.
 */
#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/job_record.h"

namespace {

// Taken by value so that the program name can go in at index 0: {"send"} is parsed with a count of
// 2. No null pointer follows the last word, so the parser has to stop at the count.
BatchParse parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "tarveno");
    return parse_batch_command(static_cast<int>(arguments.size()), arguments.data());
}

TEST(BatchOptions, TakesEachCommandsOptionsInEitherSpelling) {
    // An option's value may be the next word or follow '='. In --field=MOVE-TYPE=14 only the first
    // '=' ends the option name, which leaves MOVE-TYPE=14 as the value.
    const BatchParse send = parse({"send", "list.txt", "--to", "out/list.fix", "--field", "record-id=12",
                                   "--field=MOVE-TYPE=14", "--field", "LAST=0", "--zip5", "-q"});
    ASSERT_TRUE(send.ok) << send.error;
    EXPECT_EQ(send.options.kind, BatchKind::send);
    EXPECT_EQ(send.options.source, "list.txt");
    EXPECT_EQ(send.options.to, "out/list.fix");
    // ASSERT, because the indexing below would read past the vector if fewer fields came back. The
    // fields keep the order of the command line.
    ASSERT_EQ(send.options.fields.size(), 3u);
    EXPECT_EQ(send.options.fields[0].role, ROLE_RECORD_ID);
    EXPECT_EQ(send.options.fields[0].number, 12);
    EXPECT_EQ(send.options.fields[1].role, ROLE_MOVE_TYPE);
    EXPECT_EQ(send.options.fields[1].number, 14);
    EXPECT_EQ(send.options.fields[2].role, ROLE_LAST);
    EXPECT_EQ(send.options.fields[2].number, 0);
    EXPECT_EQ(send.options.zip5_only, 1);
    EXPECT_TRUE(send.options.quiet);

    // Options may stand before the SOURCE word as well as after it.
    const BatchParse simulate = parse({"simulate", "--zip4", "--to=x.001", "list.txt"});
    ASSERT_TRUE(simulate.ok) << simulate.error;
    EXPECT_EQ(simulate.options.kind, BatchKind::simulate);
    EXPECT_EQ(simulate.options.zip5_only, 0);
    EXPECT_EQ(simulate.options.to, "x.001");

    const BatchParse receive = parse({"receive", "list.txt", "--from", "a b/acme.001", "--good-only", "--upper"});
    ASSERT_TRUE(receive.ok) << receive.error;
    EXPECT_EQ(receive.options.kind, BatchKind::receive);
    EXPECT_EQ(receive.options.from, "a b/acme.001");
    EXPECT_TRUE(receive.options.good_only);
    EXPECT_TRUE(receive.options.upper);
    EXPECT_FALSE(receive.options.quiet);
    // zip5_only has three states: 1 for --zip5, 0 for --zip4 and -1 when neither was given.
    EXPECT_EQ(parse({"send", "list.txt"}).options.zip5_only, -1);
}

TEST(BatchOptions, RefusesWhatACommandDoesNotTake) {
    struct Case {
        std::vector<const char*> arguments;
        std::string error;
    };
    // Texts are compared whole, so a reworded message must change here too. The first error wins:
    // in the send row with --from, x.001 would otherwise be a second SOURCE.
    const Case cases[] = {
        {{"send"}, "send wants a SOURCE file"},
        {{"receive", "list.txt"}, "receive wants --from FIRST_VOLUME"},
        {{"send", "a.txt", "b.txt"}, "unexpected argument 'b.txt'"},
        {{"send", "list.txt", "--from", "x.001"}, "unknown option '--from' for send"},
        {{"receive", "list.txt", "--from", "x.001", "--to", "y"}, "unknown option '--to' for receive"},
        {{"receive", "list.txt", "--from", "x.001", "--zip5"}, "unknown option '--zip5' for receive"},
        {{"simulate", "list.txt", "--good-only"}, "unknown option '--good-only' for simulate"},
        {{"send", "list.txt", "--to"}, "--to wants a path"},
        {{"send", "list.txt", "--to="}, "--to wants a path"},
        {{"send", "list.txt", "--field", "surname=3"}, "no field role 'surname'"},
        {{"send", "list.txt", "--field", "last"}, "--field wants ROLE=N, not 'last'"},
        {{"send", "list.txt", "--field", "last=x"}, "--field last: 'x' is not a field number"},
        {{"send", "list.txt", "--field", "last=-1"}, "--field last: '-1' is not a field number"},
        {{"send", "list.txt", "--zip5", "--zip4"}, "--zip5 and --zip4 together"},
        {{"send", "list.txt", "--quiet=yes"}, "unknown option '--quiet=yes' for send"},
    };
    for (const Case& c : cases) {
        const BatchParse result = parse(c.arguments);
        EXPECT_FALSE(result.ok) << c.error;
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(BatchOptions, RolesGoByScriptNameOrFieldMapKeywordInEitherCase) {
    struct Case {
        const char* name;
        int32_t role;
    };
    const Case cases[] = {
        {"prefix", ROLE_PREFIX},       {"PFX", ROLE_PREFIX},          {"Last", ROLE_LAST},
        {"99999", ROLE_ZIP},           {"99999-4444", ROLE_ZIP},      {"zip", ROLE_ZIP},
        {"record-id", ROLE_RECORD_ID}, {"1000", ROLE_RECORD_ID},      {"zip4", ROLE_ZIP4},
        {"nixie", ROLE_NIXIE_FOOTNOTES}, {"move-type", ROLE_MOVE_TYPE}, {"T", ROLE_MOVE_TYPE},
        {"rrhc-indicator", ROLE_RRHC_INDICATOR}, {"", 0},             {"record id", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(role_by_name(c.name), c.role) << c.name;
    // Every role must come back from its own script name, which fails if two roles share one. The
    // loop starts at 1 because 0 means no such role.
    for (int32_t role = 1; role <= ROLE_COUNT; ++role) EXPECT_EQ(role_by_name(role_script_name(role)), role) << role;
}

TEST(BatchOptions, OnlyTheThreeCommandsAreBatchCommands) {
    for (const char* word : {"send", "simulate", "receive"}) {
        const char* argv[] = {"tarveno", word};
        EXPECT_TRUE(is_batch_command(2, argv)) << word;
    }
    // Unlike role names, command words are matched with their case, so "Send" is refused.
    for (const char* word : {"--help", "Send", "list.txt", ""}) {
        const char* argv[] = {"tarveno", word};
        EXPECT_FALSE(is_batch_command(2, argv)) << word;
    }
    // With a count of 1 there is no argv[1] to read.
    const char* alone[] = {"tarveno"};
    EXPECT_FALSE(is_batch_command(1, alone));
}

}  // namespace
