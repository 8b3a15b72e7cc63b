/*
 * Turns each NCOA OUTPUT line and its SOURCE record into the text every sink will write, a part of
 * the batch at a time. The records of a part append to one text per sink and keep only where their
 * own piece ends, from which the piece is cut out again when the records are handled in order. A
 * last name mismatch keeps just the sink that found it, and its pair is built anew for the
 * message.
 */
#include "receive/reading_records.h"

#include "receive/move_answers.h"
#include "text/letters.h"

// The source points into room.cleaned, so it holds only until the room's next pair.
bool ReadingRecords::pair_of(std::string_view ncoa_line, std::string_view source_line, Room& room,
                             BuiltRecord& record, SourceLine& source) {
    bool held_nul = false;
    bool held_break = false;
    // The line breaks of a record of several lines stay for the sinks.
    const size_t length =
        clean_source_line_into(room.cleaned.data(), source_line, &held_nul, LineBreaks::kept, &held_break);
    // The NCOA line is not loaded here, so the answer fields get neutral values.
    if (held_nul) {
        record.outcome = RecordOutcome::source_nul;
        record.answer = ANSWER_NOT_MOVED_UNCODED;
        record.move_type = ' ';
        record.move_month = NO_MOVE_MONTH;
        return false;
    }
    load_ncoa_output_record(room.ncoa, ncoa_line);
    record.answer = reading_answer_of(room.ncoa);
    record.move_type = ncoa_column(room.ncoa, NCOA_OUTPUT_FIELDS[NCOA_MOVE_TYPE].position);
    record.move_month = move_month_of(room.ncoa);
    source = SourceLine{room.cleaned.data(), length, line_encoding(room.cleaned.data(), length), held_break};
    return true;
}

void ReadingRecords::build_record(std::string_view ncoa_line, std::string_view source_line, Room& room,
                                  BuiltRecord& record, Part& texts) const {
    // Set before any return, so a refused record still has an end where the next one's text
    // starts.
    for (size_t k = 0; k < sinks.size(); ++k) record.ends[k] = static_cast<uint32_t>(texts[k].size());
    SourceLine source{nullptr};
    if (!pair_of(ncoa_line, source_line, room, record, source)) return;
    const ReadingPair pair{source, room.ncoa, is_bad_address(room.ncoa), record.answer};
    record.outcome = RecordOutcome::paired;
    for (size_t k = 0; k < sinks.size(); ++k) {
        std::unique_ptr<SinkRoom>& sink_room = room.sinks[k];
        // Made at the sink's first record in this room, then reused.
        if (!sink_room) sink_room = sinks[k]->make_room();
        if (sinks[k]->build(pair, *sink_room, texts[k]) == SinkMade::mismatch) {
            record.outcome = RecordOutcome::last_name_mismatch;
            record.mismatched_by = static_cast<uint8_t>(k);
            return;
        }
        record.ends[k] = static_cast<uint32_t>(texts[k].size());
    }
}

void ReadingRecords::build(const PassPart<Record, Part>& part, Room& room) const {
    Part& texts = part.out();
    for (size_t k = 0; k < sinks.size(); ++k) texts[k].clear();
    for (size_t i = part.first(); i < part.last(); ++i) {
        build_record(part.line(i, 0), part.line(i, 1), room, part.record(i), texts);
    }
}

std::string_view ReadingRecords::text(const PassBatch<Record, Part>& batch, size_t i, size_t k) {
    // With ends 40 and 95, the part's second record is the 55 bytes from 40; its first starts at
    // 0, as build emptied the text.
    const uint32_t start = i == batch.part_first(i) ? 0 : batch.record(i - 1).ends[k];
    const uint32_t end = batch.record(i).ends[k];
    return {batch.part_of(i)[k].data() + start, end - start};
}

LastNameTexts ReadingRecords::mismatch_texts(const PassBatch<Record, Part>& batch, size_t i) {
    BuiltRecord again{};
    SourceLine source{nullptr};
    // Built in main_room, since the room that found the mismatch may hold a later record.
    if (!pair_of(batch.line(i, 0), batch.line(i, 1), main_room, again, source)) return {};
    const ReadingPair pair{source, main_room.ncoa, is_bad_address(main_room.ncoa), again.answer};
    return sinks[batch.record(i).mismatched_by]->mismatch_texts(pair);
}
