/*
 * Drives the screen that creates the NCOA INPUT file with scripted keys on a headless console and
 * checks what it shows, stores and writes. A test first queues its keys and callbacks, and they
 * play when SendScreen::run reads input, so an expectation inside a callback sees the screen just
 * before the next key is taken. Expectations after run see the final SendJob and the last picture.
 * A script has to end with a key that leaves the screen, mostly ESC, because run returns to the
 * test only then. The last two tests call format_diskettes_shell directly and look at what the
 * command shell was handed.
 */
#include "ui/send_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "job/job_record.h"
#include "job/pass_report.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/terminal/command_shell.h"
#include "platform/terminal/console.h"
#include "screen/backdrop.h"
#include "screen/prompts.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "send/diskettes.h"
#include "support/headless.h"

namespace {

const std::string SOURCE_PROMPT = "Type SOURCE path | ENTER to accept";
const std::string CHOOSE_PROMPT = "ENTER to manually set which fields hold address data | TAB to next choice";
const std::string GROUP_PROMPT = "SPACE to change | ENTER to accept";
const std::string TARGET_PROMPT = "Make changes if necessary to path | ENTER to accept";
const std::string ANALYZE_PROMPT = "ENTER to analyze SOURCE file | TAB to next choice";
const std::string FORMAT_PROMPT = "ENTER to exit to DOS to format diskettes | TAB to next choice";
// The count is part of the prompt, so this text fits only a diskette target whose analysis came to
// one diskette. A target on another drive gets the wording without a count.
const std::string WRITE_PROMPT_1 = "ENTER to write NCOA INPUT file on 1 diskettes | TAB to next choice";
const std::string WRITE_PROMPT_OTHER = "ENTER to write NCOA INPUT file | TAB to next choice";
const std::string SIMULATE_PROMPT_1 = "ENTER to write simulated NCOA OUTPUT file on 1 diskettes | TAB to next choice";
const std::string SIMULATE_PROMPT_OTHER = "ENTER to write simulated NCOA OUTPUT file | TAB to next choice";
const std::string ORDER_PROMPT = "ENTER to fill out NCOA Order Form | TAB to next choice";
const std::string END_PROMPT = "ENTER to return to main menu | TAB to next choice";

// Cuts trailing blanks only, since text_at returns a fixed number of columns padded with spaces.
// An all-blank field gives an empty string instead of passing npos on to substr.
std::string trimmed(std::string text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// Keys with the message line noted before each, so a test reads the walk.
struct Walk {
    Headless& h;
    // One entry for each call of key, type or retype, in the order played. Entry i is the message
    // that stood there when step i began, so the effect of a key shows up in the entry after it.
    std::vector<std::string> seen;
    void key(int16_t code) {
        // The callback keeps a pointer to this Walk, so the Walk must stay in place and alive
        // until run has played the script.
        h.console.then([this] { seen.push_back(h.message()); });
        h.console.key(code);
    }
    void keys(std::initializer_list<int16_t> codes) {
        for (const int16_t code : codes) key(code);
    }
    // Notes the message once for the whole text, not once per character. An empty text still adds
    // its entry.
    void type(const std::string& text) {
        h.console.then([this] { seen.push_back(h.message()); });
        h.console.type(text);
    }
    // Replaces what the SOURCE path field holds.
    void retype(const std::string& text) {
        h.console.then([this] { seen.push_back(h.message()); });
        clear_field(h);
        h.console.type(text);
    }
    // Records nothing, so tests without a Walk can use it and the entries of seen stay one per
    // step. END comes first because BACKSPACE deletes to the left, and 46 presses empty the field
    // even when it is full.
    static void clear_field(Headless& h) {
        h.console.key(KEY_END);
        for (int i = 0; i < 46; ++i) h.console.key(KEY_BACKSPACE);
    }
};

// c:\lists\members.txt with a field-map file that sets the required roles.
void make_members(Headless& h) {
    // The three records exercise the parser and the measuring: the quoted comma in "Jones, Jr."
    // must not split the field, and one ZIP has its four-digit extension while two have not. The
    // map file gives fields 1 to 5 the roles last name, delivery, city, state and ZIP.
    std::filesystem::create_directory(h.drive('C') / "lists");
    Headless::write_file(h.drive('C') / "lists" / "members.txt",
                         "Smith,12 Oak St,Dover,NH,03820\n"
                         "\"Jones, Jr.\",9 Elm Rd,Keene,NH,03431-1234\n"
                         "Acme Co,1 Mill Way,Nashua,NH,03060\n");
    Headless::write_file(h.drive('C') / "lists" / "members.fld",
                         "\"LAST\",\"DELIVERY\",\"CITY\",\"ST\",\"99999-4444\",");
}

void start(Headless&) {
    init_video();
    redraw_main_screen();
}

TEST(SendScreen, DrawsItsWidgets) {
    Headless h;
    SendJob send;
    start(h);
    h.console.then([&] {
        EXPECT_EQ(h.text_at(7, 29, 22), "Create NCOA INPUT File");
        EXPECT_EQ(h.cell(7, 29).attr, 0x1F);
        EXPECT_EQ(h.text_at(9, 10, 12), "SOURCE Path:");
        EXPECT_EQ(h.cell(9, 17).attr, 0x17);
        EXPECT_EQ(h.text_at(9, 23, 5), " c:\\ ");
        // The field's 46 characters lie in columns 24 to 69, with a blank on either side, so the
        // coloured bar runs from column 23 to 70 and this cell is its right end.
        EXPECT_EQ(h.cell(9, 70).attr, 0x3F);  // the 46-wide field, focused
        EXPECT_EQ(h.text_at(11, 10, 27), "       Choose Fields       ");
        EXPECT_EQ(h.text_at(13, 10, 10), "NCOA INPUT");
        EXPECT_EQ(h.text_at(14, 10, 9), "Write To:");
        EXPECT_EQ(h.text_at(15, 10, 13), " (X) Drive A ");
        EXPECT_EQ(h.text_at(16, 10, 13), " ( ) Drive B ");
        EXPECT_EQ(h.text_at(17, 10, 13), " ( ) Other   ");
        EXPECT_EQ(h.text_at(14, 27, 10), " (X) 1.2M ");
        EXPECT_EQ(h.text_at(17, 27, 10), " ( ) 720K ");
        EXPECT_EQ(h.text_at(19, 10, 5), "Path:");
        EXPECT_EQ(h.cell(20, 10).attr, 0x70);
        EXPECT_EQ(h.cell(20, 36).attr, 0x70);
        EXPECT_EQ(h.text_at(22, 10, 27), "      Analyze SOURCE       ");
        EXPECT_EQ(h.text_at(11, 44, 18), "# Records:        ");
        EXPECT_EQ(h.cell(11, 62).attr, 0x70);
        EXPECT_EQ(h.cell(11, 70).attr, 0x70);
        EXPECT_EQ(h.text_at(12, 44, 22), "# Diskettes Needed:   ");
        EXPECT_EQ(h.cell(12, 70).attr, 0x70);
        EXPECT_EQ(h.text_at(14, 44, 27), "   DOS: Format Diskettes   ");
        EXPECT_EQ(h.text_at(16, 44, 27), "   Write NCOA INPUT File   ");
        EXPECT_EQ(h.text_at(18, 44, 27), " Simulate NCOA OUTPUT File ");
        EXPECT_EQ(h.text_at(20, 44, 27), "  Display Filled Out Form  ");
        EXPECT_EQ(h.text_at(22, 44, 27), "         End Send          ");
        EXPECT_EQ(h.message(), SOURCE_PROMPT);
    });
    // ESC on the first step ends run, and the callback above is played before this key is read.
    h.console.key(KEY_ESC);
    SendScreen().run(send);
}

TEST(SendScreen, TabWithoutASourceFileGoesToEndSendAndBack) {
    Headless h;
    SendJob send;
    start(h);
    Walk walk{h, {}};
    // With no SOURCE file open, TAB has just two stops, the path and End Send. The third TAB
    // therefore lands on End Send, where ENTER leaves the screen.
    walk.keys({KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER});
    SendScreen().run(send);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, END_PROMPT, SOURCE_PROMPT, END_PROMPT}));
}

