// The whole trip of a list as it is exported today: UTF-8 with its
// byte-order mark, a first line of field names, letters above ASCII (one
// record beginning with one), doubled quotes, and one line in Windows-1252.
// Every file is checked against bytes worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "job/job_record.h"
#include "job/ncoa_output_record.h"
#include "job/send_job.h"
#include "receive/reading_job.h"
#include "receive/receive_fixtures.h"
#include "receive/receive_walk.h"
#include "screen/widgets.h"
#include "send/analysis.h"
#include "send/send_source.h"
#include "send/write_pass.h"
#include "support/headless.h"
#include "ui/receive_screen.h"
#include "ui/screen_report.h"

namespace fs = std::filesystem;

namespace {

using receive_fixtures::at;
using receive_fixtures::ncoa_line;
using receive_walk::Walk;

// Three bytes that open the list and must open the FORWARD file again, yet must not reach
// list.fix, whose first record starts at byte 0 with "Jose".
const std::string MARK = "\xEF\xBB\xBF";
// Seven names, which is why send() expects seven source fields. The line is carried into the
// FORWARD file as it stands, without quotes, and is never counted as a record.
const std::string NAMES = "First,Last,Street,City,ST,ZIP,ID";
// José Peña; Émile O"Rourke at 4 "B" St; Zoë Müller in Straße 5, MÜNCHEN,
// in Windows-1252.
const std::string SOURCE = MARK + NAMES + "\r\n" +
                           "Jos\xC3\xA9,Pe\xC3\xB1" "a,12 Oak St,Dover,NH,03820,1\r\n"
                           "\xC3\x89mile,\"O\"\"Rourke\",\"4 \"\"B\"\" St\",Keene,NH,03431,2\r\n"
                           "Zo\xEB,M\xFCller,Stra\xDF" "e 5,M\xDCNCHEN,NH,03301,3\r\n";

// Sent as ASCII: First 5, Last 8, Street 9, City 7, State 2, ZIP 5, ID 1.
const std::vector<std::string> RECORDS = {
    "Jose " "Pena    " "12 Oak St" "Dover  " "NH" "03820" "1",
    "Emile" "O\"Rourke" "4 \"B\" St " "Keene  " "NH" "03431" "2",
    "Zoe  " "Muller  " "Strasse 5" "MUNCHEN" "NH" "03301" "3",
};

// In FIELDS a column stands for a role and its value is the SOURCE field number, 0 for a role
// without one. POSITION and LENGTH use the same columns. Each position is the previous one plus
// the previous length: 1, 1+5=6, 6+8=14, up to 37 for the one-character ID.
const std::string LAYOUT =
    "VER        403\r\n"
    "NRECORDS     3\r\n"
    "NSRCFIELDS   7\r\n"
    "FIELDS       0   1   0   2   0   0   3   0   4   5   6   7   0   0   0   0   0   0   0   0   0   0   0   0   0\r\n"
    "POSITION     0   1   0   6   0   0  14   0  23  30  32  37\r\n"
    "LENGTH       0   5   0   8   0   0   9   0   7   2   5   1\r\n"
    "ZIP5DIGIT    0\r\n"
    "\r\n";

// Every line gets its CR LF, the last one too, so the result can be compared with a whole file.
std::string lines_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The service's answers: José moved, Émile's address standardized, Zoë's
// not coded (her address stays as the list has it, her ZIP goes).
std::string ncoa_output() {
    // Code M goes with the NCOA_NEW_ columns, from which the expected address and the joined ZIP
    // 02458-1234 come.
    const std::string moved = ncoa_line({at(NCOA_INPUT_ECHO, RECORDS[0]), at(NCOA_DELIVERABILITY_CODE, "M"),
                                         at(NCOA_NEW_DELIVERY_ADDRESS, "77 NEW RD"), at(NCOA_NEW_CITY, "NEWTON"),
                                         at(NCOA_NEW_STATE, "MA"), at(NCOA_NEW_ZIP, "02458"),
                                         at(NCOA_NEW_ZIP4, "1234")});
    // No deliverability code here: the address comes from the NCOA_STD_ columns, so the quotes
    // around B are gone from the FORWARD line while those in O"Rourke, a name, remain.
    const std::string coded = ncoa_line({at(NCOA_INPUT_ECHO, RECORDS[1]), at(NCOA_ZIP_CODE_FLAG, "A"),
                                         at(NCOA_STD_DELIVERY_ADDRESS, "4 B ST"), at(NCOA_STD_CITY, "KEENE"),
                                         at(NCOA_STD_STATE, "NH"), at(NCOA_STD_ZIP, "03431"),
                                         at(NCOA_STD_ZIP4, "5678")});
    const std::string uncoded = ncoa_line({at(NCOA_INPUT_ECHO, RECORDS[2])});
    return lines_of({moved, coded, uncoded});
}

using Roles = std::vector<std::pair<int32_t, int32_t>>;  // a role and its field

// Send Data's work on the list at c:\list.txt: opened, the roles given,
// analysed, the NCOA INPUT file and a simulated answer written. The
// messages the user saw.
std::vector<std::string> send_list(Headless& h, const std::string& source, const Roles& roles, int32_t fields,
                                   int32_t records) {
    Headless::write_file(h.drive('C') / "list.txt", source);
    SendJob send;
    ScreenReport report{nullptr, nullptr};
    std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\list.txt");
    init_video();
    std::vector<std::string> seen;
    const auto key_noting = [&] {
        h.console.then([&] { seen.push_back(h.message()); });
        h.console.key(KEY_ENTER);
    };
    key_noting();
    EXPECT_TRUE(open_send_source(send, report));
    EXPECT_EQ(send.record.source_field_count, fields);
    send.record.field_number.fill(0);
    for (const auto& [role, field] : roles) send.record.field_number[static_cast<size_t>(role)] = field;
    send.target_drive = 'C';
    EXPECT_EQ(analyze_source(send, report), AnalysisOutcome::completed);
    EXPECT_EQ(send.record.record_count, records);
    std::snprintf(send.input_file_path, sizeof send.input_file_path, "c:\\list.fix");
    key_noting();
    EXPECT_EQ(write_pass(send, WritePassKind::ncoa_input, report), PassOutcome::completed);
    send.simulation.state = SEND_SIMULATION_SEED;
    std::snprintf(send.input_file_path, sizeof send.input_file_path, "c:\\sim.fix");
    key_noting();
    EXPECT_EQ(write_pass(send, WritePassKind::simulated, report), PassOutcome::completed);
    close_send_source(send);
    return seen;
}

void send(Headless& h) {
    const std::vector<std::string> seen =
        send_list(h, SOURCE,
                  {{ROLE_FIRST, 1}, {ROLE_LAST, 2}, {ROLE_DELIVERY, 3}, {ROLE_CITY, 4}, {ROLE_STATE, 5}, {ROLE_ZIP, 6},
                   {ROLE_RECORD_ID, 7}},
                  7, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"SOURCE line 1 holds field names, not a record | Hit any key",
                                              "Records written = 3 | Hit any key",
                                              "Records written = 3 | Hit any key"}));
}

