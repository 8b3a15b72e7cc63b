/*
 * Drives the two screens on which the fields of a text file are matched to roles, and compares
 * text and colours cell by cell. A test queues keys and checks in a headless console first and
 * then calls run or choose_field_number, which uses them up in order, so a check sees the screen
 * as it stands between two keys. The first screen goes through twelve input roles, a ZIP check
 * box, a browse button and an accept button; the second does the same for thirteen code roles
 * without the check box. What the user chose is read back from the job record. The tables of row
 * places serve all these checks and are indexed by role.
 */
#include "ui/choose_fields_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "job/job_record.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "support/headless.h"
#include "text/source_line.h"

namespace {

constexpr uint8_t FIELD = 0x70;   // black on light grey
constexpr uint8_t FOCUS = 0x3F;   // bright white on cyan
constexpr uint8_t LABEL = 0x17;   // light grey on blue
constexpr uint8_t BRIGHT = 0x1F;  // bright white on blue
constexpr uint8_t ALERT = 0x4F;   // bright white on red

const std::string FIELD_PROMPT = "SPACE, UP or DOWN arrow to choose field | ENTER to accept";
const std::string NEXT_PROMPT = "SPACE to see next record in file | TAB or ENTER to next choice";
const std::string NO_MORE = "No more records | Hit any key";
const std::string EMPTY = "Input file empty | Hit any key";

// Where each role's row is: number box column, label, value box.
struct RowPlace {
    int16_t role;
    int row;
    int box_col;
    int label_col;
    std::string label;
    // Kept apart from row because the footnotes box lies one row below its label: label on 18, box
    // on 19.
    int value_row;
    int value_col;
    // Characters of text the box can show. On the screen it is two cells wider, with a blank on
    // either side of the text.
    int width;
};

// The rows stand in the order of the role numbers, and tests look them up as INPUT_ROWS[role - 1].
// A new or moved row has to keep that order.
const std::vector<RowPlace> INPUT_ROWS = {
    {ROLE_PREFIX, 9, 4, 11, "        Prefix:", 9, 28, 28},
    {ROLE_FIRST, 10, 4, 11, "         First:", 10, 28, 28},
    {ROLE_MIDDLE, 11, 4, 11, "        Middle:", 11, 28, 28},
    {ROLE_LAST, 12, 4, 11, "  Last or Both:", 12, 28, 28},
    {ROLE_SUFFIX, 13, 4, 11, "        Suffix:", 13, 28, 10},
    {ROLE_COMPANY, 14, 4, 11, "       Company:", 14, 28, 48},
    {ROLE_DELIVERY, 15, 4, 11, " Delivery Addr:", 15, 28, 48},
    {ROLE_SECONDARY, 16, 4, 11, "Secondary Addr:", 16, 28, 48},
    {ROLE_CITY, 17, 4, 11, "          City:", 17, 28, 28},
    {ROLE_STATE, 18, 4, 11, "         State:", 18, 28, 2},
    {ROLE_ZIP, 19, 4, 11, "  ZIP (-ZIP+4):", 19, 28, 10},
    {ROLE_RECORD_ID, 20, 4, 11, "     Record ID:", 20, 28, 16},
};

// Ordered by role like the table above and looked up as CODE_ROWS[role - ROLE_ZIP4]. Here screen
// order and role order differ: the second column starts with the fifth entry, and the rows go back
// to the first column for the move type.
const std::vector<RowPlace> CODE_ROWS = {
    {ROLE_ZIP4, 9, 4, 11, "   ZIP+4 (4 Digits):", 9, 32, 4},
    {ROLE_DELIVERY_POINT, 10, 4, 11, "     Delivery Point:", 10, 32, 4},
    {ROLE_CHECK_DIGIT, 11, 4, 11, "        Check Digit:", 11, 32, 4},
    {ROLE_CARRIER_ROUTE, 12, 4, 11, "      Carrier Route:", 12, 32, 4},
    {ROLE_BAD_ADDRESS_FLAG, 9, 44, 51, "   Bad Address Flag:", 9, 72, 4},
    {ROLE_ZIP_CODE_FLAG, 12, 44, 51, "      ZIP Code Flag:", 12, 72, 4},
    {ROLE_APARTMENT_INDICATOR, 13, 44, 51, "Apartment Indicator:", 13, 72, 4},
    {ROLE_RRHC_INDICATOR, 14, 44, 51, "    RR/HC Indicator:", 14, 72, 4},
    {ROLE_MOVE_TYPE, 17, 4, 11, "          Move Type:", 17, 32, 4},
    {ROLE_DELIVERABILITY_CODE, 18, 4, 11, "Deliverability Code:", 18, 32, 4},
    {ROLE_MOVE_EFFECTIVE_DATE, 19, 4, 11, "Move Effective Date:", 19, 32, 4},
    {ROLE_NIXIE_FLAG, 17, 44, 51, "         Nixie Flag:", 17, 72, 4},
    {ROLE_NIXIE_FOOTNOTES, 18, 44, 51, "    Nixie Footnotes:", 19, 50, 27},
};

// The SOURCE file as Send Data leaves it for the screens: open, its fields
// counted. Closed with the test, before the headless platform goes.
struct OpenSource {
    SendJob send;
    OpenSource(Headless& h, const std::string& bytes, int16_t field_count) {
        // The file is written before it is opened below, and the path c:\list.txt reaches it
        // because drive C: of the headless platform is this folder.
        Headless::write_file(h.drive('C') / "list.txt", bytes);
        init_video();
        std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\list.txt");
        send.source_file = open_text_file(send.send_source_path, FileMode::read);
        // The count is given by the test and not taken from the file. It limits how high a role's
        // field number can be stepped.
        send.record.source_field_count = field_count;
    }
    ~OpenSource() { close_send_source(send); }
    // A copy would hold the same open file, and both destructors would close it.
    OpenSource(const OpenSource&) = delete;
    OpenSource& operator=(const OpenSource&) = delete;
};

// " value " as a value box of this width shows it.
std::string in_box(const std::string& value, int width) {
    // The value must not be longer than the box: the difference is unsigned and would wrap round
    // to a huge count of blanks. Callers cut first. in_box("NH", 2) is " NH ".
    return " " + value + std::string(static_cast<size_t>(width) - value.size(), ' ') + " ";
}

// The number box: " nn  " (format "%2ld" in a box of width 3), blank for 0.
std::string number_in_box(int32_t number) {
    if (number == 0) return std::string(5, ' ');
    char text[16];
    // 7 becomes "  7  " and 37 becomes " 37  ", five cells each. 300 would make six, so the test
    // with three hundred fields compares with a literal of its own.
    std::snprintf(text, sizeof text, " %2ld  ", static_cast<long>(number));
    return text;
}

// The row as drawn: label, number box and value box, in normal or focused
// colours.
void expect_row(const Headless& h, const JobRecord& job, const RowPlace& p, const std::string& value, bool focused) {
    // Names the role in each failure message; the same lines below run for up to thirteen rows of
    // a screen.
    SCOPED_TRACE("role " + std::to_string(p.role));
    EXPECT_EQ(h.text_at(p.row, p.label_col, static_cast<int>(p.label.size())), p.label);
    EXPECT_EQ(h.cell(p.row, p.label_col).attr, focused ? BRIGHT : LABEL);
    // The expected number is read from the job at the moment of the check, so a queued check
    // follows the changes that earlier keys have made. The value, on the other hand, is what the
    // caller expects.
    EXPECT_EQ(h.text_at(p.row, p.box_col, 5), number_in_box(job.field_number[static_cast<size_t>(p.role)]));
    EXPECT_EQ(h.cell(p.row, p.box_col).attr, focused ? FOCUS : FIELD);
    // The first and the last cell of a box are looked at, which catches a box that is coloured
    // over a part of its width.
    EXPECT_EQ(h.cell(p.row, p.box_col + 4).attr, focused ? FOCUS : FIELD);
    EXPECT_EQ(h.text_at(p.value_row, p.value_col, p.width + 2), in_box(value, p.width));
    EXPECT_EQ(h.cell(p.value_row, p.value_col).attr, focused ? FOCUS : FIELD);
    EXPECT_EQ(h.cell(p.value_row, p.value_col + p.width + 1).attr, focused ? FOCUS : FIELD);
}

void repeat(Headless& h, int16_t key, int times) {
    for (int i = 0; i < times; ++i) h.console.key(key);
}

// From role 1 of the first screen to "See Next Record": the twelve roles and
// the ZIP check box.
void to_first_browse(Headless& h) { repeat(h, KEY_TAB, INPUT_ROLE_COUNT + 1); }

// From role 1 of the first screen through Accept, with the fields as they are.
void accept_first_screen(Headless& h) {
    to_first_browse(h);
    // TAB goes from the browse button to Accept, and ENTER presses it. The second screen follows
    // only if the checks on the required roles pass, so most callers assign those first.
    h.console.keys({KEY_TAB, KEY_ENTER});
}

// The smallest set that passes the checks of the first screen: a name, the delivery address, city,
// state and ZIP. The numbers fit RECORD_1, where field 4 is "Smith" and field 11 is "03820".
void assign_required_roles(JobRecord& job) {
    job.field_number[ROLE_LAST] = 4;
    job.field_number[ROLE_DELIVERY] = 7;
    job.field_number[ROLE_CITY] = 9;
    job.field_number[ROLE_STATE] = 10;
    job.field_number[ROLE_ZIP] = 11;
}

// Joins with bare commas and adds no quotes, so a value that holds a comma would split into two
// fields.
std::string joined(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "," : "") + fields[i];
    return line;
}