TEST(SendScreen, TheWholeWalkOnDriveA) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    Walk walk{h, {}};
    // The field already holds "c:\" and typing appends to it, which yields the full path expected
    // below.
    walk.type("lists\\members.txt");
    // ENTER opens the file, TAB passes Choose Fields, two ENTERs accept the drive and the diskette
    // size, one accepts the target path and the last runs the analysis.
    walk.keys({KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    // Five TABs go from the formatting step over write, simulate, order form and End Send round to
    // the SOURCE path, where ESC leaves.
    walk.keys({KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_ESC});
    SendScreen().run(send);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, CHOOSE_PROMPT, GROUP_PROMPT,
                                                   GROUP_PROMPT, TARGET_PROMPT, ANALYZE_PROMPT, FORMAT_PROMPT,
                                                   WRITE_PROMPT_1, SIMULATE_PROMPT_1, ORDER_PROMPT, END_PROMPT,
                                                   SOURCE_PROMPT}));
    EXPECT_STREQ(send.send_source_path, "c:\\lists\\members.txt");
    EXPECT_STREQ(send.input_file_path, "a:\\members.fix");
    EXPECT_EQ(send.record.record_count, 3);
    EXPECT_TRUE(send.analysis_done);
    EXPECT_EQ(send.record.field_number[ROLE_ZIP], 5);
    // The map file describes the ZIP as "99999-4444", so the record is not marked as holding five
    // digits only. The test with "99999" in its map file expects 1 here.
    EXPECT_EQ(send.record.zip5_only, 0);
    // The counts on screen.
    EXPECT_EQ(h.text_at(11, 62, 9), "       3 ");
    EXPECT_EQ(h.text_at(12, 66, 5), "   1 ");
    EXPECT_EQ(h.text_at(9, 24, 20), "c:\\lists\\members.txt");
}

// Keys that reach step n (1 to 11) from the start of the screen, with the
// SOURCE path typed.
std::vector<int16_t> keys_to_step(int n) {
    const std::vector<int16_t> walk = {KEY_ENTER, KEY_TAB,  KEY_ENTER, KEY_ENTER, KEY_ENTER,
                                       KEY_ENTER, KEY_TAB,  KEY_TAB,   KEY_TAB,   KEY_TAB};
    // Takes the first n - 1 keys: step 1 needs none, step 7 needs six, the sixth being the ENTER
    // that runs the analysis, and step 11 needs all ten and stands on End Send. An n outside 1 to
    // 11 would give an invalid range.
    return {walk.begin(), walk.begin() + (n - 1)};
}

