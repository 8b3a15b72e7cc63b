// What a reading writes, each output a sink: the reading pairs each SOURCE
// record with the NCOA OUTPUT record that answers it and hands the pair to
// every sink. The FORWARD file is one; another output of every reading is
// one more sink, the reading's loop as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "job/ncoa_output_record.h"
#include "job/pass_report.h"
#include "receive/forward_record.h"
#include "receive/reading_rules.h"
#include "receive/reading_summary.h"

// One pair of the reading: the SOURCE record cleaned as Send Data cleaned
// it (its line breaks kept), with its NCOA OUTPUT record and the verdict of
// is_bad_address and the answer (reading_answer_of).
struct ReadingPair {
    SourceLine source;
    const NcoaOutputRecord& ncoa;
    bool bad;
    uint8_t answer;
};

// What a sink made of a pair.
enum class SinkMade : uint8_t {
    nothing,   // the pair has no place in this output
    text,      // its text, line end included, appended for the sink's write
    mismatch,  // the two records do not belong together (the LAST name check): the reading ends there
};

// What one member of the team keeps from pair to pair for one sink.
class SinkRoom {
public:
    virtual ~SinkRoom() = default;
};

// At most this many sinks in one reading.
constexpr size_t MAX_READING_SINKS = 4;

class ReadingSink {
public:
    virtual ~ReadingSink() = default;

    // ----------------------------------------------- before the reading
    // The file checked against every file the reading needs and opened, to
    // replace an earlier one only when the reading ends; false after the
    // notice saying why not (such a file, another run writing it).
    virtual bool open(PassReport& report) = 0;
    // Closes the file without writing it, as when the reading never began.
    virtual void close() = 0;

    // ------------------------------------------------------ the reading
    // Its first lines; slot: its place among the pass's outputs, for the
    // line a signal's way out prints. False when a write failed.
    virtual bool begin(int slot) = 0;
    // Any thread: a room for one member of the team.
    virtual std::unique_ptr<SinkRoom> make_room() const = 0;
    // Any thread, any order: what the sink makes of the pair, its text
    // appended to out.
    virtual SinkMade build(const ReadingPair& pair, SinkRoom& room, std::string& out) const = 0;
    // Main thread, in order: one pair's text written (source_line: the
    // SOURCE line where its record starts); false when the write failed.
    virtual bool write(std::string_view text, long source_line) = 0;
    // After a mismatch: the texts the check compared, worked out again on
    // the main thread.
    virtual LastNameTexts mismatch_texts(const ReadingPair& pair) = 0;

    // ---------------------------------------------------------- its end
    // Every sink's file on the disk itself first, then each put in place,
    // so that a reading cut off anywhere never leaves a summary of another
    // reading beside its outputs; or given up, the earlier file of its name
    // as it was. settle and put_in_place: false when that failed.
    virtual bool settle() = 0;
    virtual bool put_in_place() = 0;
    virtual void give_up() = 0;
    // Whether path is its file (a summary is never written over an output).
    virtual bool writes(const char* path) const = 0;
    // What the summary says of it once the reading ended (handled: the
    // records the reading handled), and what the user is told when it was
    // not put in place (busy: a volume being written ended the reading, and
    // nothing was kept of it).
    virtual void summarize(ReadingSummary& summary, bool in_place, int32_t handled) const = 0;
    virtual void tell_end(PassReport& report, const ReadingSummary& summary, bool busy) const = 0;
};
