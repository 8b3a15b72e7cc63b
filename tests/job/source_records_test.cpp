/*
 * Checks how a source list is read: whether its first line holds column names, where its first
 * record begins, and how later records are taken one by one. Each list is written to the test's C
 * drive and opened again by its DOS path, so the reading goes through the program's own file
 * calls. The answer about the names line steers the rest: it decides whether a rewind passes over
 * one line more, whether a quoted field may run over several lines, and whether the number of
 * fields is checked.
 */
#include "job/source_records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "job/job_record.h"
#include "platform/files/files.h"
#include "support/headless.h"

namespace {

TEST(IsNamesLine, TakesTheFirstLineForNamesByTheNamesItHolds) {
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        bool names;
    };
    // The cases show two ways to pass. Known names for two roles are enough by themselves; a
    // single known name needs a ZIP in the field right below it. Either way, an empty name before
    // the last column or a repeated one spoils the line: "Last Name" and "last_name" count as the
    // same, since case and the underscore are folded away.
    const Case cases[] = {
        {"an export's line of names", "Prefix,First,Last,Street,City,ST,ZIP\n", "Mr,Ed,Lee,12 Oak,Dover,NH,03820\n", true},
        {"quoted names, ZIP+4 below", "\"Name\",\"Zip Code\"\n", "\"Ann\",03820-4411\n", true},
        {"accented letters, one known name above a ZIP", "Nom,Z\xC3\xADp\n", "Ann,03820\n", true},
        // Names the table knows, for two roles: the record below does not matter.
        {"the ZIP below lost its leading zero", "First Name,Last Name,Zip\n", "Ann,Lee,2134\n", true},
        {"no ZIP column at all", "Email Address,First Name,Last Name\n", "a@b.c,Ann,Lee\n", true},
        {"a name holds a digit", "Name,ZIP5\n", "Ann,03820\n", true},
        {"numbered address sets", "Name,Address 1 - Street,Address 1 - City,Address 1 - Postal Code\n",
         "Ann,12 Oak St,Dover,03820\n", true},
        {"a name begins with a digit", "1st Address,City,State\n", "12 Oak St,Dover,NH\n", true},
        {"the ZIP below is empty", "Name,Street,Zip\n", "Ann,12 Oak St,\n", true},
        {"one known name, no ZIP below it", "Name,Notes\n", "Ann,0382\n", false},
        {"one known name, the ZIP in a field it lacks", "Name\n", "Ann,03820\n", false},
        {"no second line", "Name,Zip\n", "", true},
        {"an empty first line", "\n", "Ann,03820\n", false},
        // Every column has a name of its own; only the one after the last comma may be empty.
        {"an empty last column", "Name,Zip,Code,\n", "Ann,03820,x,\n", true},
        {"an empty name", "Name,,Zip\n", "Ann,x,03820\n", false},
        {"an empty quoted last name", "Name,Zip,\"\"\n", "Ann,03820,x\n", false},
        {"two names the same once folded", "Name,Zip,Last Name,last_name\n", "Ann,03820,x,y\n", false},
        // A first record whose ZIP field holds letters: no name the table knows.
        {"a ZIP to be decided", "Acme Corp,PO Box 12,Springfield,IL,TBD\n", "Bo,1 Elm,Salem,MA,01970\n", false},
        {"a ZIP not given", "Acme Corp,PO Box 12,Springfield,IL,N/A\n", "Bo,1 Elm,Salem,MA,01970\n", false},
        {"no ZIP", "Acme Corp,PO Box 12,Springfield,IL,none\n", "Bo,1 Elm,Salem,MA,01970\n", false},
        {"a ZIP pending", "Acme Corp,PO Box 12,Springfield,IL,Pending\n", "Bo,1 Elm,Salem,MA,01970\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_names_line(c.first, c.second), c.names) << c.what;
}

// The first records of lists sent before: none of them is taken for names.
TEST(IsNamesLine, TheFirstRecordsOfOlderListsStayRecords) {
    // This record serves for every first line below. Its ZIP, 03431, is the ninth field, so only
    // the three first lines with nine or more fields have anything standing above it.
    const char* second = "Mr,Ed,Poe,,9 Elm Rd,,Keene,NH,03431,1002\n";
    // Some fields contain a word that column names use too, such as "Standardized City" or "Unit
    // B". A word inside a longer value must not make the line one of names.
    const char* firsts[] = {
        "Mr,John,Smith,,12 Oak St,Apt 3,Dover,NH,03820-1234,1001\n",
        "Ed,12 Oak St,03820\n",
        "Ed,Oak St,03820\n",
        "\"Acme Corp\",\"\",\"\",\"PO Box 5\",\"Concord\",\"NH\",\"NONE\",\"A-1\"\n",
        "\"Ms\",\"Ann\",\"Lee\",\"PO Box 5\",\"Concord\",\"NH\",\"\",\"NEW\"\n",
        "\"Ms\",\"Ann\",\"Lee\",\"Rural Route\",\"Concord\",\"NH\",\"UNKNOWN\",\"\"\n",
        "Ms,Harriet,Quill,,14 Larkspur Lane,,Dover,NH,03820-4411,1001\n",
        "The Standardized Company,Main Office,Standardized City,NH,TBD\n",
        "Boise Cascade,Boise,ID,83702\n",
        "Dr,Jo,Key,Suite 4,Unit B,Town Hall,Salem,OR,97301\n",
    };
    for (const char* first : firsts) EXPECT_FALSE(is_names_line(first, second)) << first;
}

TEST(SourceStart, TellsALineOfNamesAndTheRecordsGoOnAfterIt) {
    Headless h;
    struct Case {
        const char* bytes;
        bool names;
        const char* first_record;
    };
    // The first case has a byte order mark and CR LF ends: the mark must not hide the first name,
    // and the line end comes back as a bare LF. The last case has no line end, and none is added.
    const Case cases[] = {
        {"\xEF\xBB\xBFName,Zip\r\nAnn,03820\r\n", true, "Ann,03820\n"},
        {"Ann,03820\nEd,03431\n", false, "Ann,03820\n"},
        {"Ann,03820", false, "Ann,03820"},
    };
    for (const Case& c : cases) {
        Headless::write_file(h.drive('C') / "list.txt", c.bytes);
        // The same file that was written above, by the path the program knows it under.
        TextFile* file = open_text_file("c:\\list.txt", FileMode::read);
        ASSERT_NE(file, nullptr);
        const SourceStart start = read_source_start(file);
        EXPECT_EQ(start.names_line, c.names) << c.bytes;
        // Both lines are read ahead, so the first record is the second line after a line of names
        // and the first line otherwise.
        EXPECT_EQ(start.names_line ? start.second : start.first, c.first_record) << c.bytes;
        // Every pass starts over from the first record.
        for (int round = 0; round < 2; ++round) {
            // The rewind does not look at the names again but relies on the answer given here;
            // with the wrong one it would hand out the names as a record or lose the first record.
            // The second round shows that reading a line in between does not disturb it.
            ASSERT_TRUE(rewind_to_first_record(file, start.names_line));
            char line[SOURCE_LINE_MAX];
            ASSERT_EQ(read_source_line(file, line), SourceRead::line);
            EXPECT_STREQ(line, c.first_record);
        }
        close_text_file(file);
    }
}

// What a reader takes from bytes: each record (as text) with the line it
// starts on, and what ended the taking, with its line.
struct Taken {
    std::vector<std::pair<std::string, long>> records;
    SourceStop end;
    long end_line;
    // How many fields the failed record had; checked only where the stop is fields_differ.
    int32_t fields;
};

Taken take_all(Headless& h, const std::string& bytes, bool names, int32_t names_fields) {
    Headless::write_file(h.drive('C') / "list.txt", bytes);
    TextFile* file = open_text_file("c:\\list.txt", FileMode::read);
    EXPECT_NE(file, nullptr);
    // ASSERT_NE returns without a value, which a function with a result does not allow, so the
    // null pointer is handled by hand.
    if (file == nullptr) return {};
    // The number is that of the line the first take will read: 2 when a line of names stands
    // before it.
    SourceRecords records(file, names ? 2 : 1, names, names_fields);
    Taken taken{};
    // Taking goes on from where the file stands, so the line of names has to be read off before
    // the first take, or it would come out as a record.
    if (names) {
        char line[SOURCE_LINE_MAX];
        read_source_line(file, line);
    }
    std::string_view record;
    // An empty stop means a record was taken; a stop with a value ends the loop and leaves no new
    // record to keep.
    for (;;) {
        const std::optional<SourceStop> stop = records.take(record);
        if (stop) {
            taken.end = *stop;
            break;
        }
        // The view does not own its text, so the text is copied before the next take. Records are
        // numbered from 1, and taken() is the number of the one just handed out.
        taken.records.emplace_back(std::string(record), records.line_of(records.taken()));
    }
    taken.end_line = records.failed_line();
    taken.fields = records.failed_fields();
    // Each record's line is still known after the last.
    for (size_t i = 0; i < taken.records.size(); ++i) {
        EXPECT_EQ(records.line_of(static_cast<int64_t>(i) + 1), taken.records[i].second);
    }
    close_text_file(file);
    return taken;
}

TEST(SourceRecords, AQuotedFieldGoesOnOverLinesOnlyAfterALineOfNames) {
    Headless h;
    using Records = std::vector<std::pair<std::string, long>>;
    // Three names, matching the count of 3 that is passed for each case below.
    const std::string names = "First,Street,City\r\n";
    // Two of these in one record come to 2970 characters with the rest of it, which is over the
    // limit; the case with two parts of 700 comes to 1408 and fits.
    const std::string long_part(1480, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        bool names;
        Records records;
        SourceStop end;
        long end_line;
    };
    const Case cases[] = {
        {"LF inside quotes", names + "Ann,\"9 Elm St\nApt 4\",Salem\r\nBo,1 Oak,Lynn\r\n", true,
         {{"Ann,\"9 Elm St\nApt 4\",Salem\n", 2}, {"Bo,1 Oak,Lynn\n", 4}}, SourceStop::data_ended, 5},
        {"CR LF inside quotes, three lines", names + "\"Ann\",\"1 Main\r\nFloor 2\r\nRoom 9\",\"Lynn\"\r\nBo,x,y",
         true, {{"\"Ann\",\"1 Main\r\nFloor 2\r\nRoom 9\",\"Lynn\"\n", 2}, {"Bo,x,y", 5}}, SourceStop::data_ended, 6},
        {"an empty line inside quotes", names + "Ann,\"a\n\nb\",c\n", true, {{"Ann,\"a\n\nb\",c\n", 2}},
         SourceStop::data_ended, 5},
        {"a doubled quote at a line's end stays inside", names + "Ann,\"say \"\"\nhi\"\"\",c\n", true,
         {{"Ann,\"say \"\"\nhi\"\"\",c\n", 2}}, SourceStop::data_ended, 4},
        {"a quote in an unquoted field opens nothing", names + "Ann,12\" pipe,c\nBo,x,y\n", true,
         {{"Ann,12\" pipe,c\n", 2}, {"Bo,x,y\n", 3}}, SourceStop::data_ended, 4},
        {"a quote never closed", names + "Ann,x,y\nBo,\"open,z\nCy,p,q\n", true, {{"Ann,x,y\n", 2}},
         SourceStop::quote_open, 3},
        {"too few fields over two lines", names + "Ann,\"a\nb\"\n", true, {}, SourceStop::fields_differ, 2},
        {"too many fields over two lines", names + "Ann,\"a\nb\",c,d\n", true, {}, SourceStop::fields_differ, 2},
        {"the line limit over several lines", names + "Ann,\"" + long_part + "\n" + long_part + "\",c\n", true, {},
         SourceStop::quote_open, 2},
        {"within the limit over several lines", names + "A,\"" + std::string(700, 'x') + "\n" + std::string(700, 'y') + "\",c\n",
         true, {{"A,\"" + std::string(700, 'x') + "\n" + std::string(700, 'y') + "\",c\n", 2}}, SourceStop::data_ended, 4},
        // Without a line of names a line is a record, as it always was.
        {"no names line: a quote never closed", "Ann,\"open,z\nCy,p,q\n", false,
         {{"Ann,\"open,z\n", 1}, {"Cy,p,q\n", 2}}, SourceStop::data_ended, 3},
        {"no names line: an empty line ends the data", "Ann,x\n\nCy,p\n", false, {{"Ann,x\n", 1}},
         SourceStop::not_a_record, 2},
    };
    for (const Case& c : cases) {
        // The count of 3 goes to the cases without names too, yet there "Ann,x" with its two
        // fields is still a record: the count binds only after a line of names.
        const Taken taken = take_all(h, c.bytes, c.names, 3);
        EXPECT_EQ(taken.records, c.records) << c.what;
        EXPECT_EQ(taken.end, c.end) << c.what;
        EXPECT_EQ(taken.end_line, c.end_line) << c.what;
    }
    // The line end inside the quotes separates nothing, so the record has four fields: Ann, the
    // quoted one, c and d.
    EXPECT_EQ(take_all(h, names + "Ann,\"a\nb\",c,d\n", true, 3).fields, 4);
}

// The record after a line of names may have several lines too, and the
// names are still told by it.
TEST(SourceStart, TheFirstRecordMayGoOnOverLines) {
    Headless h;
    Headless::write_file(h.drive('C') / "list.txt", "Name,Street,Zip\r\nAnn,\"9 Elm\r\nApt 4\",03820\r\n");
    TextFile* file = open_text_file("c:\\list.txt", FileMode::read);
    ASSERT_NE(file, nullptr);
    const SourceStart start = read_source_start(file);
    EXPECT_TRUE(start.names_line);
    EXPECT_EQ(start.second, "Ann,\"9 Elm\r\nApt 4\",03820\n");
    close_text_file(file);
}

}  // namespace