class EscInStep : public ::testing::TestWithParam<int> {};

TEST_P(EscInStep, ReturnsAtOnce) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    // The relative name typed next is appended to this folder's path, which the field shows at the
    // start.
    h.set_working_directory(h.drive('C') / "lists");
    h.console.type("members.txt");
    const std::vector<int16_t> keys = keys_to_step(GetParam());
    for (const int16_t key : keys) h.console.key(key);
    h.console.key(KEY_ESC);
    SendScreen().run(send);  // a further key would run the script out
    // "members.txt" is 11 characters, each read as a key, and the final ESC is one more. For step
    // 11 that makes 11 + 10 + 1 = 22, so a step that asked for another key after ESC would not
    // match.
    EXPECT_EQ(h.console.keys_read, static_cast<long>(11 + keys.size() + 1));
}

// Range leaves out its upper end, so this runs steps 1 to 11.
INSTANTIATE_TEST_SUITE_P(SendScreen, EscInStep, ::testing::Range(1, 12));

// The row of the focused widget (cyan): the two radio groups share a prompt.
int focus_row(Headless& h) {
    // Scans from the top and returns the first row with a focus-coloured cell, or 0 when nothing
    // has the focus. The outermost rows and columns are left out, and with them the message line
    // in row 25.
    for (int row = 2; row <= 24; ++row) {
        for (int col = 2; col <= 79; ++col) {
            if (h.cell(row, col).attr == 0x3F) return row;
        }
    }
    return 0;
}

TEST(SendScreen, ShiftTabGoesBackAlongTheStepsTheUserCameBy) {
    struct Case {
        const char* name;
        std::vector<int16_t> keys;  // after the SOURCE path is typed
        std::vector<std::string> prompts;
        // An index into prompts, where the entry is the turning point. Zero means the case has no
        // way back to compare and switches the row check off.
        size_t back_from;  // from this prompt on the focus retraces the way before it
    };
    const Case cases[] = {
        {"at the first step nothing", {KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_ESC}, {SOURCE_PROMPT, SOURCE_PROMPT, SOURCE_PROMPT}, 0},
        {"from the formatting step to the start",
         {KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB,
          KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_SHIFT_TAB, KEY_ESC},
         {SOURCE_PROMPT, CHOOSE_PROMPT, GROUP_PROMPT, GROUP_PROMPT, TARGET_PROMPT, ANALYZE_PROMPT, FORMAT_PROMPT,
          ANALYZE_PROMPT, TARGET_PROMPT, GROUP_PROMPT, GROUP_PROMPT, CHOOSE_PROMPT, SOURCE_PROMPT, SOURCE_PROMPT,
          SOURCE_PROMPT},
         6},
        {"from End Send back to where TAB left, not the step above it",
         {KEY_ENTER, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_SHIFT_TAB, KEY_ESC},
         {SOURCE_PROMPT, CHOOSE_PROMPT, GROUP_PROMPT, GROUP_PROMPT, TARGET_PROMPT, ANALYZE_PROMPT, END_PROMPT,
          ANALYZE_PROMPT},
         6},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        start(h);
        make_members(h);
        h.set_working_directory(h.drive('C') / "lists");
        h.console.type("members.txt");
        std::vector<std::string> prompts;
        std::vector<int> rows;
        for (const int16_t key : c.keys) {
            // Both vectors grow together, so prompts[i] and rows[i] describe the same moment, just
            // before key i is read. Typing the path beforehand adds no entry.
            h.console.then([&] {
                prompts.push_back(h.message());
                rows.push_back(focus_row(h));
            });
            h.console.key(key);
        }
        SendScreen().run(send);
        EXPECT_EQ(prompts, c.prompts) << c.name;
        EXPECT_EQ(h.console.keys_read, static_cast<long>(11 + c.keys.size())) << c.name;
        // The groups share a prompt; the focus shows which one it is.
        for (size_t i = c.back_from + 1; c.back_from > 0 && i < rows.size() && i <= 2 * c.back_from; ++i) {
            // The way back mirrors the way there around back_from. With 6, row 7 must equal row 5,
            // row 8 row 4, and so on to row 12, which equals row 0. In the End Send case there are
            // only eight entries, so the loop stops after comparing row 7 with row 5.
            EXPECT_EQ(rows[i], rows[2 * c.back_from - i]) << c.name << " at " << i;
        }
    }
}

