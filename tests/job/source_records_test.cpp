#include "job/source_records.h"

#include <gtest/gtest.h>

#include <string>

#include "job/job.h"
#include "platform/files/files.h"
#include "support/headless.h"

namespace {

TEST(IsNamesLine, TakesTheFirstLineForNamesOnlyWhenItsZipFieldReadsSo) {
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        bool names;
    };
    const Case cases[] = {
        {"an export's line of names", "Prefix,First,Last,Street,City,ST,ZIP\n", "Mr,Ed,Lee,12 Oak,Dover,NH,03820\n", true},
        {"quoted names, ZIP+4 below", "\"Name\",\"Zip Code\"\n", "\"Ann\",03820-4411\n", true},
        {"accented names", "Nom,C\xC3\xB3" "digo Postal\n", "Ann,03820\n", true},
        {"a first record: a house number", "Ed,12 Oak St,03820\n", "Jo,9 Elm St,03431\n", false},
        {"a first record: its own ZIP", "Ed,Oak St,03820\n", "Jo,Elm St,03431\n", false},
        {"a name above the ZIP holds a digit", "Name,Zip5\n", "Ann,03820\n", false},
        {"a field of the first line begins with a digit", "Name,Zip,2nd\n", "Ann,03820,x\n", false},
        {"... also after blanks", "Name,Zip,  2nd\n", "Ann,03820,x\n", false},
        {"no ZIP in the second line", "Name,Zip\n", "Ann,0382\n", false},
        {"a ZIP in a field the first line lacks", "Name\n", "Ann,03820\n", false},
        {"no second line", "Name,Zip\n", "", false},
        {"an empty first line", "\n", "Ann,03820\n", false},
        // Every column has a name of its own; only the one after the last comma may be empty.
        {"an empty last column", "Name,Zip,Code,\n", "Ann,03820,x,\n", true},
        {"an empty name", "Name,,Zip\n", "Ann,x,03820\n", false},
        {"an empty quoted last name", "Name,Zip,\"\"\n", "Ann,03820,x\n", false},
        {"two names the same once folded", "Name,Zip,Last Name,last_name\n", "Ann,03820,x,y\n", false},
        {"a company's record", "\"Acme Corp\",\"\",\"\",\"PO Box 5\",\"Concord\",\"NH\",\"NONE\",\"A-1\"\n",
         "\"Ann\",\"\",\"\",\"PO Box 9\",\"Keene\",\"NH\",03431,\"A-2\"\n", false},
        {"a record with an empty field", "\"Ms\",\"Ann\",\"Lee\",\"PO Box 5\",\"Concord\",\"NH\",\"\",\"NEW\"\n",
         "\"Mr\",\"Ed\",\"Poe\",\"PO Box 9\",\"Keene\",\"NH\",03431,10010\n", false},
        {"a record with an empty last field", "\"Ms\",\"Ann\",\"Lee\",\"Rural Route\",\"Concord\",\"NH\",\"UNKNOWN\",\"\"\n",
         "\"Mr\",\"Ed\",\"Poe\",\"Rural Route\",\"Keene\",\"NH\",03431,\"\"\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_names_line(c.first, c.second), c.names) << c.what;
}

TEST(SourceStart, TellsALineOfNamesAndTheRecordsGoOnAfterIt) {
    Headless h;
    struct Case {
        const char* bytes;
        bool names;
        const char* first_record;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFName,Zip\r\nAnn,03820\r\n", true, "Ann,03820\n"},
        {"Ann,03820\nEd,03431\n", false, "Ann,03820\n"},
        {"Ann,03820", false, "Ann,03820"},
    };
    for (const Case& c : cases) {
        Headless::write_file(h.drive('C') / "list.txt", c.bytes);
        TextFile* file = open_text_file("c:\\list.txt", FileMode::read);
        ASSERT_NE(file, nullptr);
        const SourceStart start = read_source_start(file);
        EXPECT_EQ(start.names_line, c.names) << c.bytes;
        EXPECT_EQ(start.names_line ? start.second : start.first, c.first_record) << c.bytes;
        // Every pass starts over from the first record.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(rewind_to_first_record(file, start.names_line));
            char line[SOURCE_LINE_MAX];
            ASSERT_EQ(read_source_line(file, line), SourceRead::line);
            EXPECT_STREQ(line, c.first_record);
        }
        close_text_file(file);
    }
}

}  // namespace