// Receive Data's screen from the SOURCE path to the final count, on the
// job the screen keeps from visit to visit.
std::vector<std::string> receive(Headless& h, ReadingJob& reading, bool upper) {
    Walk walk{h};
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
    walk.type("acme");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    if (upper) walk.key(KEY_SPACE);
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    ReceiveScreen().run(reading);
    return walk.seen;
}

TEST(TodaysLists, GoTheWholeTripWithTheirNamesLettersAndQuotes) {
    Headless h;
    send(h);
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.fix"), lines_of(RECORDS));
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.prt"), lines_of(RECORDS));
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.jlt"), LAYOUT);
    // The simulated answer echoes the records sent in its first 200 columns.
    const std::string simulated = Headless::read_file(h.drive('C') / "sim.001");
    ASSERT_EQ(simulated.size(), 3 * (NCOA_OUTPUT_RECORD_LENGTH + 2));
    for (size_t i = 0; i < RECORDS.size(); ++i) {
        std::string echo = RECORDS[i];
        echo.resize(NCOA_INPUT_ECHO_WIDTH, ' ');
        EXPECT_EQ(simulated.substr(i * (NCOA_OUTPUT_RECORD_LENGTH + 2), NCOA_INPUT_ECHO_WIDTH), echo) << i;
    }

    Headless::write_file(h.drive('A') / "acme.001", ncoa_output());
    struct Case {
        bool upper;
        std::string forward;
    };
    const Case cases[] = {
        {false, MARK + NAMES + "\r\n" +
                    "\"Jos\xC3\xA9\",\"Pe\xC3\xB1" "a\",\"77 New Rd\",\"Newton\",\"MA\",\"02458-1234\",1\r\n"
                    "\"\xC3\x89mile\",\"O\"\"Rourke\",\"4 B St\",\"Keene\",\"NH\",\"03431-5678\",2\r\n"
                    "\"Zo\xEB\",\"M\xFCller\",\"Stra\xDF" "e 5\",\"M\xFCnchen\",\"NH\",\"\",3\r\n"},
        {true, MARK + NAMES + "\r\n" +
                   "\"JOS\xC3\x89\",\"PE\xC3\x91" "A\",\"77 NEW RD\",\"NEWTON\",\"MA\",\"02458-1234\",1\r\n"
                   "\"\xC3\x89MILE\",\"O\"\"ROURKE\",\"4 B ST\",\"KEENE\",\"NH\",\"03431-5678\",2\r\n"
                   "\"ZO\xCB\",\"M\xDCLLER\",\"STRA\xDF" "E 5\",\"M\xDCNCHEN\",\"NH\",\"\",3\r\n"},
    };
    ReadingJob reading;
    for (const Case& c : cases) {
        const std::vector<std::string> seen = receive(h, reading, c.upper);
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), "SOURCE line 1 holds field names, not a record | Hit any key") !=
                    seen.end());
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), "Records processed = 3 | Hit any key") != seen.end())
            << h.screen();
        EXPECT_EQ(Headless::read_file(h.drive('C') / "list.fwd"), c.forward) << (c.upper ? "upper" : "mixed");
    }
}

