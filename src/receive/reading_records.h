// What the team builds for the records of a reading: each SOURCE line with
// its NCOA OUTPUT record made into its FORWARD line, or passed over, or
// found not to match. Pure work, on any thread; the reading handles the
// results in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "job/job_record.h"
#include "job/layout_reader.h"
#include "job/ncoa_output_record.h"
#include "job/pass_pipeline.h"
#include "receive/forward_record.h"
#include "receive/reading_rules.h"
#include "text/source_line.h"

enum class RecordOutcome : uint8_t {
    line,                // a FORWARD line to write
    passed_over,         // a bad address, and good ones only were asked for
    last_name_mismatch,  // the reading ends here
    source_nul,          // the SOURCE line holds a NUL byte: the reading ends here
};

struct BuiltRecord {
    RecordOutcome outcome;
    uint8_t answer;        // reading_answer_of the record
    uint32_t line_at;      // in the lines of its part
    uint32_t line_length;  // line feed included
};

// Records one member of the team builds at a time: enough to make a
// hand-over rare.
constexpr size_t READING_PART_RECORDS = 16;

class ReadingRecords {
public:
    // The job's choices and what the layout file said; they stay as they
    // are while the records are built.
    ReadingRecords(int16_t record_choice, int16_t case_choice, const ReceiveJob& receive, const JobRecord& layout);

    // The records [first, last) of part `part` of batch, by member.
    void build(const PassBatch& batch, size_t part, size_t first, size_t last, unsigned member);

    // Once built: record i's outcome and, for a line, its text (line feed
    // included).
    const BuiltRecord& record(const PassBatch& batch, size_t i) const { return built[batch.slot()][i]; }
    std::string_view line(const PassBatch& batch, size_t i) const;
    // The texts record i's LAST name check compared, worked out again on the
    // main thread (member 0's room).
    LastNameTexts mismatch_texts(const PassBatch& batch, size_t i);

private:
    struct Room {
        std::array<char, SOURCE_LINE_MAX> cleaned;
        NcoaOutputRecord ncoa;
        ForwardLine line;
        LastNameTexts compared;
    };
    void build_record(const PassBatch& batch, size_t i, Room& room, BuiltRecord& record, std::string& lines) const;

    int16_t record_choice;
    int16_t case_choice;
    const ReceiveJob& receive;
    const JobRecord& layout;
    std::vector<Room> rooms;
    // For each of the two batches in the pipeline: what was built for each
    // record, and the lines of each part, one after another, whoever built
    // them (their room stays from batch to batch).
    std::array<std::vector<BuiltRecord>, 2> built;
    std::array<std::vector<std::string>, 2> part_lines;
};