// Record k of a file whose field j holds a letter for j and the record's
// number, so that every value tells field and record apart.
std::vector<std::string> lettered_record(int k, int fields) {
    std::vector<std::string> record;
    for (int j = 1; j <= fields; ++j) {
        // Field 2 of record 3 is "B3". The letters reach to Z, so 26 fields are the limit.
        record.push_back(std::string(1, static_cast<char>('A' + j - 1)) + std::to_string(k));
    }
    return record;
}

const std::vector<std::string> RECORD_1 = {"Mr",        "John",       "Q",     "Smith", "Jr",    "Acme Corp",
                                           "12 Oak St", "Apt 4",      "Dover", "NH",    "03820", "1001"};
const std::vector<std::string> RECORD_2 = {"Ms", "Ann", "", "Lee"};  // fewer fields than the roles ask for
const std::vector<std::string> RECORD_3 = {"Dr",       "Bob", "R",     "Jones",      "III", "Beta Inc",
                                           "9 Elm Rd", "",    "Keene", "NH",         "03431-1234", "1003"};

void assign_input_roles_in_order(JobRecord& job) {
    // Role r takes field r, which matches the column order of the records above.
    for (int r = 1; r <= INPUT_ROLE_COUNT; ++r) job.field_number[static_cast<size_t>(r)] = r;
}

std::string value_of(const JobRecord& job, const std::vector<std::string>& record, int16_t role) {
    const auto field = static_cast<size_t>(job.field_number[static_cast<size_t>(role)]);
    // Empty for a role without a field and for a field past the end of a short record. With
    // RECORD_2, which has four fields, City at field 9 gives "".
    return field >= 1 && field <= record.size() ? record[field - 1] : "";
}

// ------------------------------------------------------------- screens

TEST(ChooseFieldsScreen, FirstScreenShowsEveryRoleWithRecordOne) {
    Headless h;
    OpenSource source(h, joined(RECORD_1) + "\n" + joined(RECORD_3) + "\n", 12);
    SendJob& send = source.send;
    assign_input_roles_in_order(send.record);
    // One role without a field, so that the screen also has to show a row with a blank number and
    // a blank value.
    send.record.field_number[ROLE_MIDDLE] = 0;
    // This runs when the screen has come to wait for its next key, not here. It holds references
    // to h and send, which live until run has returned.
    h.console.then([&] {
        SCOPED_TRACE(h.screen());
        EXPECT_EQ(h.text_at(6, 4, 12), "INPUT FIELDS");
        EXPECT_EQ(h.cell(6, 4).attr, BRIGHT);
        EXPECT_EQ(h.text_at(8, 4, 6), "Field:");
        EXPECT_EQ(h.cell(8, 4).attr, LABEL);
        // The focus starts on the first role, so that row alone is expected in the bright colours.
        for (const RowPlace& p : INPUT_ROWS) expect_row(h, send.record, p, value_of(send.record, RECORD_1, p.role), p.role == ROLE_PREFIX);
        EXPECT_EQ(h.text_at(22, 7, 19), "Record #:        1 ");
        EXPECT_EQ(h.cell(22, 7).attr, LABEL);
        EXPECT_EQ(h.cell(22, 17).attr, FIELD);
        EXPECT_EQ(h.cell(22, 25).attr, FIELD);
        EXPECT_EQ(h.text_at(22, 30, 21), "   See Next Record   ");
        EXPECT_EQ(h.cell(22, 30).attr, FIELD);
        EXPECT_EQ(h.text_at(22, 55, 21), "    Accept Fields    ");
        EXPECT_EQ(h.cell(22, 75).attr, FIELD);
        EXPECT_EQ(h.text_at(19, 48, 30), " [ ] 5 Digits only (no ZIP+4) ");
        EXPECT_EQ(h.cell(19, 48).attr, FIELD);
        EXPECT_EQ(h.cell(19, 77).attr, FIELD);
        EXPECT_EQ(h.message(), FIELD_PROMPT);
    });
    h.console.key(KEY_ESC);
    // The return value tells the caller how the screens were left: KEY_ESC for giving up,
    // KEY_ENTER when the second screen was accepted.
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    EXPECT_EQ(send.record.record_number, 1);
    EXPECT_EQ(send.record.field_number[ROLE_ZIP], 11);
}

