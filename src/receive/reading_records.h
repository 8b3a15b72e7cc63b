// What the team builds for the records of a reading: each SOURCE record
// paired with its NCOA OUTPUT record, and what every sink makes of the
// pair. Pure work, on any thread; the reading handles the results in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "job/ncoa_output_record.h"
#include "job/pass_pipeline.h"
#include "receive/reading_sink.h"
#include "text/source_line.h"

enum class RecordOutcome : uint8_t {
    paired,              // handed to the sinks: each made its text or nothing
    last_name_mismatch,  // a sink found the two records do not match: the reading ends here
    source_nul,          // the SOURCE line holds a NUL byte: the reading ends here
};

struct BuiltRecord {
    RecordOutcome outcome;
    uint8_t answer;         // reading_answer_of the record
    uint8_t mismatched_by;  // the sink that found a mismatch
    char move_type;         // the answer's move type, and the month the move was filed
    int16_t move_month;
    // Where each sink's text of the record ends in its part's text; it
    // starts where the record before it in the part ends (or at 0).
    std::array<uint32_t, MAX_READING_SINKS> ends;
};

// Records one member of the team builds at a time: enough to make a
// hand-over rare.
constexpr size_t READING_PART_RECORDS = 16;

class ReadingRecords {
public:
    using Record = BuiltRecord;
    // Each sink's texts of a part, one after another, whoever built them.
    using Part = std::array<std::string, MAX_READING_SINKS>;
    struct Room {
        std::array<char, SOURCE_LINE_MAX> cleaned;
        NcoaOutputRecord ncoa;
        // Each sink's, made the first time this member builds for it.
        std::array<std::unique_ptr<SinkRoom>, MAX_READING_SINKS> sinks;
    };

    // The sinks stay as they are while the records are built.
    explicit ReadingRecords(std::span<ReadingSink* const> sinks) : sinks(sinks) {}

    // The part's records; line 0 of each is the NCOA OUTPUT record, line 1
    // the SOURCE record.
    void build(const PassPart<Record, Part>& part, Room& room) const;

    // Once built: sink k's text of record i (line end included), empty for
    // none.
    static std::string_view text(const PassBatch<Record, Part>& batch, size_t i, size_t k);
    // After a mismatch: the texts the check compared, worked out again on
    // the main thread.
    LastNameTexts mismatch_texts(const PassBatch<Record, Part>& batch, size_t i);

private:
    // The pair of the two lines in room, its answer into record; false, with
    // the outcome, when the SOURCE line holds a NUL byte.
    static bool pair_of(std::string_view ncoa_line, std::string_view source_line, Room& room, BuiltRecord& record,
                        SourceLine& source);
    void build_record(std::string_view ncoa_line, std::string_view source_line, Room& room, BuiltRecord& record,
                      Part& texts) const;

    std::span<ReadingSink* const> sinks;
    // The main thread's own.
    Room main_room;
};
