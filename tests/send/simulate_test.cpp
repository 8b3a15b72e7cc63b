#include "send/simulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "job/job_record.h"
#include "job/ncoa_output_record.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "send/analysis.h"
#include "send/send_source.h"
#include "send/write_pass.h"
#include "support/headless.h"
#include "ui/screen_report.h"
#include "ui/send_screen.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t VISIT_SEED = 22000;
constexpr size_t RECORD = NCOA_OUTPUT_RECORD_LENGTH;
constexpr size_t ECHO = NCOA_INPUT_ECHO_WIDTH;

// ------------------------------------------------------ what a record says

enum class Move { with_new_address, without_new_address, not_moved_footnotes, not_moved_c };

struct Answers {
    bool zip4;
    bool company;
    Move move;
};

bool operator==(const Answers& a, const Answers& b) {
    return a.zip4 == b.zip4 && a.company == b.company && a.move == b.move;
}

// The generator's rule written out once more, for records far into a pass:
// the next record's four draws from state.
uint16_t model_draw(uint32_t& state) {
    state = state * 214013U + 2531011U;
    return static_cast<uint16_t>((state >> 16) & 0x7FFF);
}

Answers model_answers(uint32_t& state) {
    Answers answers{};
    answers.zip4 = model_draw(state) > 6000;
    answers.company = model_draw(state) > 20000;
    if (model_draw(state) < 16000) {
        answers.move = model_draw(state) < 20000 ? Move::with_new_address : Move::without_new_address;
    } else {
        answers.move = model_draw(state) > 20000 ? Move::not_moved_footnotes : Move::not_moved_c;
    }
    return answers;
}

std::vector<Answers> model_pass(uint32_t& state, size_t count) {
    std::vector<Answers> answers;
    for (size_t i = 0; i < count; ++i) answers.push_back(model_answers(state));
    return answers;
}

// The value of every field the answers fill; every other field is blank.
std::vector<std::pair<NcoaField, std::string>> answer_fields(const Answers& answers) {
    std::vector<std::pair<NcoaField, std::string>> fields{
        {NCOA_STD_ZIP, "01234"},
        {NCOA_STD_STATE, "NH"},
        {NCOA_STD_CITY, "STANDARDIZED CITY"},
        {NCOA_STD_CITY_SHORT, "STANDARD CITY"},
        {NCOA_STD_DELIVERY_ADDRESS, "9000 STANDARDIZED BLVD"},
        {NCOA_STD_CARRIER_ROUTE, "CR66"},
    };
    if (answers.zip4) {
        fields.insert(fields.end(), {{NCOA_STD_ZIP4, "5678"},
                                     {NCOA_STD_DELIVERY_POINT, "00"},
                                     {NCOA_STD_CHECK_DIGIT, "1"},
                                     {NCOA_ZIP_CODE_FLAG, "2"}});
    }
    if (answers.company) fields.emplace_back(NCOA_STD_SECONDARY_ADDRESS, "THE STANDARDIZED COMPANY");
    switch (answers.move) {
        case Move::with_new_address:
            fields.insert(fields.end(), {{NCOA_MOVE_TYPE, "F"},
                                         {NCOA_DELIVERABILITY_CODE, "M"},
                                         {NCOA_MOVE_EFFECTIVE_DATE, "9101"},
                                         {NCOA_NEW_DELIVERY_ADDRESS, "1234 FORWARDING ST"},
                                         {NCOA_NEW_CITY, "FORWARD CITY"},
                                         {NCOA_NEW_STATE, "HI"},
                                         {NCOA_NEW_ZIP, "98765"},
                                         {NCOA_NEW_ZIP4, "4321"},
                                         {NCOA_NEW_DELIVERY_POINT, "00"},
                                         {NCOA_NEW_CHECK_DIGIT, "5"},
                                         {NCOA_NEW_CARRIER_ROUTE, "CR99"},
                                         {NCOA_NIXIE_FOOTNOTES, "A"}});
            break;
        case Move::without_new_address:
            fields.insert(fields.end(), {{NCOA_MOVE_TYPE, "F"},
                                         {NCOA_DELIVERABILITY_CODE, "K"},
                                         {NCOA_MOVE_EFFECTIVE_DATE, "9102"},
                                         {NCOA_NIXIE_FOOTNOTES, "A"}});
            break;
        case Move::not_moved_footnotes:
            fields.emplace_back(NCOA_NIXIE_FOOTNOTES, " B   F       N     T");
            break;
        case Move::not_moved_c:
            fields.emplace_back(NCOA_NIXIE_FOOTNOTES, "  C");
            break;
    }
    return fields;
}