TEST(ChooseFieldsScreen, SecondScreenShowsTheCodeGroupsFromRecordOneAgain) {
    constexpr int FIELDS = 26;
    // Record 1 then has "Z1" and 28 letters as its last field, 30 characters. The screen has to
    // show 23 of them and " ...", which together fill the 27 cells.
    const std::string FOOTNOTE_TAIL(28, 'n');
    std::string bytes;
    for (int k = 1; k <= 8; ++k) {
        std::vector<std::string> record = lettered_record(k, FIELDS);
        record[FIELDS - 1] += FOOTNOTE_TAIL;  // 30 characters for the 27-wide footnotes box
        bytes += joined(record) + "\n";
    }
    Headless h;
    OpenSource source(h, bytes, FIELDS);
    SendJob& send = source.send;
    assign_required_roles(send.record);
    // Each code role takes the field with its own number, so a value shown in the wrong row
    // carries the wrong letter. The two lines below make exceptions of the footnotes, which get
    // the long field, and the check digit, which gets none.
    for (const RowPlace& p : CODE_ROWS) send.record.field_number[static_cast<size_t>(p.role)] = p.role;
    send.record.field_number[ROLE_NIXIE_FOOTNOTES] = FIELDS;
    send.record.field_number[ROLE_CHECK_DIGIT] = 0;
    to_first_browse(h);
    // Six steps from record 1 lead to record 7. The second screen must not go on from there, which
    // the check after Accept shows with the values of record 1.
    repeat(h, KEY_SPACE, 6);
    h.console.then([&] { EXPECT_EQ(h.text_at(22, 17, 9), "       7 "); });
    h.console.keys({KEY_TAB, KEY_ENTER});
    h.console.then([&] {
        SCOPED_TRACE(h.screen());
        const std::vector<std::string> first = lettered_record(1, FIELDS);
        for (const RowPlace& p : CODE_ROWS) {
            std::string shown = value_of(send.record, first, p.role).substr(0, static_cast<size_t>(p.width));
            // value_of gave the long field cut to 27 characters; the mark needs four of them, so
            // the text expected here is built again with 23.
            if (p.role == ROLE_NIXIE_FOOTNOTES) shown = (first[FIELDS - 1] + FOOTNOTE_TAIL).substr(0, 23) + " ...";
            expect_row(h, send.record, p, shown, p.role == ROLE_ZIP4);
        }
        const struct {
            int row, col;
            std::string text;
        } headings[] = {{7, 4, "ZIP & CARRIER ROUTE"},
                        {7, 44, "ADDRESS SUMMARY"},
                        {11, 44, "STANDARDIZED DATA CODES"},
                        {16, 4, "NCOA DATA CODES"},
                        {16, 44, "NIXIE ELIMINATION FOOTNOTES"}};
        for (const auto& heading : headings) {
            EXPECT_EQ(h.text_at(heading.row, heading.col, static_cast<int>(heading.text.size())), heading.text);
            EXPECT_EQ(h.cell(heading.row, heading.col).attr, BRIGHT);
        }
        EXPECT_EQ(h.text_at(8, 4, 6), "Field:");
        EXPECT_EQ(h.text_at(8, 44, 6), "Field:");
        EXPECT_EQ(h.cell(8, 44).attr, LABEL);
        EXPECT_EQ(h.text_at(22, 7, 19), "Record #:        1 ");
        EXPECT_EQ(h.text_at(22, 30, 21), "   See Next Record   ");
        EXPECT_EQ(h.text_at(22, 55, 21), "    Accept Fields    ");
        // What only the first screen had is gone.
        EXPECT_EQ(h.text_at(6, 4, 12), std::string(12, ' '));
        EXPECT_EQ(h.text_at(19, 40, 10), std::string(10, ' '));
        // Only the background half of the attribute is compared, as the cell is blank and its
        // foreground cannot be seen.
        EXPECT_EQ(h.cell(19, 48).attr & 0xF0, 0x10);
        EXPECT_EQ(h.text_at(20, 4, 40), std::string(40, ' '));
        EXPECT_EQ(h.message(), FIELD_PROMPT);
    });
    h.console.key(KEY_ESC);
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    EXPECT_EQ(send.record.record_number, 1);
}

TEST(ChooseFieldsScreen, SecondScreenAcceptsWithoutChecksAndTabGoesBackToItsRoles) {
    // Both keys press the button, and run returns KEY_ENTER for either, so the caller need not
    // know about SPACE.
    for (const int16_t accept_key : {KEY_ENTER, KEY_SPACE}) {
        Headless h;
        OpenSource source(h, joined(RECORD_1) + "\n", 12);
        SendJob& send = source.send;
        assign_required_roles(send.record);
        accept_first_screen(h);
        h.console.key(KEY_UP);  // ZIP+4 from field 1
        // The second screen has thirteen roles and no check box, so thirteen TABs lead to the
        // browse button and one more to Accept.
        repeat(h, KEY_TAB, 13);
        h.console.key(KEY_TAB);
        h.console.then([&] {
            EXPECT_EQ(h.message(), "Accept fields as specified above | TAB to next choice");
            EXPECT_EQ(h.cell(22, 55).attr, FOCUS);
        });
        // TAB on Accept is no acceptance: it goes round to the screen's first role and keeps what
        // has been chosen, here field 1 with the value "Mr".
        h.console.key(KEY_TAB);
        h.console.then([&] {
            EXPECT_EQ(h.message(), FIELD_PROMPT);
            expect_row(h, send.record, CODE_ROWS[0], "Mr", true);
            EXPECT_EQ(h.cell(22, 55).attr, FIELD);
        });
        repeat(h, KEY_TAB, 13);
        h.console.keys({KEY_TAB, accept_key});
        EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ENTER) << accept_key;
        EXPECT_EQ(send.record.field_number[ROLE_ZIP4], 1);
        // The other code roles were never given a field. Accepting with them at 0 shows that this
        // screen asks for none.
        for (int r = ROLE_DELIVERY_POINT; r <= ROLE_COUNT; ++r) {
            EXPECT_EQ(send.record.field_number[static_cast<size_t>(r)], 0) << r;
        }
    }
}

// The first row holding a focused cell, and the message line.
std::pair<int, std::string> focus_of(const Headless& h) {
    // Returns at the first focused cell from the top, and row 0 if there is none. The row alone is
    // not enough to tell places apart: the ZIP role and its check box share row 19, and the two
    // buttons share row 22. That is why the message is returned with it.
    for (int row = 2; row <= 24; ++row) {
        for (int col = 2; col <= 79; ++col) {
            if (h.cell(row, col).attr == FOCUS) return {row, h.message()};
        }
    }
    return {0, h.message()};
}

