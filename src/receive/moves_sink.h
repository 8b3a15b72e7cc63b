// The moves report as a sink of the reading: a CSV file (CR LF, a line of
// names) with a row for every record the service answered with other than
// "not moved, address coded", those that "Get good addresses only" leaves
// out of the FORWARD file among them: who moved, the old address as the list
// had it beside the new one, the answer, the move type and the month filed,
// for a spreadsheet to sort and filter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "receive/reading_files.h"
#include "receive/reading_job.h"
#include "receive/reading_sink.h"

// The report's columns, its line of names: after the SOURCE line, the
// list's own values, then the service's.
constexpr const char* MOVES_COLUMNS[] = {
    "SOURCE Line",    "Record ID",
    "First",          "Last or Both",
    "Company",        "Delivery Addr",
    "Secondary Addr", "City",
    "State",          "ZIP",
    "Answer",         "Answer Code",
    "Move Type",      "Move Type Code",
    "Month Filed",    "New Delivery Addr",
    "New City",       "New State",
    "New ZIP",        "New ZIP+4",
    "Nixie Flag",     "Nixie Footnotes",
};

class MovesSink : public ReadingSink {
public:
    // The job's moves report path and file, and what its layout file said.
    explicit MovesSink(ReadingJob& job);

    bool open(PassReport& report) override;
    void close() override;
    bool begin(int slot) override;
    std::unique_ptr<SinkRoom> make_room() const override;
    SinkMade build(const ReadingPair& pair, SinkRoom& room, std::string& out) const override;
    bool write(std::string_view text, long source_line) override;
    LastNameTexts mismatch_texts(const ReadingPair& pair) override;
    bool settle() override;
    bool put_in_place() override;
    void give_up() override;
    bool writes(const char* path) const override;
    void summarize(ReadingSummary& summary, bool in_place, int32_t handled) const override;
    void tell_end(PassReport& report, const ReadingSummary& summary, bool busy) const override;

private:
    struct Room : SinkRoom {
        // A field's text with its "" read as one quote, and the row.
        std::array<char, SOURCE_LINE_MAX> value;
        std::vector<char> row;
    };

    // Record ID, First, Last or Both, Company and the old address.
    static constexpr size_t LIST_COLUMNS = 9;

    ReadingJob& job;
    SinkFile output;
    int32_t rows_handed = 0;
    // The SOURCE field of each of the list's columns (0: none), and the
    // highest of them, as the layout file says.
    std::array<int, LIST_COLUMNS> list_fields{};
    int last_field = 0;
};