TEST(SendScreen, ShiftTabFromATextFieldPutsItsTextBackAndKeepsTheAnalysis) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    h.set_working_directory(h.drive('C') / "lists");
    h.console.type("members.txt");
    h.console.keys({KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    // At the formatting step: back to the path, change it, and back again.
    h.console.keys({KEY_SHIFT_TAB, KEY_SHIFT_TAB});
    h.console.type("zz");
    std::string typed_row;
    h.console.then([&] { typed_row = h.row_text(20); });
    // Leaves the path field without accepting it, so the typed "zz" must vanish from the screen
    // and must not reach input_file_path. Were it stored, the analysis would no longer belong to
    // the path shown.
    h.console.key(KEY_SHIFT_TAB);
    std::string left_row;
    h.console.then([&] {
        left_row = h.row_text(20);
        EXPECT_EQ(h.message(), GROUP_PROMPT);
    });
    h.console.key(KEY_ESC);
    SendScreen().run(send);
    EXPECT_NE(typed_row.find("members.fixzz"), std::string::npos) << typed_row;
    EXPECT_EQ(left_row.find("zz"), std::string::npos) << left_row;
    EXPECT_NE(left_row.find("a:\\members.fix"), std::string::npos) << left_row;
    EXPECT_STREQ(send.input_file_path, "a:\\members.fix");
    EXPECT_TRUE(send.analysis_done);
}

TEST(SendScreen, RolesChangedAfterAnAnalysisGetALayoutThatFitsThem) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    h.console.type("lists\\members.txt");
    // Drive A, the analysis, then round to Choose Fields again.
    h.console.keys({KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    // Starting at the formatting step, six TABs pass write, simulate, order form, End Send and the
    // SOURCE path and stop on Choose Fields, which ENTER opens.
    h.console.keys({KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER});
    // Secondary Addr (the eighth role) is given field 3, measured 6 wide.
    for (int role = 1; role < ROLE_SECONDARY; ++role) h.console.key(KEY_TAB);
    // The role starts with no field, so three UPs count from 0 to field 3, the city column. Its
    // longest entry is Nashua, hence the length of 6.
    h.console.keys({KEY_UP, KEY_UP, KEY_UP, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB});
    h.console.keys({KEY_TAB, KEY_TAB, KEY_ENTER});  // ZIP box, records, Accept
    for (int role = ROLE_ZIP4; role <= ROLE_COUNT; ++role) h.console.key(KEY_TAB);
    h.console.keys({KEY_TAB, KEY_ENTER});
    // Drive A again, then straight to the write, which needs no new analysis.
    h.console.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_TAB, KEY_TAB, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC});
    SendScreen().run(send);
    EXPECT_EQ(send.record.field_number[ROLE_SECONDARY], 3);
    EXPECT_EQ(send.record.length[ROLE_SECONDARY], 6);
    // The city now appears twice, once for each role it fills. The columns are 10, 10, 6, 6, 2 and
    // 10 wide, 44 characters before the line end, so the output shows that the layout was widened
    // for the new role without running Analyze again.
    EXPECT_EQ(Headless::read_file(h.drive('A') / "members.fix"),
              "Smith     12 Oak St Dover Dover NH03820     \r\n"
              "Jones, Jr.9 Elm Rd  Keene Keene NH03431-1234\r\n"
              "Acme Co   1 Mill WayNashuaNashuaNH03060     \r\n");
}

TEST(SendScreen, TheSourcePathStartsAsTheCurrentDirectoryAndItsBackslash) {
    struct Case {
        size_t length;  // of the current directory's DOS path, "c:\\" included
        std::string shown;
    };
    const std::string name(50, 'd');
    const Case cases[] = {
        {44, "c:\\" + name.substr(0, 41) + "\\"},
        {45, "c:\\" + name.substr(0, 42) + "\\"},
        // Longer than the request allows: the drive's root.
        {46, "c:\\"},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        start(h);
        // The length includes the three characters of "c:\", so 45 means a 42-letter folder. With
        // its closing backslash that path is 46 characters and just fills the field, while a
        // length of 46 would need 47.
        const std::filesystem::path folder = h.drive('C') / name.substr(0, c.length - 3);
        std::filesystem::create_directory(folder);
        h.set_working_directory(folder);
        h.console.key(KEY_ESC);
        SendScreen().run(send);
        EXPECT_EQ(std::string(send.send_source_path), c.shown) << c.length;
        EXPECT_EQ(trimmed(h.text_at(9, 24, 46)), c.shown) << c.length;
    }
}

TEST(SendScreen, TabAtChooseFieldsWithARequiredRoleMissingGoesToEndSend) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    // Overwrites the map file from make_members: the fourth entry is empty, so the state has no
    // field, and the ZIP is given as five digits.
    Headless::write_file(h.drive('C') / "lists" / "members.fld", "\"LAST\",\"DELIVERY\",\"CITY\",\"\",\"99999\",");
    Walk walk{h, {}};
    walk.retype("c:\\lists\\members.txt");
    // TAB at Choose Fields brings up the missing-role message instead of the next step. ENTER
    // closes it, and ESC is then read on End Send.
    walk.keys({KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_ESC});
    SendScreen().run(send);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT, CHOOSE_PROMPT,
                                                   "Fields missing: State | Hit any key", END_PROMPT}));
    EXPECT_EQ(send.record.zip5_only, 1);
}

// A list whose first line names its columns needs no field-map file: TAB
// past Choose Fields finds the roles the names gave, and the walk goes on.
TEST(SendScreen, TheColumnNamesGiveTheRolesThatTabPastChooseFieldsNeeds) {
    Headless h;
    SendJob send;
    start(h);
    std::filesystem::create_directory(h.drive('C') / "lists");
    Headless::write_file(h.drive('C') / "lists" / "named.txt",
                         "Name,Street Address,City,State,Zip Code,\n"
                         "Smith,12 Oak St,Dover,NH,03820,\n"
                         "Acme Co,1 Mill Way,Nashua,NH,03060,\n");
    Walk walk{h, {}};
    walk.retype("c:\\lists\\named.txt");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_ESC});
    SendScreen().run(send);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, SOURCE_PROMPT,
                                                   "SOURCE line 1 holds field names, not a record | Hit any key",
                                                   CHOOSE_PROMPT, GROUP_PROMPT, GROUP_PROMPT}));
    // The trailing comma adds an empty sixth field after the five named ones.
    EXPECT_EQ(send.record.source_field_count, 6);
    const std::vector<std::pair<int32_t, int32_t>> roles = {
        {ROLE_LAST, 1}, {ROLE_DELIVERY, 2}, {ROLE_CITY, 3}, {ROLE_STATE, 4}, {ROLE_ZIP, 5}};
    for (const auto& [role, field] : roles) EXPECT_EQ(send.record.field_number[static_cast<size_t>(role)], field) << role;
    // Roles taken from column names stay in the job record; passing Choose Fields with TAB must
    // not write a map file next to the list.
    EXPECT_FALSE(std::filesystem::exists(h.drive('C') / "lists" / "named.fld"));
}