TEST(ChooseFieldsScreen, ShiftTabGoesToThePreviousRoleOrWidgetAndStaysOnTheFirst) {
    const std::string ZIP_BOX = "Return only 5 digit ZIP, ignore ZIP+4? | SPACE to change | ENTER to accept";
    const std::string ACCEPT = "Accept fields specified above | TAB to next choice";
    struct Case {
        const char* name;
        std::vector<int16_t> keys;  // before ESC
        // One entry longer than keys, because the place is noted before each key and once more
        // before the ESC.
        std::vector<std::pair<int, std::string>> seen;  // at each key and at ESC
    };
    // Twelve TABs end on the check box. The list below grows from this one.
    std::vector<int16_t> to_zip_box(INPUT_ROLE_COUNT, KEY_TAB);
    std::vector<int16_t> to_zip_and_back = to_zip_box;
    // ESC on the ZIP box moves on, so the walk ends on a role.
    to_zip_and_back.insert(to_zip_and_back.end(), {KEY_SHIFT_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_SHIFT_TAB,
                                                   KEY_SHIFT_TAB, KEY_SHIFT_TAB});
    std::vector<std::pair<int, std::string>> zip_seen;
    // The roles lie on consecutive rows from 9, one for each of the twelve TABs. The entries added
    // below are the check box and the places after each of the seven further keys.
    for (int r = 0; r < INPUT_ROLE_COUNT; ++r) zip_seen.push_back({9 + r, FIELD_PROMPT});
    zip_seen.insert(zip_seen.end(), {{19, ZIP_BOX}, {20, FIELD_PROMPT}, {19, ZIP_BOX}, {22, NEXT_PROMPT},
                                     {22, ACCEPT}, {22, NEXT_PROMPT}, {19, ZIP_BOX}, {20, FIELD_PROMPT}});
    const Case cases[] = {
        {"the first role stays", {KEY_SHIFT_TAB, KEY_SHIFT_TAB}, {{9, FIELD_PROMPT}, {9, FIELD_PROMPT}, {9, FIELD_PROMPT}}},
        {"back one role",
         {KEY_TAB, KEY_TAB, KEY_SHIFT_TAB},
         {{9, FIELD_PROMPT}, {10, FIELD_PROMPT}, {11, FIELD_PROMPT}, {10, FIELD_PROMPT}}},
        {"round the ZIP box and the buttons", to_zip_and_back, zip_seen},
    };
    for (const Case& c : cases) {
        Headless h;
        OpenSource source(h, joined(RECORD_1) + "\n", 12);
        SendJob& send = source.send;
        assign_required_roles(send.record);
        std::vector<std::pair<int, std::string>> seen;
        for (const int16_t key : c.keys) {
            // Noted before the key is pressed, so an entry shows where the key finds the focus,
            // and the effect of the key appears in the entry after it.
            h.console.then([&] { seen.push_back(focus_of(h)); });
            h.console.key(key);
        }
        h.console.then([&] { seen.push_back(focus_of(h)); });
        h.console.key(KEY_ESC);
        EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC) << c.name;
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

// SHIFT+TAB on the first code role has nowhere to go and must not lead back to the first screen.
// The first two entries are therefore the same row, and the walk then goes down two roles and up
// one.
TEST(ChooseFieldsScreen, ShiftTabOnTheSecondScreenStaysOnItsFirstRoleAndGoesBack) {
    Headless h;
    OpenSource source(h, joined(RECORD_1) + "\n", 12);
    SendJob& send = source.send;
    assign_required_roles(send.record);
    accept_first_screen(h);
    std::vector<std::pair<int, std::string>> seen;
    for (const int16_t key : {KEY_SHIFT_TAB, KEY_TAB, KEY_TAB, KEY_SHIFT_TAB}) {
        h.console.then([&] { seen.push_back(focus_of(h)); });
        h.console.key(key);
    }
    h.console.then([&] { seen.push_back(focus_of(h)); });
    h.console.key(KEY_ESC);
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{
                        {9, FIELD_PROMPT}, {9, FIELD_PROMPT}, {10, FIELD_PROMPT}, {11, FIELD_PROMPT}, {10, FIELD_PROMPT}}));
}

// ------------------------------------------------------- one role's row

TEST(ChooseFieldNumber, StepsBetweenZeroAndTheFieldCountWithoutWrapping) {
    struct Case {
        int32_t start;
        std::vector<int16_t> keys;
        // The key that ends the choice. choose_field_number returns it, so that the caller can
        // tell whether to go on, go back or leave.
        int16_t ending;
        int32_t result;
    };
    // With five fields, seven UPs from 0 stop at 5, and three DOWNs from 2 stop at 0. In the row
    // of other keys the '7' is a digit, but it lies above the field count and so changes nothing,
    // like the letters.
    const Case cases[] = {
        {0, {KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP}, KEY_ENTER, 5},
        {0, {KEY_DOWN}, KEY_TAB, 0},
        {0, {KEY_SPACE, KEY_SPACE}, KEY_ESC, 2},
        {5, {KEY_UP}, KEY_ENTER, 5},
        {2, {KEY_DOWN, KEY_DOWN, KEY_DOWN}, KEY_ENTER, 0},
        {3, {'a', 'Z', '7', KEY_LEFT, KEY_RIGHT, KEY_F1, KEY_BACKSPACE}, KEY_TAB, 3},
        {1, {KEY_UP, KEY_DOWN, KEY_SPACE}, KEY_ENTER, 2},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        init_video();
        send.record.source_field_count = 5;
        // No file is open in this test: the choice works on the fields already split into the job
        // record, and stepping reads nothing from the disk.
        send.record.record_field_count = split_source_record("f1,f2,f3,f4,f5", send.record.record_fields);
        send.record.field_number[ROLE_FIRST] = c.start;
        for (const int16_t key : c.keys) h.console.key(key);
        h.console.key(c.ending);
        EXPECT_EQ(ChooseFieldsScreen().choose_field_number(send, ROLE_FIRST), c.ending) << "from " << c.start;
        EXPECT_EQ(send.record.field_number[ROLE_FIRST], c.result) << "from " << c.start;
        // After the return the row must be back in its normal colours, with number and value in
        // step.
        expect_row(h, send.record, INPUT_ROWS[1], c.result > 0 ? "f" + std::to_string(c.result) : "", false);
        EXPECT_EQ(h.message(), FIELD_PROMPT);
    }
}

