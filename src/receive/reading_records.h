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

// The records of a reading as a pass builds them: the team builds each
// record (what it is, its FORWARD line in its part's text), the reading
// handles them in order.
class ReadingRecords {
public:
    using Record = BuiltRecord;
    // The FORWARD lines of a part, one after another, whoever built them.
    using Part = std::string;
    struct Room {
        Room() { line.room.reserve(2 * SOURCE_LINE_MAX); }
        std::array<char, SOURCE_LINE_MAX> cleaned;
        NcoaOutputRecord ncoa;
        ForwardLine line;
        LastNameTexts compared;
    };

    // The job's choices and what the layout file said; they stay as they
    // are while the records are built.
    ReadingRecords(int16_t record_choice, int16_t case_choice, const ReceiveJob& receive, const JobRecord& layout);

    // The part's records; line 0 of each is the NCOA OUTPUT record, line 1
    // the SOURCE record.
    void build(const PassPart<Record, Part>& part, Room& room) const;

    // Once built: record i's FORWARD line (line feed included).
    static std::string_view line(const PassBatch<Record, Part>& batch, size_t i);
    // The texts record i's LAST name check compared, worked out again on
    // the main thread.
    LastNameTexts mismatch_texts(const PassBatch<Record, Part>& batch, size_t i);

private:
    void build_record(std::string_view ncoa_line, std::string_view source_line, Room& room, BuiltRecord& record,
                      std::string& lines) const;

    int16_t record_choice;
    int16_t case_choice;
    const ReceiveJob& receive;
    const JobRecord& layout;
    // The main thread's own.
    Room main_room;
};
