/*
 * Turns pairs of SOURCE and NCOA OUTPUT records into FORWARD lines and keeps the count the summary
 * rests on. Building leaves the sink's own state alone and works in a room the caller hands in;
 * writing puts a finished line in the file and advances the count. The opening step zeroes that
 * count, so it comes before the first record is written.
 */
#include "receive/forward_sink.h"

#include "platform/files/files.h"
#include "receive/reading_files.h"
#include "text/source_line.h"

namespace {

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

}  // namespace

ForwardSink::ForwardSink(ReadingJob& reading) : job(reading), output(reading.forward_file, reading.forward_path) {}

bool ForwardSink::open(PassReport& report) { return output.open(job, report); }

void ForwardSink::close() { output.discard(); }

// The FORWARD file begins as its SOURCE does: with a byte-order mark, and
// with the line of field names, unchanged, so that its columns keep their
// names.
bool ForwardSink::begin(int output_slot) {
    lines_handed = 0;
    output.begin(output_slot);
    if (text_file_had_mark(job.source_file) && !write_text(job.forward_file, BYTE_ORDER_MARK)) return false;
    if (!job.receive_names_line) return true;
    std::string_view names = job.receive_names;
    if (!names.empty() && names.back() == '\n') names.remove_suffix(1);
    // Written directly rather than through write(), so the names line is not counted as a record.
    return write_line(job.forward_file, names);
}

std::unique_ptr<SinkRoom> ForwardSink::make_room() const { return std::make_unique<Room>(); }

SinkMade ForwardSink::build(const ReadingPair& pair, SinkRoom& sink_room, std::string& out) const {
    // Tested before the build, so a bad record that is passed over never has its LAST name
    // checked.
    if (job.record_choice == RECORDS_GOOD_ONLY && pair.bad) return SinkMade::nothing;
    // The cast is unchecked: sink_room must be one that make_room gave.
    Room& room = static_cast<Room&>(sink_room);
    if (build_forward_record(pair.source, pair.ncoa, pair.bad, job.layout, job.record, job.case_choice, room.line,
                             room.compared) == ForwardBuild::last_name_mismatch) {
        return SinkMade::mismatch;
    }
    // Appended, so the lines of several records can gather in out.
    out.append(room.line.text());
    return SinkMade::text;
}

bool ForwardSink::write(std::string_view text, long) {
    // Its values are cleaned of control bytes: the only line feed ends it.
    if (!write_line(job.forward_file, text.substr(0, text.size() - 1))) return false;
    ++lines_handed;
    output.count_line();
    return true;
}

LastNameTexts ForwardSink::mismatch_texts(const ReadingPair& pair) {
    // build() reports only that the names differ, so the pair is built again here for its two
    // texts.
    build_forward_record(pair.source, pair.ncoa, pair.bad, job.layout, job.record, job.case_choice, main_room.line,
                         main_room.compared);
    return main_room.compared;
}

bool ForwardSink::settle() { return output.settle(); }

bool ForwardSink::put_in_place() { return output.put_in_place(); }

void ForwardSink::give_up() { output.give_up(); }

bool ForwardSink::writes(const char* path) const { return output.is(path); }

void ForwardSink::summarize(ReadingSummary& summary, bool in_place, int32_t handled) const {
    summary.forward = output.on_disk(in_place);
    summary.written = in_place ? lines_handed : 0;
    // With 10 records handled and 7 lines written, 3 were passed over, even when written is 0
    // because the file is not in place.
    summary.passed_over = handled - lines_handed;
}

void ForwardSink::tell_end(PassReport& report, const ReadingSummary& summary, bool busy) const {
    if (summary.forward == OutputOnDisk::this_reading) return;
    // A volume being written was told already: no write failed.
    if (!busy) tell_file(report, NoticeKind::write_error, job.forward_path);
    tell_file(report,
              summary.forward == OutputOnDisk::earlier_kept ? NoticeKind::forward_kept : NoticeKind::forward_not_made,
              job.forward_path);
}
