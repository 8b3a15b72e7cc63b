#include "send/simulate.h"

#include <array>
#include <cstring>
#include <string_view>

#include "job/ncoa_output_record.h"

namespace {

// Above this a record is ZIP+4 coded.
constexpr uint16_t ZIP4_ABOVE = 6000;
// Above this a record carries the company line.
constexpr uint16_t COMPANY_ABOVE = 20000;
// Below this a record has moved.
constexpr uint16_t MOVED_BELOW = 16000;
// Below this a move comes with the new address.
constexpr uint16_t NEW_ADDRESS_BELOW = 20000;
// Above this a record that has not moved gets the long Nixie footnotes.
constexpr uint16_t FOOTNOTES_ABOVE = 20000;

// The answers as the service spells them.
constexpr std::string_view STD_ZIP = "01234";
constexpr std::string_view STD_ZIP4 = "5678";
constexpr std::string_view STD_DELIVERY_POINT = "00";
constexpr std::string_view STD_CHECK_DIGIT = "1";
constexpr std::string_view ZIP4_CODED = "2";
constexpr std::string_view STD_STATE = "NH";
constexpr std::string_view STD_CITY = "STANDARDIZED CITY";
constexpr std::string_view STD_CITY_SHORT = "STANDARD CITY";
constexpr std::string_view STD_DELIVERY_ADDRESS = "9000 STANDARDIZED BLVD";
constexpr std::string_view STD_COMPANY = "THE STANDARDIZED COMPANY";
constexpr std::string_view STD_CARRIER_ROUTE = "CR66";
constexpr std::string_view MOVE_TYPE = "F";
constexpr std::string_view MOVED_WITH_ADDRESS = "M";
constexpr std::string_view MOVED_WITH_ADDRESS_DATE = "9101";
constexpr std::string_view MOVED_WITHOUT_ADDRESS = "K";
constexpr std::string_view MOVED_WITHOUT_ADDRESS_DATE = "9102";
constexpr std::string_view NEW_DELIVERY_ADDRESS = "1234 FORWARDING ST";
constexpr std::string_view NEW_CITY = "FORWARD CITY";
constexpr std::string_view NEW_STATE = "HI";
constexpr std::string_view NEW_ZIP = "98765";
constexpr std::string_view NEW_ZIP4 = "4321";
constexpr std::string_view NEW_DELIVERY_POINT = "00";
constexpr std::string_view NEW_CHECK_DIGIT = "5";
constexpr std::string_view NEW_CARRIER_ROUTE = "CR99";
constexpr std::string_view NIXIE_MOVED = "A  ";
constexpr std::string_view NIXIE_FOOTNOTES = " B   F       N     T";
constexpr std::string_view NIXIE_NOT_MOVED = "  C";

constexpr NcoaFieldEntry ECHO = NCOA_OUTPUT_FIELDS[NCOA_INPUT_ECHO];
static_assert(ECHO.position == 1 && ECHO.width == NCOA_INPUT_ECHO_WIDTH,
              "the simulated answers follow the echo of the NCOA INPUT record");

// ------------------------------------------------------------ the answers

enum Move : uint8_t { MOVED_WITH_NEW_ADDRESS, MOVED_WITHOUT_NEW_ADDRESS, NOT_MOVED_FOOTNOTES, NOT_MOVED_C };
constexpr int MOVE_KINDS = 4;
constexpr int ANSWER_KINDS = 2 * 2 * MOVE_KINDS;

// Columns 201 to 470 of one kind of answer: every text written through the
// field table onto blanks, in the order the service's rules decide them.
void compose_answers(char* record, bool zip4, bool company, Move move) {
    std::memset(record + NCOA_INPUT_ECHO_WIDTH, ' ', NCOA_OUTPUT_RECORD_LENGTH - NCOA_INPUT_ECHO_WIDTH);
    put_ncoa_field(record, NCOA_STD_ZIP, STD_ZIP);
    if (zip4) {
        put_ncoa_field(record, NCOA_STD_ZIP4, STD_ZIP4);
        put_ncoa_field(record, NCOA_STD_DELIVERY_POINT, STD_DELIVERY_POINT);
        put_ncoa_field(record, NCOA_STD_CHECK_DIGIT, STD_CHECK_DIGIT);
        put_ncoa_field(record, NCOA_ZIP_CODE_FLAG, ZIP4_CODED);
    }
    put_ncoa_field(record, NCOA_STD_STATE, STD_STATE);
    put_ncoa_field(record, NCOA_STD_CITY, STD_CITY);
    put_ncoa_field(record, NCOA_STD_CITY_SHORT, STD_CITY_SHORT);
    put_ncoa_field(record, NCOA_STD_DELIVERY_ADDRESS, STD_DELIVERY_ADDRESS);
    if (company) put_ncoa_field(record, NCOA_STD_SECONDARY_ADDRESS, STD_COMPANY);
    put_ncoa_field(record, NCOA_STD_CARRIER_ROUTE, STD_CARRIER_ROUTE);
    switch (move) {
        case MOVED_WITH_NEW_ADDRESS:
            put_ncoa_field(record, NCOA_MOVE_TYPE, MOVE_TYPE);
            put_ncoa_field(record, NCOA_DELIVERABILITY_CODE, MOVED_WITH_ADDRESS);
            put_ncoa_field(record, NCOA_MOVE_EFFECTIVE_DATE, MOVED_WITH_ADDRESS_DATE);
            put_ncoa_field(record, NCOA_NEW_DELIVERY_ADDRESS, NEW_DELIVERY_ADDRESS);
            put_ncoa_field(record, NCOA_NEW_CITY, NEW_CITY);
            put_ncoa_field(record, NCOA_NEW_STATE, NEW_STATE);
            put_ncoa_field(record, NCOA_NEW_ZIP, NEW_ZIP);
            put_ncoa_field(record, NCOA_NEW_ZIP4, NEW_ZIP4);
            put_ncoa_field(record, NCOA_NEW_DELIVERY_POINT, NEW_DELIVERY_POINT);
            put_ncoa_field(record, NCOA_NEW_CHECK_DIGIT, NEW_CHECK_DIGIT);
            put_ncoa_field(record, NCOA_NEW_CARRIER_ROUTE, NEW_CARRIER_ROUTE);
            put_ncoa_field(record, NCOA_NIXIE_FLAG, NIXIE_MOVED);
            break;
        case MOVED_WITHOUT_NEW_ADDRESS:
            put_ncoa_field(record, NCOA_MOVE_TYPE, MOVE_TYPE);
            put_ncoa_field(record, NCOA_DELIVERABILITY_CODE, MOVED_WITHOUT_ADDRESS);
            put_ncoa_field(record, NCOA_MOVE_EFFECTIVE_DATE, MOVED_WITHOUT_ADDRESS_DATE);
            put_ncoa_field(record, NCOA_NIXIE_FLAG, NIXIE_MOVED);
            break;
        case NOT_MOVED_FOOTNOTES:
            put_ncoa_field(record, NCOA_NIXIE_FOOTNOTES, NIXIE_FOOTNOTES);
            break;
        case NOT_MOVED_C:
            put_ncoa_field(record, NCOA_NIXIE_FLAG, NIXIE_NOT_MOVED);
            break;
    }
}

int answer_kind(bool zip4, bool company, Move move) { return (zip4 ? 8 : 0) + (company ? 4 : 0) + move; }

// The 16 kinds of answer, each composed once: a record then takes its
// columns 201 to 470 in one copy, which keeps a pass of millions of records
// close to the speed of writing them.
struct AnswerTails {
    std::array<std::array<char, NCOA_OUTPUT_RECORD_LENGTH>, ANSWER_KINDS> records{};
    AnswerTails() {
        for (int zip4 = 0; zip4 < 2; ++zip4) {
            for (int company = 0; company < 2; ++company) {
                for (int move = 0; move < MOVE_KINDS; ++move) {
                    const auto kind = static_cast<Move>(move);
                    compose_answers(records[static_cast<size_t>(answer_kind(zip4 != 0, company != 0, kind))].data(),
                                    zip4 != 0, company != 0, kind);
                }
            }
        }
    }
};

const AnswerTails& answer_tails() {
    static const AnswerTails tails;
    return tails;
}

}  // namespace

