#include "receive/reading_records.h"

#include "text/letters.h"

ReadingRecords::ReadingRecords(int16_t record_choice, int16_t case_choice, const ReceiveJob& receive,
                               const JobRecord& layout)
    : record_choice(record_choice), case_choice(case_choice), receive(receive), layout(layout) {}

void ReadingRecords::build_record(std::string_view ncoa_line, std::string_view source_line, Room& room,
                                  BuiltRecord& record, std::string& lines) const {
    bool held_nul = false;
    bool held_break = false;
    // The line breaks of a record of several lines stay in the FORWARD file.
    const size_t length =
        clean_source_line_into(room.cleaned.data(), source_line, &held_nul, LineBreaks::kept, &held_break);
    if (held_nul) {
        record.outcome = RecordOutcome::source_nul;
        record.answer = ANSWER_NOT_MOVED_UNCODED;
        return;
    }
    load_ncoa_output_record(room.ncoa, ncoa_line);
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

void ReadingRecords::build(const PassPart<Record, Part>& part, Room& room) const {
    std::string& lines = part.out();
    lines.clear();
    for (size_t i = part.first(); i < part.last(); ++i) {
        build_record(part.line(i, 0), part.line(i, 1), room, part.record(i), lines);
    }
}

std::string_view ReadingRecords::line(const PassBatch<Record, Part>& batch, size_t i) {
    const BuiltRecord& record = batch.record(i);
    return {batch.part_of(i).data() + record.line_at, record.line_length};
}

LastNameTexts ReadingRecords::mismatch_texts(const PassBatch<Record, Part>& batch, size_t i) {
    BuiltRecord again{};
    std::string unused;
    build_record(batch.line(i, 0), batch.line(i, 1), main_room, again, unused);
    return main_room.compared;
}