TEST(ChooseFieldNumber, DigitsTypedWithinASecondOfEachOtherFormOneNumber) {
    struct Typed {
        int16_t key;
        // Time that passes on the test clock before this key, measured from the one before it.
        uint64_t after_ms;  // since the key before
    };
    struct Case {
        const char* name;
        int32_t start;
        std::vector<Typed> keys;
        int32_t result;
    };
    // Within a run the digits are put together as a number, which is taken only up to the field
    // count of 40. After 4, a 1 would make 41 and is not taken, so 4 stays. After 4 and 5 the run
    // is over, and a 2 starts a new number. An arrow key ends a run as well: 2, UP, 5 gives 5 and
    // not 25. Exactly 1000 ms still belongs to the run, 1001 does not.
    const Case cases[] = {
        {"one digit", 12, {{'7', 0}}, 7},
        {"3 then 7", 0, {{'3', 0}, {'7', 400}}, 37},
        {"a second apart is still one number", 0, {{'3', 0}, {'7', 1000}}, 37},
        {"more than a second apart starts again", 0, {{'3', 0}, {'7', 1001}}, 7},
        {"above the field count: not taken", 5, {{'4', 0}, {'1', 10}}, 4},
        {"a run that went too far starts again", 0, {{'4', 0}, {'5', 10}, {'2', 10}}, 2},
        {"three digits, the third too many", 0, {{'1', 0}, {'2', 10}, {'3', 10}}, 12},
        {"zero gives the role up", 9, {{'0', 0}}, 0},
        {"0 then 8", 20, {{'0', 0}, {'8', 10}}, 8},
        {"UP ends a run", 0, {{'2', 0}, {KEY_UP, 10}, {'5', 10}}, 5},
        {"UP after a number steps from it", 0, {{'3', 0}, {'7', 10}, {KEY_UP, 10}}, 38},
        {"DOWN at the top of a run", 0, {{'4', 0}, {'0', 10}, {KEY_DOWN, 10}}, 39},
        {"the top field itself", 0, {{'4', 0}, {'0', 10}}, 40},
    };
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        init_video();
        send.record.source_field_count = 40;
        std::string record = "f1";
        for (int f = 2; f <= 40; ++f) record += ",f" + std::to_string(f);
        send.record.record_field_count = split_source_record(record.c_str(), send.record.record_fields);
        send.record.field_number[ROLE_FIRST] = c.start;
        // The clock moves only when the script moves it, so the border between 1000 and 1001 ms
        // does not depend on the speed of the machine.
        h.console.clock = 5000;
        for (const Typed& typed : c.keys) {
            // after is captured by value because this runs later, inside choose_field_number, when
            // the loop variable is gone.
            h.console.then([&h, after = typed.after_ms] { h.console.clock += after; });
            h.console.key(typed.key);
        }
        h.console.key(KEY_ENTER);
        EXPECT_EQ(ChooseFieldsScreen().choose_field_number(send, ROLE_FIRST), KEY_ENTER) << c.name;
        EXPECT_EQ(send.record.field_number[ROLE_FIRST], c.result) << c.name;
        expect_row(h, send.record, INPUT_ROWS[1], c.result > 0 ? "f" + std::to_string(c.result) : "", false);
    }
}

TEST(ChooseFieldNumber, TheFocusedRowFollowsEveryStep) {
    Headless h;
    SendJob send;
    init_video();
    send.record.source_field_count = 3;
    send.record.record_field_count = split_source_record("Dover,Keene,Concord", send.record.record_fields);
    // The row of City, found by role number minus one.
    const RowPlace& city = INPUT_ROWS[ROLE_CITY - 1];
    // The checks stand between the keys, so each step has to be drawn before the next key is read,
    // not just when the role is left.
    h.console.then([&] { expect_row(h, send.record, city, "", true); });
    h.console.key(KEY_UP);
    h.console.then([&] { expect_row(h, send.record, city, "Dover", true); });
    h.console.key(KEY_SPACE);
    h.console.then([&] { expect_row(h, send.record, city, "Keene", true); });
    h.console.key(KEY_DOWN);
    h.console.then([&] { expect_row(h, send.record, city, "Dover", true); });
    h.console.key(KEY_ENTER);
    EXPECT_EQ(ChooseFieldsScreen().choose_field_number(send, ROLE_CITY), KEY_ENTER);
    expect_row(h, send.record, city, "Dover", false);
}

TEST(ChooseFieldNumber, AnInputRoleSetBackToZeroLosesItsPlaceAtOnce) {
    struct Case {
        int32_t start;
        int32_t position_after;
        int32_t length_after;
    };
    // From 1, DOWN reaches 0 and the stored position and length are cleared. From 2 it reaches 1,
    // the role still has a field, and both stay as they were.
    const Case cases[] = {{1, 0, 0}, {2, 30, 10}};
    for (const Case& c : cases) {
        Headless h;
        SendJob send;
        init_video();
        send.record.source_field_count = 4;
        send.record.field_number[ROLE_SECONDARY] = c.start;
        send.record.position[ROLE_SECONDARY] = 30;
        send.record.length[ROLE_SECONDARY] = 10;
        // City is a neighbour with values of its own, which must survive when the other role is
        // cleared.
        send.record.position[ROLE_CITY] = 40;
        send.record.length[ROLE_CITY] = 12;
        h.console.key(KEY_DOWN);
        // Looks while the role still has the focus: the clearing belongs to the step itself and
        // must not wait for the TAB.
        h.console.then([&] {
            // Still on the role: nothing has been analysed since.
            EXPECT_EQ(send.record.position[ROLE_SECONDARY], c.position_after) << "from " << c.start;
            EXPECT_EQ(send.record.length[ROLE_SECONDARY], c.length_after) << "from " << c.start;
        });
        h.console.key(KEY_TAB);
        EXPECT_EQ(ChooseFieldsScreen().choose_field_number(send, ROLE_SECONDARY), KEY_TAB);
        EXPECT_EQ(send.record.field_number[ROLE_SECONDARY], c.start - 1);
        EXPECT_EQ(send.record.position[ROLE_CITY], 40);
        EXPECT_EQ(send.record.length[ROLE_CITY], 12);
    }
}

TEST(ShowRoleRow, FitsTheValueToItsBox) {
    const std::string city = "Rancho Santa Margarita Village";  // 30 characters
    const std::string suffix = "Jr Esquire 3";                   // 12 characters
    const std::string long48(48, 'd');
    struct Case {
        int16_t role;
        int32_t field;
        std::string line;
        std::string shown;
    };
    // Where a long value gets a mark, the mark takes the last four cells, and text is left whole
    // only up to the width minus four. For the 28-wide city box that is 24: 25 characters are cut
    // although they would fit. Suffix, state and ZIP+4 have narrow boxes and are cut at the width,
    // without a mark.
    const Case cases[] = {
        {ROLE_CITY, 3, "a,b," + city, city.substr(0, 24) + " ..."},
        {ROLE_CITY, 3, "a,b," + city.substr(0, 25), city.substr(0, 24) + " ..."},
        {ROLE_CITY, 3, "a,b," + city.substr(0, 24), city.substr(0, 24)},  // whole, nothing left behind
        {ROLE_CITY, 2, "a", ""},                                          // past the end of a short record
        {ROLE_CITY, 0, "a,b,c", ""},
        {ROLE_SUFFIX, 1, suffix, suffix.substr(0, 10)},  // cut without a mark
        {ROLE_STATE, 1, "NHX", "NH"},
        {ROLE_DELIVERY, 1, long48, long48.substr(0, 44) + " ..."},
        {ROLE_RECORD_ID, 2, "x,1234567890123", "123456789012 ..."},
        {ROLE_RECORD_ID, 2, "x,123456789012", "123456789012"},
        {ROLE_ZIP4, 1, "12345", "1234"},
        {ROLE_NIXIE_FOOTNOTES, 1, "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvw"},
        {ROLE_NIXIE_FOOTNOTES, 1, "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvw ..."},
    };
    Headless h;  // one screen for all: every value replaces the one before
    SendJob send;
    init_video();
    send.record.source_field_count = 5;
    for (const Case& c : cases) {
        send.record.record_field_count = split_source_record(c.line.c_str(), send.record.record_fields);
        send.record.field_number[static_cast<size_t>(c.role)] = c.field;
        ChooseFieldsScreen().show_role_row(send.record, c.role);
        // Two tables cover the roles: the first twelve in one, the codes from ROLE_ZIP4 on in the
        // other. Both start at index 0.
        const RowPlace& p = c.role <= INPUT_ROLE_COUNT ? INPUT_ROWS[static_cast<size_t>(c.role - 1)]
                                                       : CODE_ROWS[static_cast<size_t>(c.role - ROLE_ZIP4)];
        EXPECT_EQ(h.text_at(p.value_row, p.value_col, p.width + 2), in_box(c.shown, p.width)) << c.line;
        EXPECT_EQ(h.text_at(p.row, p.box_col, 5), number_in_box(c.field)) << c.line;
        EXPECT_EQ(h.cell(p.value_row, p.value_col + 1).attr, FIELD);
        EXPECT_EQ(h.cell(p.row, p.box_col + 1).attr, FIELD);
    }
}