// The whole simulated record: the first 200 columns of the NCOA INPUT
// record, then the answers at their fields' columns, blanks everywhere else.
std::string expected_record(const std::string& input_record, const Answers& answers) {
    std::string record(RECORD, ' ');
    record.replace(0, std::min(input_record.size(), ECHO), input_record.substr(0, ECHO));
    for (const auto& [field, text] : answer_fields(answers)) {
        const NcoaFieldEntry& entry = NCOA_OUTPUT_FIELDS[field];
        EXPECT_LE(text.size(), static_cast<size_t>(entry.width)) << entry.name;
        record.replace(static_cast<size_t>(entry.position - 1), text.size(), text);
    }
    return record;
}

// Field by field, so that a failure names the field; then the whole record,
// for the columns no field reads.
void expect_record(const std::string& actual, const std::string& expected) {
    ASSERT_EQ(actual.size(), RECORD);
    for (const NcoaFieldEntry& entry : NCOA_OUTPUT_FIELDS) {
        const auto at = static_cast<size_t>(entry.position - 1);
        const auto width = static_cast<size_t>(entry.width);
        EXPECT_EQ(actual.substr(at, width), expected.substr(at, width)) << entry.name;
    }
    EXPECT_EQ(actual, expected);
}

// ------------------------------------------------------ filling a buffer

// The simulated record of an NCOA INPUT record, made as the write pass makes
// it: the echo's columns of the record copied into a buffer that holds
// whatever an earlier record left there.
std::string simulated(SimulationRandom& random, const std::string& input_record) {
    std::vector<char> buffer(RECORD + 1, '#');
    const size_t echoed = std::min(input_record.size(), ECHO);
    std::memcpy(buffer.data(), input_record.data(), echoed);
    EXPECT_EQ(fill_simulated_record(buffer.data(), echoed, random), RECORD);
    return std::string(buffer.data());
}