TEST(SendScreen, SpaceActsAsEnterOnItsButtonsAndF1ShowsHelpThere) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    Walk walk{h, {}};
    walk.retype("c:\\lists\\members.txt");
    // Entry 0 belongs to retype, so the first F1 is entry 6, on Analyze, and entry 7 is the help
    // waiting for a key. The ENTER there must only close the help; the SPACE after it runs the
    // analysis, which moves the focus on to formatting in entry 9.
    walk.keys({KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_F1, KEY_ENTER, KEY_SPACE, KEY_TAB, KEY_TAB,
               KEY_TAB, KEY_TAB, KEY_F1, 'x', KEY_SPACE});
    // The script has no ESC: run returns because the final SPACE presses End Send.
    SendScreen().run(send);
    EXPECT_TRUE(send.analysis_done);
    EXPECT_EQ(walk.seen[6], ANALYZE_PROMPT);
    EXPECT_EQ(walk.seen[7], "Hit any key");
    EXPECT_EQ(walk.seen[8], ANALYZE_PROMPT);
    EXPECT_EQ(walk.seen[9], FORMAT_PROMPT);
    EXPECT_EQ(walk.seen[walk.seen.size() - 3], END_PROMPT);
    EXPECT_EQ(walk.seen[walk.seen.size() - 2], "Hit any key");
    EXPECT_EQ(walk.seen.back(), END_PROMPT);
}

TEST(SendScreen, OtherDriveByLetter) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    std::filesystem::create_directories(h.root() / "d" / "Data");
    h.map_drive('D', h.root() / "d");
    h.set_working_directory(h.root() / "d" / "Data");
    Walk walk{h, {}};
    walk.key(KEY_DEL);  // the SOURCE path starts as D's current directory
    // The starting text "d:\data\" is eight characters, one DEL for each after HOME.
    walk.keys({KEY_HOME, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL});
    walk.retype("c:\\lists\\members.txt");
    // Two SPACEs move the mark from Drive A over Drive B to Other, and ENTER there asks for a
    // letter.
    walk.keys({KEY_ENTER, KEY_TAB, KEY_SPACE, KEY_SPACE, KEY_ENTER});
    h.console.then([&] {
        EXPECT_EQ(h.message(), "Type drive letter");
        EXPECT_EQ(h.cell(25, 1).attr, 0x4F);
    });
    h.console.key('d');
    // The letter replaces the label in the first row of the group and the mark moves there with
    // the focus, while Other is free to be chosen again.
    h.console.then([&] {
        EXPECT_EQ(h.text_at(15, 10, 13), " (X) Drive D ");
        EXPECT_EQ(h.cell(15, 11).attr, 0x3F);
        EXPECT_EQ(h.text_at(17, 10, 13), " ( ) Other   ");
    });
    walk.key(KEY_ENTER);
    // The drive is stored only once ENTER accepts the group. A drive that is not a diskette has no
    // size and no diskette count, so both areas are blanked and the next step is the target path,
    // proposed in the drive's current directory.
    h.console.then([&] {
        EXPECT_EQ(send.target_drive, 'D');
        EXPECT_EQ(h.text_at(14, 27, 10), std::string(10, ' '));
        // Only the background half of the attribute is compared, since a blank cell shows no
        // foreground.
        EXPECT_EQ(h.cell(14, 27).attr & 0xF0, 0x10);
        EXPECT_EQ(h.text_at(12, 44, 27), std::string(27, ' '));
        EXPECT_EQ(trimmed(h.text_at(20, 11, 25)), "d:\\data\\members.fix");
    });
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ESC});
    SendScreen().run(send);
    EXPECT_STREQ(send.input_file_path, "d:\\data\\members.fix");
    // A fresh analysis for an other drive skips the formatting step.
    EXPECT_EQ(walk.seen.back(), WRITE_PROMPT_OTHER);
}

// Each case in a process of its own: the screen's widgets keep their state
// for the whole run, as they do in the program.
class DriveLetterAnswer : public ::testing::TestWithParam<int16_t> {};

TEST_P(DriveLetterAnswer, ThatIsNoLetterChangesNothing) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    Walk::clear_field(h);
    h.console.type("c:\\lists\\members.txt");
    // UP from Drive A wraps round to Other, ENTER asks for the letter and the parameter is the
    // answer. An ESC given here cancels just the question, which is why every case still needs the
    // ESC queued further down.
    h.console.keys({KEY_ENTER, KEY_TAB, KEY_UP, KEY_ENTER, GetParam()});
    h.console.then([&] {
        EXPECT_EQ(h.message(), GROUP_PROMPT);
        EXPECT_EQ(h.text_at(15, 10, 13), " ( ) Drive A ");
        EXPECT_EQ(h.text_at(17, 10, 13), " (X) Other   ");
        EXPECT_EQ(send.target_drive, 'A');
    });
    h.console.key(KEY_ESC);
    SendScreen().run(send);
}

