#include "receive/reading_records.h"

#include "text/letters.h"

ReadingRecords::ReadingRecords(int16_t record_choice, int16_t case_choice, const ReceiveJob& receive,
                               const JobRecord& layout)
    : record_choice(record_choice),
      case_choice(case_choice),
      receive(receive),
      layout(layout),
      rooms(pass_members()),
      built{std::vector<BuiltRecord>(PASS_BATCH_RECORDS), std::vector<BuiltRecord>(PASS_BATCH_RECORDS)},
      part_lines{std::vector<std::string>(PASS_BATCH_RECORDS / READING_PART_RECORDS + 1),
                 std::vector<std::string>(PASS_BATCH_RECORDS / READING_PART_RECORDS + 1)} {
    for (Room& room : rooms) room.line.room.reserve(2 * SOURCE_LINE_MAX);
}

void ReadingRecords::build_record(const PassBatch& batch, size_t i, Room& room, BuiltRecord& record,
                                  std::string& lines) const {
    bool held_nul = false;
    bool held_break = false;
    // The line breaks of a record of several lines stay in the FORWARD file.
    const size_t length =
        clean_source_line_into(room.cleaned.data(), batch.line(i, 1), &held_nul, LineBreaks::kept, &held_break);
    if (held_nul) {
        record.outcome = RecordOutcome::source_nul;
        record.answer = ANSWER_NOT_MOVED_UNCODED;
        return;
    }
    load_ncoa_output_record(room.ncoa, batch.line(i, 0));
    record.answer = reading_answer_of(room.ncoa);
    const bool bad = is_bad_address(room.ncoa);
    if (record_choice == RECORDS_GOOD_ONLY && bad) {
        record.outcome = RecordOutcome::passed_over;
        return;
    }
    const SourceLine line{room.cleaned.data(), length, line_encoding(room.cleaned.data(), length), held_break};
    if (build_forward_record(line, room.ncoa, bad, receive, layout, case_choice, room.line, room.compared) ==
        ForwardBuild::last_name_mismatch) {
        record.outcome = RecordOutcome::last_name_mismatch;
        return;
    }
    record.outcome = RecordOutcome::line;
    const std::string_view text = room.line.text();
    record.line_at = static_cast<uint32_t>(lines.size());
    record.line_length = static_cast<uint32_t>(text.size());
    lines.append(text);
}

void ReadingRecords::build(const PassBatch& batch, size_t part, size_t first, size_t last, unsigned member) {
    std::string& lines = part_lines[batch.slot()][part];
    lines.clear();
    for (size_t i = first; i < last; ++i) build_record(batch, i, rooms[member], built[batch.slot()][i], lines);
}

std::string_view ReadingRecords::line(const PassBatch& batch, size_t i) const {
    const BuiltRecord& record = built[batch.slot()][i];
    return {part_lines[batch.slot()][i / READING_PART_RECORDS].data() + record.line_at, record.line_length};
}

LastNameTexts ReadingRecords::mismatch_texts(const PassBatch& batch, size_t i) {
    BuiltRecord again{};
    std::string unused;
    build_record(batch, i, rooms[0], again, unused);
    return rooms[0].compared;
}