// Printable and never blank, so any of it left between the answers shows.
std::string lettered(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

// A record of the sample size: Prefix 3, Last or Both 20 and ZIP 10.
const std::string RECORD_33 = "Mr " "Smith               " "03820-1234";

TEST(SimulatedRecord, TheFirstFiveRecordsOfAVisit) {
    Headless h;
    SimulationRandom random{VISIT_SEED};
    const Answers first_five[] = {
        {true, false, Move::without_new_address},
        {true, true, Move::not_moved_footnotes},
        {true, false, Move::not_moved_c},
        {true, true, Move::with_new_address},
        {true, false, Move::with_new_address},
    };
    int n = 0;
    for (const Answers& answers : first_five) {
        SCOPED_TRACE("record " + std::to_string(++n));
        expect_record(simulated(random, RECORD_33), expected_record(RECORD_33, answers));
    }
}

TEST(SimulatedRecord, ARecordWithoutZip4HasBlanksAfterItsZipAndNoZipCodeFlag) {
    Headless h;
    // The first record of a visit whose first draw is 6000 or less.
    uint32_t state = VISIT_SEED;
    std::vector<Answers> pass = model_pass(state, 40);
    const auto found = std::find_if(pass.begin(), pass.end(), [](const Answers& a) { return !a.zip4; });
    ASSERT_NE(found, pass.end());
    const auto before = static_cast<size_t>(found - pass.begin());
    EXPECT_EQ(before, 8u);
    EXPECT_EQ(*found, (Answers{false, false, Move::with_new_address}));

    SimulationRandom random{VISIT_SEED};
    for (size_t i = 0; i < before; ++i) simulated(random, RECORD_33);
    const std::string record = simulated(random, RECORD_33);
    expect_record(record, expected_record(RECORD_33, *found));
    const NcoaFieldEntry& zip = NCOA_OUTPUT_FIELDS[NCOA_STD_ZIP];
    const NcoaFieldEntry& flag = NCOA_OUTPUT_FIELDS[NCOA_ZIP_CODE_FLAG];
    EXPECT_EQ(record.substr(static_cast<size_t>(zip.position - 1), 13), "01234       N");
    EXPECT_EQ(record[static_cast<size_t>(flag.position - 1)], ' ');
}

TEST(SimulatedRecord, KeepsTheFirst200ColumnsOfTheNcoaInputRecordAndNothingElseOfIt) {
    Headless h;
    struct Case {
        const char* what;
        std::string input_record;
        std::string echo;  // columns 1 to 200 of the simulated record, without trailing blanks
    };
    const Case cases[] = {
        {"33 characters", RECORD_33, RECORD_33},
        {"no role at all", "", ""},
        {"199 characters", lettered(199), lettered(199)},
        {"200 characters", lettered(200), lettered(200)},
        {"201 characters", lettered(201), lettered(200)},
        {"260 characters", lettered(260), lettered(200)},
        {"470 characters", lettered(470), lettered(200)},
        {"600 characters", lettered(600), lettered(200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulationRandom random{VISIT_SEED};
        uint32_t state = VISIT_SEED;
        const Answers answers = model_answers(state);
        const std::string record = simulated(random, c.input_record);
        expect_record(record, expected_record(c.echo, answers));
        // Nothing of the NCOA INPUT record past column 200: between the
        // answers, where the city, the address and the rest leave room.
        EXPECT_EQ(record.find_first_of("abcdefghijklmnopqrstuvwxyz", ECHO), std::string::npos);
    }
}

// A seed whose draw number n (from 1) yields value, the low bits of that
// state chosen by low: the generator's steps undone n times.
uint32_t seed_for(int n, uint16_t value, uint16_t low) {
    constexpr uint32_t MULTIPLIER = 214013U;
    uint32_t inverse = MULTIPLIER;  // each step doubles the correct low bits
    for (int i = 0; i < 5; ++i) inverse *= 2U - MULTIPLIER * inverse;
    uint32_t state = static_cast<uint32_t>(value) << 16 | low;
    for (int i = 0; i < n; ++i) state = (state - 2531011U) * inverse;
    return state;
}

TEST(SimulatedRecord, EachAnswerTurnsExactlyAtItsBound) {
    Headless h;
    struct Case {
        int draw;
        uint16_t value;
        bool moved;  // what draw 3 must have said, for draw 4
        bool zip4;
        bool company;
        Move move;   // what the case decides (the other parts follow the draws)
        const char* what;
    };
    const Case cases[] = {
        {1, 6000, false, false, false, Move::not_moved_c, "no ZIP+4 at 6000"},
        {1, 6001, false, true, false, Move::not_moved_c, "ZIP+4 above 6000"},
        {2, 20000, false, false, false, Move::not_moved_c, "no company line at 20000"},
        {2, 20001, false, false, true, Move::not_moved_c, "the company line above 20000"},
        {3, 15999, true, false, false, Move::with_new_address, "moved below 16000"},
        {3, 16000, false, false, false, Move::not_moved_c, "not moved at 16000"},
        {4, 19999, true, false, false, Move::with_new_address, "the new address below 20000"},
        {4, 20000, true, false, false, Move::without_new_address, "no new address at 20000"},
        {4, 20000, false, false, false, Move::not_moved_c, "\"  C\" at 20000"},
        {4, 20001, false, false, false, Move::not_moved_footnotes, "the footnotes above 20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first seed that gives the value at its draw and, for draw 4,
        // the move the case needs at draw 3.
        uint32_t seed = 0;
        Answers answers{};
        bool found = false;
        for (uint16_t low = 0; low < 1000 && !found; ++low) {
            seed = seed_for(c.draw, c.value, low);
            uint32_t state = seed;
            uint16_t draws[4];
            for (uint16_t& d : draws) d = model_draw(state);
            ASSERT_EQ(draws[c.draw - 1], c.value);
            state = seed;
            answers = model_answers(state);
            found = c.draw < 4 || (draws[2] < 16000) == c.moved;
        }
        ASSERT_TRUE(found);
        // The part the bound decides, as the rule says it; the rest as drawn.
        switch (c.draw) {
            case 1: EXPECT_EQ(answers.zip4, c.zip4); break;
            case 2: EXPECT_EQ(answers.company, c.company); break;
            case 3:
                EXPECT_EQ(answers.move == Move::with_new_address || answers.move == Move::without_new_address, c.moved);
                break;
            default: EXPECT_EQ(answers.move, c.move); break;
        }
        SimulationRandom random{seed};
        expect_record(simulated(random, RECORD_33), expected_record(RECORD_33, answers));
    }
}

TEST(SimulatedRecord, FourDrawsARecordAndEveryRecordIs470Characters) {
    Headless h;
    SimulationRandom random{VISIT_SEED};
    uint32_t state = VISIT_SEED;
    const std::vector<Answers> pass = model_pass(state, 2000);
    size_t seen[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < pass.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const std::string input_record = lettered(i % 300);
        const std::string record = simulated(random, input_record);
        ASSERT_EQ(record.size(), RECORD);
        ASSERT_EQ(record, expected_record(input_record, pass[i]));
        ++seen[static_cast<size_t>(pass[i].move)];
    }
    // The model's pass holds every kind of answer, so each was compared.
    for (const size_t count : seen) EXPECT_GT(count, 100u);
    // The generator is where four draws a record leave it.
    EXPECT_EQ(next_simulation_random(random), model_draw(state));
}

// ------------------------------------------------------ through the pass

using Roles = std::vector<std::pair<int32_t, int32_t>>;  // role, SOURCE field

// Last or Both, Delivery Addr, City, State and ZIP in fields 1 to 5.
const Roles ADDRESS_ROLES{{ROLE_LAST, 1}, {ROLE_DELIVERY, 2}, {ROLE_CITY, 3}, {ROLE_STATE, 4}, {ROLE_ZIP, 5}};

std::string address_source(int count, size_t name_width) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        std::string name = "Name" + std::to_string(i);
        name.resize(std::max(name.size(), name_width), 'n');
        text += name + "," + std::to_string(i) + " Oak St,Dover,NH,0" + std::to_string(3800 + i) + "\n";
    }
    return text;
}

// A visit of the Send Data screen: entered, and left at once with ESC.
void visit_send_data(Headless& h, SendJob& send) {
    h.console.key(KEY_ESC);
    SendScreen().run(send);
}

// The job as Send Data leaves it after an analysis of c:\list.txt for drive C.
void set_up_job(Headless& h, SendJob& send, const std::string& source) {
    Headless::write_file(h.drive('C') / "list.txt", source);
    std::snprintf(send.send_source_path, sizeof send.send_source_path, "c:\\list.txt");
    ScreenReport report{nullptr, nullptr};
    ASSERT_TRUE(open_send_source(send, report));
    for (const auto& [role, field] : ADDRESS_ROLES) send.record.field_number[static_cast<size_t>(role)] = field;
    send.target_drive = 'C';
    std::snprintf(send.input_file_path, sizeof send.input_file_path, "c:\\list.fix");
    ASSERT_EQ(analyze_source(send, report), AnalysisOutcome::completed);
}

// The records of a completed simulated pass, as its file holds them.
std::vector<std::string> simulated_pass(Headless& h, SendJob& send) {
    h.console.key(KEY_ENTER);  // "Records written = ... | Hit any key"
    ScreenReport report{nullptr, nullptr};
    EXPECT_EQ(write_pass(send, WritePassKind::simulated, report), PassOutcome::completed);
    const std::string text = Headless::read_file(h.drive('C') / "list.001");
    std::vector<std::string> records;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a record without its line end";
            break;
        }
        records.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return records;
}

// The lines of a file the passes wrote.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> records;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) break;
        records.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return records;
}