TEST(ShowRoleRow, ReachesTheLastOfThreeHundredFields) {
    Headless h;
    SendJob send;
    init_video();
    send.record.source_field_count = MAX_SOURCE_FIELDS;
    std::vector<std::string> fields;
    for (int j = 1; j <= MAX_SOURCE_FIELDS; ++j) fields.push_back("v" + std::to_string(j));
    send.record.record_field_count = split_source_record(joined(fields).c_str(), send.record.record_fields);
    // Starts one below the limit: the first UP reaches field 300, and the second has to stay
    // there.
    send.record.field_number[ROLE_COMPANY] = MAX_SOURCE_FIELDS - 1;
    h.console.keys({KEY_UP, KEY_UP, KEY_ENTER});
    EXPECT_EQ(ChooseFieldsScreen().choose_field_number(send, ROLE_COMPANY), KEY_ENTER);
    EXPECT_EQ(send.record.field_number[ROLE_COMPANY], MAX_SOURCE_FIELDS);
    // A number of three digits fills the box between its two blanks.
    EXPECT_EQ(h.text_at(14, 4, 5), " 300 ");
    EXPECT_EQ(h.text_at(14, 28, 6), " v300 ");
}

// ------------------------------------------------------------ browsing

TEST(ChooseFieldsBrowse, StepsThroughTheRecordsAndKeepsTheLastAtTheEnd) {
    // Record 3 is longer than a line buffer: it still counts as one record,
    // shown as far as it was read, and record 4 follows it whole.
    std::vector<std::string> long_record = RECORD_3;
    // The twelve fields that the roles ask for come before the 1600 letters and lie within the
    // part that is read, so the row values are those of RECORD_3.
    long_record.push_back(std::string(1600, 'x'));
    const std::vector<std::string> record_4 = {"Mx", "Cy", "", "Ray", "", "", "1 Pine", "", "Troy", "NY", "12180", "4"};
    Headless h;
    OpenSource source(h, joined(RECORD_1) + "\n" + joined(RECORD_2) + "\n" + joined(long_record) + "\n" +
                             joined(record_4) + "\n",
                      12);
    SendJob& send = source.send;
    assign_input_roles_in_order(send.record);
    // Checks the whole screen for one record while the browse button has the focus, so the role
    // rows are expected in normal colours.
    auto expect_record = [&](const std::vector<std::string>& record, int number) {
        SCOPED_TRACE("record " + std::to_string(number));
        for (const RowPlace& p : INPUT_ROWS) expect_row(h, send.record, p, value_of(send.record, record, p.role), false);
        // The number stands at the right of a box of width 7. Six blanks and the number fit as
        // long as it has one digit.
        EXPECT_EQ(h.text_at(22, 17, 9), in_box(std::string(6, ' ') + std::to_string(number), 7));
        EXPECT_EQ(h.cell(22, 30).attr, FOCUS);
        EXPECT_EQ(h.message(), NEXT_PROMPT);
    };
    to_first_browse(h);
    h.console.then([&] { expect_record(RECORD_1, 1); });
    // Keys without a meaning for the button come first and must be passed over: had one of them
    // stepped on, the next check would not find record 2.
    h.console.keys({KEY_F1, 'q', KEY_SPACE});
    // Record 2 has four fields. The rows for fields 5 to 12 must turn blank and not keep the
    // values of record 1.
    h.console.then([&] { expect_record(RECORD_2, 2); });
    h.console.key(KEY_SPACE);
    h.console.then([&] { expect_record(RECORD_3, 3); });
    h.console.key(KEY_SPACE);
    h.console.then([&] { expect_record(record_4, 4); });
    h.console.key(KEY_SPACE);
    h.console.then([&] {
        EXPECT_EQ(h.message(), NO_MORE);
        EXPECT_EQ(h.cell(25, 1).attr, ALERT);
        EXPECT_EQ(h.cell(22, 30).attr, FIELD);
    });
    h.console.key('x');
    // The 'x' answered the message and did nothing else. Record 4 stays on the screen with its
    // number, and the button has the focus again.
    h.console.then([&] { expect_record(record_4, 4); });
    h.console.key(KEY_ESC);
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    EXPECT_EQ(send.record.record_number, 4);
}

TEST(ChooseFieldsBrowse, TheFirstLineThatIsNoRecordEndsTheRecords) {
    Headless h;
    // An empty line stands between the two records. The one behind it is not reached, because
    // reading stops at a line that is no record.
    OpenSource source(h, joined(RECORD_1) + "\n\n" + joined(RECORD_3) + "\n", 12);
    SendJob& send = source.send;
    assign_input_roles_in_order(send.record);
    std::vector<std::string> seen;
    to_first_browse(h);
    // Tried twice, because a second SPACE must not step over the empty line and show the record
    // behind it.
    for (int i = 0; i < 2; ++i) {
        h.console.key(KEY_SPACE);
        h.console.then([&] { seen.push_back(h.message()); });
        h.console.key(KEY_ENTER);
    }
    h.console.then([&] {
        EXPECT_EQ(h.text_at(22, 17, 9), "       1 ");
        EXPECT_EQ(h.text_at(12, 28, 7), " Smith ");
    });
    h.console.key(KEY_ESC);
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    EXPECT_EQ(seen, (std::vector<std::string>{NO_MORE, NO_MORE}));
    EXPECT_EQ(send.record.record_number, 1);
}

TEST(ChooseFieldsBrowse, ALineWithANulByteEndsTheRecordsAndIsNamedOnce) {
    Headless h;
    std::string second = joined(RECORD_3);
    // The first field becomes "Dr" followed by a NUL byte, so the line still begins like a record
    // and is refused for what it holds further on.
    second.insert(2, 1, '\0');
    OpenSource source(h, joined(RECORD_1) + "\n" + second + "\n" + joined(RECORD_3) + "\n", 12);
    SendJob& send = source.send;
    assign_input_roles_in_order(send.record);
    std::vector<std::string> seen;
    to_first_browse(h);
    for (int i = 0; i < 2; ++i) {
        h.console.key(KEY_SPACE);
        h.console.then([&] { seen.push_back(h.message()); });
        h.console.key(KEY_ENTER);
    }
    h.console.then([&] { EXPECT_EQ(h.text_at(22, 17, 9), "       1 "); });
    h.console.key(KEY_ESC);
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    // The first try names the line and the reason; the second finds the records already ended and
    // says no more than that.
    EXPECT_EQ(seen, (std::vector<std::string>{"SOURCE line 2 holds a NUL byte: not a text list | Hit any key", NO_MORE}));
    EXPECT_EQ(send.record.record_number, 1);
}