// The bracket is the character right after Z in ASCII, so it catches a letter range that reaches
// one too far.
INSTANTIATE_TEST_SUITE_P(SendScreen, DriveLetterAnswer, ::testing::Values(int16_t{'7'}, KEY_F1, KEY_ESC, int16_t{'['}));

TEST(SendScreen, DriveBProposesTheSourceNameOnB) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    Walk::clear_field(h);
    h.console.type("c:\\lists\\members.txt");
    // DOWN marks Drive B, ENTER accepts it and TAB passes the size. The proposed path must already
    // be stored at that point, because ESC then leaves the path field without accepting it.
    h.console.keys({KEY_ENTER, KEY_TAB, KEY_DOWN, KEY_ENTER, KEY_TAB});
    h.console.then([&] {
        EXPECT_EQ(h.message(), TARGET_PROMPT);
        EXPECT_EQ(send.target_drive, 'B');
        EXPECT_EQ(trimmed(h.text_at(20, 11, 25)), "b:\\members.fix");
    });
    h.console.key(KEY_ESC);
    SendScreen().run(send);
    EXPECT_STREQ(send.input_file_path, "b:\\members.fix");
}

TEST(SendScreen, UnreadyOtherDriveIsReported) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    h.map_drive('E', h.root() / "no such folder");
    Walk walk{h, {}};
    walk.retype("c:\\lists\\members.txt");
    // Typing the letter raises no error; the drive is tried when the following ENTER accepts the
    // group. The error and the hint then take one key each, and the focus stays on the group, so
    // another drive can be chosen.
    walk.keys({KEY_ENTER, KEY_TAB, KEY_UP, KEY_ENTER, 'e', KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ESC});
    SendScreen().run(send);
    EXPECT_EQ(walk.seen[5], "Type drive letter");
    EXPECT_EQ(walk.seen[7], "Error: Drive not ready | Hit any key");
    Notice hint{NoticeKind::drive_hint};
    hint.drive = 'E';
    EXPECT_EQ(walk.seen[8], notice_text(hint));
    EXPECT_EQ(walk.seen[9], GROUP_PROMPT);
}

struct BadPath {
    // Becomes part of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    std::string working;  // under C:'s folder
    std::string typed;
    std::string message;
};

// With "c:\" in front and "\x.txt" behind, this gives 3 + 76 + 6 = 85 characters, over the limit
// of 79. The next case reaches 9 + 44 = 53, which is under 79 but more than the 46 the field can
// show.
const std::string DEEP = "lists\\" + std::string(70, 'd');

class BadSourcePath : public ::testing::TestWithParam<BadPath> {};

INSTANTIATE_TEST_SUITE_P(
    SendScreen, BadSourcePath,
    ::testing::Values(
        BadPath{"empty", "", "", "SOURCE path empty | Hit any key"},
        // The field holds 46 characters: longer full paths come from relative ones.
        BadPath{"full_path_over_79", DEEP, "x.txt", "SOURCE path invalid | Hit any key"},
        BadPath{"full_path_over_46", "lists", std::string(40, 'y') + ".txt", "SOURCE path invalid | Hit any key"},
        BadPath{"unknown_drive", "", "q:\\x.txt", "SOURCE path invalid | Hit any key"},
        BadPath{"no_such_file", "", "c:\\lists\\nothing.txt", "Couldn't open SOURCE file | Hit any key"},
        BadPath{"a_folder", "", "c:\\lists", "Couldn't open SOURCE file | Hit any key"},
        // A folder LISTS beside lists: which one the lower-case field means is lost.
        BadPath{"two_folders_that_differ_in_case", "LISTS", "c:\\lists\\members.txt",
                "SOURCE path names more than one file | Hit any key"}),
    [](const ::testing::TestParamInfo<BadPath>& info) { return std::string(info.param.name); });

TEST_P(BadSourcePath, ReturnsToTheSourcePath) {
    const BadPath& c = GetParam();
    {
        Headless h;
        SendJob send;
        start(h);
        make_members(h);
        std::filesystem::path working = h.drive('C');
        if (!c.working.empty()) {
            std::string host = c.working;
            // The case is written with DOS separators, but a host may take a backslash as an
            // ordinary character of a file name, so they are turned into slashes before the folder
            // is created.
            for (char& ch : host) if (ch == '\\') ch = '/';
            working /= host;
            std::filesystem::create_directories(working);
        }
        h.set_working_directory(working);
        Walk walk{h, {}};
        // The field starts as the current directory, or the root when that is too long.
        h.console.key(KEY_END);
        for (int i = 0; i < 46; ++i) h.console.key(KEY_BACKSPACE);
        // For the empty case this types nothing but still notes the prompt, so every case has the
        // same five entries.
        walk.type(c.typed);
        walk.keys({KEY_ENTER, KEY_ENTER, KEY_TAB, KEY_ESC});
        SendScreen().run(send);
        // Stops the test here if the walk was shorter or longer, because the lines below index
        // into seen.
        ASSERT_EQ(walk.seen.size(), 5u) << c.name;
        EXPECT_EQ(walk.seen[2], c.message) << c.name;
        EXPECT_EQ(walk.seen[3], SOURCE_PROMPT) << c.name;
        EXPECT_EQ(walk.seen[4], END_PROMPT) << c.name;  // no SOURCE file open
    }
}