// A contacts export whose quoted fields hold line breaks (LF in one, CR LF
// in another, a doubled quote beside one): each record goes to the service
// whole, each break as one blank, and comes back with every break where it
// was.
const std::string SEVERAL_LINES =
    "Name,Street,City,ST,ZIP,Notes\r\n"
    "\"Ann\nLee\",\"9 Elm St\nApt 4\",Salem,MA,01970,\"call\r\nfirst\"\r\n"
    "Bo Kim,1 Oak St,Lynn,MA,01901,none\r\n"
    "Cy Ng,\"7 Pine Rd\r\nUnit 2\",Dover,NH,03820,\"a \"\"b\"\"\nc\"\r\n";

// Last 7, Street 14, City 5, State 2, ZIP 5.
const std::vector<std::string> SEVERAL_LINES_SENT = {
    "Ann Lee" "9 Elm St Apt 4" "Salem" "MA" "01970",
    "Bo Kim " "1 Oak St      " "Lynn " "MA" "01901",
    "Cy Ng  " "7 Pine Rd Unit" "Dover" "NH" "03820",
};

TEST(TodaysLists, ARecordOfSeveralLinesGoesWholeAndComesBackWithItsBreaks) {
    Headless h;
    const std::vector<std::string> seen =
        send_list(h, SEVERAL_LINES, {{ROLE_LAST, 1}, {ROLE_DELIVERY, 2}, {ROLE_CITY, 3}, {ROLE_STATE, 4}, {ROLE_ZIP, 5}},
                  6, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"SOURCE line 1 holds field names, not a record | Hit any key",
                                              "Records written = 3 | Hit any key",
                                              "Records written = 3 | Hit any key"}));
    std::vector<std::string> sent = SEVERAL_LINES_SENT;
    sent[2] = "Cy Ng  " "7 Pine Rd Unit 2" "Dover" "NH" "03820";
    sent[0].insert(21, "  ");
    sent[1].insert(21, "  ");
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.fix"), lines_of(sent));

    // Ann not coded (her street stays, her ZIP goes), Bo's address
    // standardized, Cy moved and left no address.
    const std::string answer =
        lines_of({ncoa_line({at(NCOA_INPUT_ECHO, sent[0])}),
                  ncoa_line({at(NCOA_INPUT_ECHO, sent[1]), at(NCOA_ZIP_CODE_FLAG, "A"),
                             at(NCOA_STD_DELIVERY_ADDRESS, "1 OAK ST"), at(NCOA_STD_CITY, "LYNN"),
                             at(NCOA_STD_STATE, "MA"), at(NCOA_STD_ZIP, "01901"), at(NCOA_STD_ZIP4, "2222")}),
                  ncoa_line({at(NCOA_INPUT_ECHO, sent[2]), at(NCOA_DELIVERABILITY_CODE, "K")})});
    Headless::write_file(h.drive('A') / "acme.001", answer);
    ReadingJob reading;
    const std::vector<std::string> received = receive(h, reading, false);
    EXPECT_TRUE(std::find(received.begin(), received.end(), "Records processed = 3 | Hit any key") != received.end())
        << h.screen();
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.fwd"),
              "Name,Street,City,ST,ZIP,Notes\r\n"
              "\"Ann\nLee\",\"9 Elm St\nApt 4\",\"Salem\",\"MA\",\"\",\"call\r\nfirst\"\r\n"
              "\"Bo Kim\",\"1 Oak St\",\"Lynn\",\"MA\",\"01901-2222\",\"none\"\r\n"
              "\"Cy Ng\",\"7 Pine Rd\r\nUnit 2\",\"Dover\",\"NH\",03820,\"a \"\"b\"\"\nc\"\r\n");
}

}  // namespace