// ------------------------------------------------------------- accepting

TEST(ChooseFieldsAccept, TheFirstFailedCheckIsShownAndTheRolesComeAgain) {
    struct Case {
        // Roles that get a field, with the same number as the role. What is left out decides the
        // message.
        std::vector<int16_t> roles;
        int16_t accept_key;
        std::string message;
    };
    // The checks run in a fixed order: name, delivery address, city, state, ZIP. The third case
    // lacks both city and ZIP, and the message is about the city. A first name does not count as a
    // name; it takes the last name or the company. With nothing assigned, the first check speaks.
    const Case cases[] = {
        {{ROLE_FIRST, ROLE_DELIVERY, ROLE_CITY, ROLE_STATE, ROLE_ZIP},
         KEY_ENTER,
         "Must contain PERSONAL NAME or COMPANY NAME field | Hit any key"},
        {{ROLE_LAST, ROLE_CITY, ROLE_STATE, ROLE_ZIP}, KEY_SPACE, "Must contain DELIVERY ADDRESS field | Hit any key"},
        {{ROLE_COMPANY, ROLE_DELIVERY, ROLE_STATE}, KEY_SPACE, "Must contain CITY field | Hit any key"},
        {{ROLE_LAST, ROLE_DELIVERY, ROLE_CITY, ROLE_ZIP}, KEY_ENTER, "Must contain STATE field | Hit any key"},
        {{ROLE_COMPANY, ROLE_DELIVERY, ROLE_CITY, ROLE_STATE}, KEY_ENTER, "Must contain ZIP field | Hit any key"},
        {{}, KEY_ENTER, "Must contain PERSONAL NAME or COMPANY NAME field | Hit any key"},
    };
    for (const Case& c : cases) {
        Headless h;
        OpenSource source(h, joined(RECORD_1) + "\n", 12);
        SendJob& send = source.send;
        for (const int16_t role : c.roles) send.record.field_number[static_cast<size_t>(role)] = role;
        to_first_browse(h);
        h.console.keys({KEY_TAB, c.accept_key});
        std::string seen;
        h.console.then([&] {
            seen = h.message();
            EXPECT_EQ(h.cell(25, 40).attr, ALERT);
        });
        h.console.key(KEY_DOWN);  // any key goes on
        // After the message the screen is usable again: the focus is on role 1 and the Accept
        // button is back in its normal colour.
        h.console.then([&] {
            EXPECT_EQ(h.message(), FIELD_PROMPT);
            expect_row(h, send.record, INPUT_ROWS[0], "", true);
            EXPECT_EQ(h.cell(22, 55).attr, FIELD);
        });
        h.console.key(KEY_ESC);
        EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
        EXPECT_EQ(seen, c.message);
    }
}

TEST(ChooseFieldsAccept, TabSkipsTheChecksAndEachFixLeadsToTheNextMessage) {
    Headless h;
    OpenSource source(h, joined(RECORD_1) + "\n", 12);
    SendJob& send = source.send;
    // A company in place of a person's name, with city and ZIP missing, so that two messages come
    // one after the other.
    send.record.field_number[ROLE_COMPANY] = 6;
    send.record.field_number[ROLE_DELIVERY] = 7;
    send.record.field_number[ROLE_STATE] = 10;
    std::vector<std::string> seen;
    auto note = [&] { seen.push_back(h.message()); };
    to_first_browse(h);
    h.console.keys({KEY_TAB, KEY_TAB});  // TAB on Accept: back to role 1 without a check
    h.console.then(note);
    to_first_browse(h);
    h.console.keys({KEY_TAB, KEY_ENTER});
    h.console.then(note);
    h.console.key(KEY_ENTER);
    // After the message the focus is on role 1, and eight TABs lead to City, role 9.
    repeat(h, KEY_TAB, ROLE_CITY - 1);
    h.console.key(KEY_UP);  // City gets field 1
    // Five TABs: state, ZIP, record ID, the check box and the browse button.
    repeat(h, KEY_TAB, INPUT_ROLE_COUNT - ROLE_CITY + 2);
    h.console.keys({KEY_TAB, KEY_ENTER});
    h.console.then(note);
    h.console.key(KEY_ENTER);
    h.console.key(KEY_ESC);
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    // The first entry is the prompt of role 1, seen after TAB on Accept: although city and ZIP
    // were missing, no message came up there.
    EXPECT_EQ(seen, (std::vector<std::string>{FIELD_PROMPT, "Must contain CITY field | Hit any key",
                                              "Must contain ZIP field | Hit any key"}));
    EXPECT_EQ(send.record.field_number[ROLE_CITY], 1);
}

TEST(ChooseFieldsZip, SpaceTogglesTheChoiceAndEscMovesOnToBrowsing) {
    Headless h;
    OpenSource source(h, joined(RECORD_1) + "\n", 12);
    SendJob& send = source.send;
    send.record.zip5_only = 1;
    repeat(h, KEY_TAB, INPUT_ROLE_COUNT);
    h.console.then([&] {
        EXPECT_EQ(h.text_at(19, 48, 30), " [X] 5 Digits only (no ZIP+4) ");
        EXPECT_EQ(h.cell(19, 48).attr, FOCUS);
        EXPECT_EQ(h.message(), "Return only 5 digit ZIP, ignore ZIP+4? | SPACE to change | ENTER to accept");
    });
    // The choice goes from 1 to 0, to 1 and to 0 again. ESC does not leave from this box as it
    // does elsewhere; it moves to the browse button and keeps the last state.
    h.console.keys({KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_ESC});
    h.console.then([&] {
        EXPECT_EQ(send.record.zip5_only, 0);
        EXPECT_EQ(h.text_at(19, 48, 30), " [ ] 5 Digits only (no ZIP+4) ");
        EXPECT_EQ(h.cell(19, 48).attr, FIELD);
        EXPECT_EQ(h.cell(22, 30).attr, FOCUS);
        EXPECT_EQ(h.message(), NEXT_PROMPT);
    });
    // The box is drawn from the job record, so the state chosen before is still there when the
    // screen starts over at role 1.
    h.console.keys({KEY_TAB, KEY_TAB});  // TAB on Accept: the rows and the box are drawn again
    h.console.then([&] { EXPECT_EQ(h.text_at(19, 48, 5), " [ ] "); });
    h.console.key(KEY_ESC);
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    EXPECT_EQ(send.record.zip5_only, 0);
}

// ---------------------------------------------------------------- leaving