uint16_t next_simulation_random(SimulationRandom& random) {
    random.state = random.state * 214013U + 2531011U;
    return static_cast<uint16_t>((random.state >> 16) & 0x7FFF);
}

namespace {

// Columns 201 to 470 of the next record and its terminator.
void put_simulated_answers(char* record, SimulationRandom& random) {
    // Four draws, in the order the answers depend on them.
    const bool zip4 = next_simulation_random(random) > ZIP4_ABOVE;
    const bool company = next_simulation_random(random) > COMPANY_ABOVE;
    Move move = NOT_MOVED_C;
    if (next_simulation_random(random) < MOVED_BELOW) {
        move = next_simulation_random(random) < NEW_ADDRESS_BELOW ? MOVED_WITH_NEW_ADDRESS : MOVED_WITHOUT_NEW_ADDRESS;
    } else if (next_simulation_random(random) > FOOTNOTES_ABOVE) {
        move = NOT_MOVED_FOOTNOTES;
    }
    // Columns 201 to 470 are the answers and blanks only: an NCOA INPUT record
    // longer than the echo would otherwise show through between them (after
    // the city, the address and the rest), and Receive Data would read it as
    // part of them. Every answer is printable text, so only the echo needs
    // the clean-up of stray bytes.
    const auto& tail = answer_tails().records[static_cast<size_t>(answer_kind(zip4, company, move))];
    std::memcpy(record + NCOA_INPUT_ECHO_WIDTH, tail.data() + NCOA_INPUT_ECHO_WIDTH,
                NCOA_OUTPUT_RECORD_LENGTH - NCOA_INPUT_ECHO_WIDTH);
    record[NCOA_OUTPUT_RECORD_LENGTH] = '\0';
}

}  // namespace

size_t fill_simulated_record(char* record, size_t length, SimulationRandom& random) {
    put_simulated_answers(record, random);
    const auto width = static_cast<size_t>(NCOA_INPUT_ECHO_WIDTH);
    if (length < width) std::memset(record + length, ' ', width - length);
    return NCOA_OUTPUT_RECORD_LENGTH;
}