// The first NCOA INPUT records of the pass: the record sample file holds them.
std::vector<std::string> sample_records(Headless& h) {
    return lines_of(Headless::read_file(h.drive('C') / "list.prt"));
}

// All of them, as the write pass of the same job writes them.
std::vector<std::string> input_records(Headless& h, SendJob& send) {
    h.console.key(KEY_ENTER);  // "Records written = ... | Hit any key"
    ScreenReport report{nullptr, nullptr};
    EXPECT_EQ(write_pass(send, WritePassKind::ncoa_input, report), PassOutcome::completed);
    return lines_of(Headless::read_file(h.drive('C') / "list.fix"));
}

TEST(SimulatedPass, WritesEveryRecordWith470CharactersAndItsNcoaInputRecordInFront) {
    // Names of 20 characters make a record of 41; of 230, one whose address
    // lies past the echo. Many records go through many batches and parts.
    struct Case {
        const char* what;
        int count;
        size_t name_width;
        int32_t record_length;
    };
    const Case cases[] = {{"a short record", 12, 20, 41},
                           {"a record longer than 200", 12, 230, 251},
                           {"records over many batches", 3000, 20, 43},
                           {"long records over many batches", 3000, 230, 253}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        SendJob send;
        init_video();
        visit_send_data(h, send);
        set_up_job(h, send, address_source(c.count, c.name_width));
        ASSERT_EQ(send.record.record_length, c.record_length);
        const std::vector<std::string> inputs = input_records(h, send);
        const std::vector<std::string> records = simulated_pass(h, send);
        ASSERT_EQ(records.size(), static_cast<size_t>(c.count));
        ASSERT_EQ(inputs.size(), records.size());
        // The sample file still shows the NCOA INPUT records themselves.
        const std::vector<std::string> sample = sample_records(h);
        ASSERT_EQ(sample.size(), std::min<size_t>(records.size(), 20));
        for (size_t i = 0; i < sample.size(); ++i) EXPECT_EQ(sample[i], inputs[i]) << i;
        uint32_t state = VISIT_SEED;
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i + 1));
            ASSERT_EQ(inputs[i].size(), static_cast<size_t>(c.record_length));
            expect_record(records[i], expected_record(inputs[i], model_answers(state)));
        }
    }
}

TEST(SimulatedPass, TwoPassesOfAVisitDifferAndTheNextVisitRepeatsTheFirst) {
    Headless h;
    SendJob send;
    init_video();
    const std::string source = address_source(6, 10);

    visit_send_data(h, send);
    set_up_job(h, send, source);
    const std::vector<std::string> first = simulated_pass(h, send);
    const std::vector<std::string> second = simulated_pass(h, send);
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_NE(first, second);
    // The second pass goes on where the first left the generator.
    const std::vector<std::string> inputs = sample_records(h);
    uint32_t state = VISIT_SEED;
    model_pass(state, 6);
    for (size_t i = 0; i < second.size(); ++i) {
        SCOPED_TRACE("second pass, record " + std::to_string(i + 1));
        expect_record(second[i], expected_record(inputs[i], model_answers(state)));
    }

    visit_send_data(h, send);
    set_up_job(h, send, source);
    EXPECT_EQ(simulated_pass(h, send), first);
}

}  // namespace