TEST(ChooseFieldsLeave, EscAnywhereLeavesAndKeepsTheChangesMade) {
    struct Case {
        const char* where;
        bool on_second_screen;
        // The role's number starts at 0, so one UP makes it 1, and that is the change looked for
        // after ESC.
        int16_t role;  // UP is pressed on it, after tabs_before TABs
        int tabs_before;
        int tabs_after;  // TABs from the role to the ESC
    };
    // The counts follow the order of the screen. For Accept, eleven TABs lead to role 12 and three
    // more pass the check box and the browse button. For the second Accept, eight lead to the move
    // type and six pass four roles and the browse button. The check box is left out, because ESC
    // there moves on and does not leave.
    const Case cases[] = {
        {"role 1", false, ROLE_PREFIX, 0, 0},
        {"role 12", false, ROLE_RECORD_ID, 11, 0},
        {"See Next Record", false, ROLE_PREFIX, 0, 13},
        {"Accept", false, ROLE_RECORD_ID, 11, 3},
        {"code role 25", true, ROLE_NIXIE_FOOTNOTES, 12, 0},
        {"second See Next Record", true, ROLE_ZIP4, 0, 13},
        {"second Accept", true, ROLE_MOVE_TYPE, 8, 6},
    };
    for (const Case& c : cases) {
        Headless h;
        OpenSource source(h, joined(RECORD_1) + "\n", 12);
        SendJob& send = source.send;
        assign_required_roles(send.record);
        if (c.on_second_screen) accept_first_screen(h);
        repeat(h, KEY_TAB, c.tabs_before);
        h.console.key(KEY_UP);
        repeat(h, KEY_TAB, c.tabs_after);
        h.console.key(KEY_ESC);
        EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC) << c.where;
        EXPECT_EQ(send.record.field_number[static_cast<size_t>(c.role)], 1) << c.where;
        // A choice made before the screens opened has to survive as well.
        EXPECT_EQ(send.record.field_number[ROLE_ZIP], 11) << c.where;
    }
}

TEST(ChooseFieldsStart, AFileWithoutAFirstRecordLeavesBeforeAnythingIsDrawn) {
    // Nothing at all, an empty line, a tab and DEL: four ways for the first line to be no record.
    // Good records behind it do not help, as in the second file.
    const char* files[] = {"", "\nSmith,1 Main St\n", "\tSmith,1 Main St\n", "\x7FSmith\n"};
    for (const char* bytes : files) {
        Headless h;
        OpenSource source(h, bytes, 2);
        SendJob& send = source.send;
        const std::string before = h.screen();
        std::string seen;
        h.console.then([&] {
            seen = h.message();
            EXPECT_EQ(h.cell(25, 2).attr, ALERT);
        });
        // ENTER answers the message, yet run returns KEY_ESC: the caller is told that the screens
        // were left, whichever key was pressed.
        h.console.key(KEY_ENTER);
        EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
        EXPECT_EQ(seen, EMPTY);
        // Compares the first 24 rows at 81 characters a row. Row 25 carries the message and has to
        // differ.
        EXPECT_EQ(h.screen().substr(0, 24 * 81), before.substr(0, 24 * 81));
    }
}

TEST(ChooseFieldsStart, ALineBeginningWithAnAccentedLetterIsARecord) {
    Headless h;
    OpenSource source(h, "\xC9mile,Concord\n\xC0lvarez,Keene\n", 2);
    SendJob& send = source.send;
    send.record.field_number[ROLE_LAST] = 1;
    send.record.field_number[ROLE_CITY] = 2;
    h.console.then([&] {
        // Shown as the screen has the letters: code page 437's \x90; it has
        // no capital A with a grave accent, which shows as its ASCII form.
        EXPECT_EQ(h.text_at(12, 28, 7), " \x90mile ");
        EXPECT_EQ(h.text_at(17, 28, 9), " Concord ");
    });
    to_first_browse(h);
    h.console.key(KEY_SPACE);
    h.console.then([&] {
        // The second record shows that browsing converts the letters too, not just the first
        // display.
        EXPECT_EQ(h.text_at(12, 28, 10), " Alvarez  ");
        EXPECT_EQ(h.text_at(22, 17, 9), "       2 ");
    });
    h.console.key(KEY_ESC);
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    EXPECT_EQ(send.record.record_number, 2);
}

TEST(ChooseFieldsStart, ASourceFileThatCannotBeRewoundIsReportedOnEitherScreen) {
    // The number says which lseek fails. The first screen starts with one to rewind the file and
    // the second screen with another, so 1 stops the first and 2 the second.
    for (const int failing_seek : {1, 2}) {
        Headless h;
        OpenSource source(h, joined(RECORD_1) + "\n", 12);
        SendJob& send = source.send;
        assign_required_roles(send.record);
        const std::string before = h.screen();
        // Set after OpenSource has opened the file, so the count begins with the calls that run
        // makes.
        fail_host_call(HostCall::lseek, failing_seek, EINVAL, -1);
        // With the first rewind in order the script has to work its way to the second screen. With
        // the first one failing these keys would be left over and spoil the answer to the message.
        if (failing_seek == 2) accept_first_screen(h);
        std::string seen;
        h.console.then([&] {
            seen = h.message();
            if (failing_seek == 1) {
                EXPECT_EQ(h.screen().substr(0, 24 * 81), before.substr(0, 24 * 81));
            } else {
                // The second screen is already drawn when its rewind fails, while the first one
                // fails before it draws.
                EXPECT_EQ(h.text_at(7, 44, 15), "ADDRESS SUMMARY");
            }
        });
        h.console.key(KEY_ENTER);
        const int16_t result = ChooseFieldsScreen().run(send);
        // Cleared before the checks, so that a failure still waiting cannot hit the next round or
        // another test.
        clear_host_call_failures();
        EXPECT_EQ(result, KEY_ESC) << failing_seek;
        EXPECT_EQ(seen, "Error seeking start of SOURCE file | Hit any key") << failing_seek;
    }
}

TEST(ChooseFieldsStart, TheSecondScreenReadsTheFileFromItsStartAgain) {
    Headless h;
    OpenSource source(h, joined(RECORD_1) + "\n", 12);
    SendJob& send = source.send;
    assign_required_roles(send.record);
    to_first_browse(h);
    // The file is emptied while the first screen is up.
    h.console.then([&] { Headless::write_file(h.drive('C') / "list.txt", ""); });
    // Accept needs the fields assigned above and not the file, so it still succeeds although the
    // file is now empty.
    h.console.keys({KEY_TAB, KEY_ENTER});
    std::string seen;
    h.console.then([&] {
        seen = h.message();
        // The message comes on top of the new screen: its headings are up and those of the first
        // screen are gone.
        EXPECT_EQ(h.text_at(7, 4, 19), "ZIP & CARRIER ROUTE");
        EXPECT_EQ(h.text_at(6, 4, 12), std::string(12, ' '));
    });
    h.console.key(KEY_ENTER);
    EXPECT_EQ(ChooseFieldsScreen().run(send), KEY_ESC);
    // The second screen must read the file anew. If it reused the record kept from the first one,
    // it would show "Smith" and no message.
    EXPECT_EQ(seen, EMPTY);
}

}  // namespace