TEST(SendScreen, FullSourcePathOfFortySixCharactersIsAccepted) {
    Headless h;
    SendJob send;
    start(h);
    // 39 letters and ".txt" make 43 characters, and "c:\" brings the full path to 46, the longest
    // accepted.
    const std::string name = std::string(39, 'n') + ".txt";
    Headless::write_file(h.drive('C') / name, "a,b\n");
    ASSERT_EQ(("c:\\" + name).size(), 46u);
    h.console.type(name);
    h.console.keys({KEY_ENTER, KEY_ESC});
    SendScreen().run(send);
    EXPECT_EQ(std::string(send.send_source_path), "c:\\" + name);
    EXPECT_NE(send.source_file, nullptr);
    EXPECT_EQ(send.record.source_field_count, 2);
}

TEST(SendScreen, NewSourceKeepsTheOldCountAndEmptiesTheDiskettes) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    Headless::write_file(h.drive('C') / "lists" / "other.txt", "a,b,c,d,e\n");
    Walk::clear_field(h);
    h.console.type("c:\\lists\\members.txt");
    // After the analysis, five TABs lead from formatting round to the SOURCE path.
    h.console.keys({KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_TAB, KEY_TAB, KEY_TAB,
                    KEY_TAB, KEY_TAB});
    // Exactly the length of "c:\lists\members.txt": 3 + 6 + 11 characters.
    for (int i = 0; i < 20; ++i) h.console.key(KEY_BACKSPACE);
    h.console.type("c:\\lists\\other.txt");
    h.console.key(KEY_ENTER);
    // Opening another file drops what depended on the old one: the analysis flag, the diskette
    // count and the roles, as other.txt has no map file. The record count on screen remains until
    // the next analysis.
    h.console.then([&] {
        EXPECT_EQ(h.message(), CHOOSE_PROMPT);
        EXPECT_EQ(h.text_at(11, 62, 9), "       3 ");
        EXPECT_EQ(h.text_at(12, 66, 5), "     ");
        EXPECT_EQ(send.record.field_number[ROLE_LAST], 0);
        EXPECT_FALSE(send.analysis_done);
    });
    h.console.key(KEY_ESC);
    SendScreen().run(send);
}

TEST(SendScreen, EnteringAgainClosesTheSourceAndKeepsTheRoles) {
    Headless h;
    SendJob send;
    SendScreen screen;
    start(h);
    make_members(h);
    Walk::clear_field(h);
    h.console.type("c:\\lists\\members.txt");
    // DOWN marks Drive B, but ESC leaves before ENTER accepts it, so target_drive keeps its A.
    h.console.keys({KEY_ENTER, KEY_TAB, KEY_DOWN, KEY_ESC});
    screen.run(send);
    ASSERT_NE(send.source_file, nullptr);
    ASSERT_EQ(send.record.field_number[ROLE_CITY], 3);

    Walk walk{h, {}};
    // Runs at the first prompt of the second entry, after run has closed the old file and reset
    // the path but before any key is read.
    h.console.then([&] {
        EXPECT_EQ(send.source_file, nullptr);
        EXPECT_EQ(trimmed(h.text_at(9, 24, 46)), "c:\\");
        // Drive B is still shown, but the target is A until Write To is passed.
        EXPECT_EQ(h.text_at(16, 10, 13), " (X) Drive B ");
        EXPECT_EQ(send.target_drive, 'A');
        EXPECT_EQ(h.text_at(14, 27, 10), " (X) 1.2M ");
        EXPECT_EQ(h.text_at(12, 44, 19), "# Diskettes Needed:");
    });
    // TAB goes straight to End Send although roles are still known, because no SOURCE file is
    // open.
    walk.keys({KEY_TAB, KEY_ESC});
    screen.run(send);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{SOURCE_PROMPT, END_PROMPT}));
    EXPECT_EQ(send.record.field_number[ROLE_CITY], 3);
}

TEST(SendScreen, OtherDriveAfterACompleteAnalysisOffersFormatting) {
    Headless h;
    SendJob send;
    start(h);
    make_members(h);
    Walk walk{h, {}};
    walk.retype("c:\\lists\\members.txt");
    // Drive A, analysed; then back round to Write To and drive C.
    walk.keys({KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_TAB, KEY_TAB, KEY_ENTER, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB,
               KEY_TAB, KEY_TAB, KEY_TAB, KEY_UP, KEY_ENTER, 'c', KEY_ENTER, KEY_TAB, KEY_TAB, KEY_ESC});
    SendScreen().run(send);
    EXPECT_EQ(send.target_drive, 'C');
    EXPECT_EQ(walk.seen[walk.seen.size() - 2], ANALYZE_PROMPT);
    EXPECT_EQ(walk.seen.back(), FORMAT_PROMPT);
}

TEST(SendScreen, DisketteSizeEnterRecountsAfterAnAnalysis) {
    Headless h;
    SendJob send;
    start(h);
    std::string big;
    // The longest values are Name19999 with 9 characters and the street with 23. With 4 for the
    // city, 2 for the state and 5 for the ZIP, a record is 43 characters long.
    for (int i = 0; i < 20000; ++i) big += "Name" + std::to_string(i) + ",1 Long Street Name Here,City,NH,03820\n";
    Headless::write_file(h.drive('C') / "big.txt", big);
    Headless::write_file(h.drive('C') / "big.fld", "\"LAST\",\"DELIVERY\",\"CITY\",\"ST\",\"99999\",");
    h.console.type("big.txt");
    h.console.keys({KEY_ENTER, KEY_TAB, KEY_ENTER, KEY_TAB, KEY_TAB, KEY_ENTER, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB,
                    KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER});
    h.console.then([&] {
        EXPECT_EQ(h.message(), GROUP_PROMPT);
        EXPECT_EQ(h.text_at(12, 66, 5), "   1 ");
    });
    // Two SPACEs move the mark from the first size to the third, stored as 2 since the sizes count
    // from 0. ENTER alone must renew the diskette count, as no second analysis is run.
    h.console.keys({KEY_SPACE, KEY_SPACE, KEY_ENTER});
    h.console.then([&] {
        EXPECT_EQ(send.diskette_size, 2);
        // 20000 records of 43 characters and a line end: 900000 bytes.
        EXPECT_EQ(send.record.record_length, 43);
        EXPECT_EQ(send.input_diskettes, 3);
        EXPECT_EQ(h.text_at(12, 66, 5), "   " + std::to_string(send.input_diskettes) + " ");
    });
    h.console.key(KEY_ESC);
    SendScreen().run(send);
}

// ------------------------------------------------------- command shell

// A shell that cannot be started, noting the cursor it was handed.
struct UnstartableShell : CommandShellBackend {
    explicit UnstartableShell(HeadlessConsole& shown_on) : console(shown_on) {}
    bool run() override {
        ++runs;
        // Brings the console up to date first, so that last_cursor holds the cursor as the shell
        // would find it.
        present_screen();
        cursor = console.last_cursor;
        return false;
    }
    HeadlessConsole& console;
    int runs = 0;
    CursorState cursor{};
};

TEST(FormatDiskettesShell, ShowsTheInstructionsLeavesAndDrawsEverythingAgain) {
    Headless h;
    SendJob send;
    init_video();
    send.input_diskettes = 3;
    send.output_diskettes = 12;
    SendScreen().format_diskettes_shell(send);
    ASSERT_EQ(h.shell.runs, 1);
    // This vector counts rows from 0 while cursor and text_at count from 1, so shown[12] is the
    // screen's row 13, where the cursor waits on a blank line.
    const std::vector<std::string>& shown = h.shell.screen_at_run;
    ASSERT_EQ(shown.size(), 25u);
    auto row = [](std::string text) {
        text.resize(80, ' ');
        return text;
    };
    EXPECT_EQ(shown[1], row("     For NCOA INPUT, format 3 diskette(s)"));
    EXPECT_EQ(shown[3], row("     For Simulated NCOA OUTPUT, format 12 diskette(s)"));
    // A: is a plain folder here.
    const std::vector<std::string> instructions = formatting_instructions('A');
    ASSERT_EQ(instructions.size(), 3u);
    for (size_t i = 0; i < instructions.size(); ++i) {
        // The indent takes 5 of the 80 columns, so at most 75 characters of an instruction are
        // visible.
        EXPECT_EQ(shown[5 + i], row("     " + instructions[i].substr(0, 75))) << i;
    }
    EXPECT_EQ(shown[9], row("     To return to TARVENO, type \"exit\""));
    for (const size_t blank : {0u, 2u, 4u, 8u, 10u, 11u, 12u, 24u}) EXPECT_EQ(shown[blank], row("")) << blank;
    EXPECT_EQ(h.shell.cursor_at_run.row, 13);
    EXPECT_EQ(h.shell.cursor_at_run.col, 1);
    // Afterwards the main screen and the Send Data screen are back.
    EXPECT_NE(h.row_text(1).find("TARVENO 4.03"), std::string::npos) << h.screen();
    EXPECT_EQ(h.text_at(7, 29, 22), "Create NCOA INPUT File");
    EXPECT_EQ(h.text_at(16, 45, 25), "  Write NCOA INPUT File  ");
}

TEST(FormatDiskettesShell, ShowsTheCursorForTheShellAndGoesOnWhenItCannotStart) {
    Headless h;
    SendJob send;
    init_video();
    UnstartableShell shell(h.console);
    install_command_shell(&shell);
    // Hidden beforehand, so a visible cursor inside the shell proves that format_diskettes_shell
    // turned it on.
    hide_cursor();
    SendScreen().format_diskettes_shell(send);
    // The local backend is destroyed when the test ends, so the harness's own shell is installed
    // again before that.
    install_command_shell(&h.shell);
    ASSERT_EQ(shell.runs, 1);
    EXPECT_TRUE(shell.cursor.visible);
    EXPECT_EQ(shell.cursor.row, 13);
    EXPECT_EQ(shell.cursor.col, 1);
    // The cursor state reaches the console when the screen is presented, so this must come before
    // last_cursor is read. The cursor has to be hidden again although the shell never started.
    present_screen();
    EXPECT_FALSE(h.console.last_cursor.visible);
    EXPECT_EQ(h.text_at(7, 29, 22), "Create NCOA INPUT File");
}

}  // namespace
