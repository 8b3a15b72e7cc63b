#include "receive/moves_sink.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "job/roles.h"
#include "platform/files/files.h"
#include "receive/move_answers.h"
#include "receive/reading_files.h"
#include "text/ascii_text.h"
#include "text/source_line.h"

namespace {

constexpr char QUOTE = '"';

// A row's values written into room made for them: each between quotes,
// each quote in it doubled, a comma before it (RFC 4180), so that a
// spreadsheet reads the same value back.
struct RowWriter {
    char* at;

    void value(std::string_view text) {
        *at++ = ',';
        *at++ = QUOTE;
        for (const char c : text) {
            *at++ = c;
            if (c == QUOTE) *at++ = QUOTE;
        }
        *at++ = QUOTE;
    }
};

// The room the service's values of a row may take: all of a record's
// columns, every one a quote, with the words, the quotes and the commas.
constexpr size_t SERVICE_ROOM = 2 * NCOA_OUTPUT_RECORD_LENGTH + 256;

std::string_view letter(const char& c) { return c == ' ' ? std::string_view() : std::string_view(&c, 1); }

void append_service_values(RowWriter& out, const NcoaOutputRecord& record, uint8_t answer) {
    out.value(answer_in_words(answer));
    const char code = answer_code(answer);
    out.value(code == '\0' ? std::string_view() : std::string_view(&code, 1));
    const char& type = record.text[static_cast<size_t>(NCOA_OUTPUT_FIELDS[NCOA_MOVE_TYPE].position - 1)];
    out.value(move_type_in_words(type));
    out.value(letter(type));
    // Four characters that are no month are given as they are.
    const int16_t month = move_month_of(record);
    if (month != NO_MOVE_MONTH) {
        out.value(month_text(month).data());
    } else {
        out.value(ncoa_field_view(record, NCOA_MOVE_EFFECTIVE_DATE));
    }
    // The new address only where the service gave one.
    const bool moved = code == 'M';
    for (const NcoaField field :
         {NCOA_NEW_DELIVERY_ADDRESS, NCOA_NEW_CITY, NCOA_NEW_STATE, NCOA_NEW_ZIP, NCOA_NEW_ZIP4}) {
        out.value(moved ? ncoa_field_view(record, field) : std::string_view());
    }
    char flag[NCOA_FIELD_TEXT_MAX + 1];
    take_ncoa_field(record, NCOA_NIXIE_FLAG, flag);
    squeeze_blanks(flag);
    out.value(flag);
    // Footnotes are read only where their second column holds "B".
    const bool footnotes = ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_NIXIE_FOOTNOTES].position + 1) == 'B';
    out.value(footnotes ? ncoa_field_view(record, NCOA_NIXIE_FOOTNOTES) : std::string_view());
}

}  // namespace

MovesSink::MovesSink(ReadingJob& reading) : job(reading), output(reading.moves_file, reading.moves_path) {}

bool MovesSink::open(PassReport& report) { return output.open(job, report, job.forward_path); }

void MovesSink::close() { output.discard(); }

bool MovesSink::begin(int output_slot) {
    rows_handed = 0;
    // The list's values in the report, by role: First is left empty where
    // its field is the one that holds both names.
    constexpr int32_t LIST_ROLES[LIST_COLUMNS] = {ROLE_RECORD_ID, ROLE_FIRST, ROLE_LAST,  ROLE_COMPANY, ROLE_DELIVERY,
                                                  ROLE_SECONDARY, ROLE_CITY,  ROLE_STATE, ROLE_ZIP};
    last_field = 0;
    for (size_t k = 0; k < LIST_COLUMNS; ++k) {
        const int32_t role = LIST_ROLES[k];
        int field = job.layout.field_map[static_cast<size_t>(role)];
        if (role == ROLE_FIRST && field == job.layout.field_map[ROLE_LAST]) field = 0;
        list_fields[k] = field > 0 && field <= MAX_SOURCE_FIELDS ? field : 0;
        last_field = std::max(last_field, list_fields[k]);
    }
    output.begin(output_slot);
    std::array<char, 512> names;
    RowWriter row{names.data()};
    for (const char* column : MOVES_COLUMNS) row.value(column);
    return write_line(job.moves_file,
                      std::string_view(names.data() + 1, static_cast<size_t>(row.at - names.data() - 1)));
}

std::unique_ptr<SinkRoom> MovesSink::make_room() const { return std::make_unique<Room>(); }

SinkMade MovesSink::build(const ReadingPair& pair, SinkRoom& sink_room, std::string& out) const {
    const uint8_t answer = pair.answer;
    if ((answer & ~ANSWER_NIXIE_FOOTNOTES) == ANSWER_NOT_MOVED_CODED) return SinkMade::nothing;
    Room& room = static_cast<Room&>(sink_room);
    // The record's fields as the FORWARD file has them: the line's own
    // bytes, a "" read as one quote, each into its role's column.
    std::array<std::string_view, LIST_COLUMNS> values{};
    size_t used = 0;
    const char* rest = pair.source.text;
    const char* end = rest + (pair.source.length != SIZE_MAX ? pair.source.length : std::strlen(rest));
    for (int j = 1; j <= last_field; ++j) {
        FieldSpan span{nullptr, 0, 0, false};
        rest = next_field_span(rest, end, span);
        if (rest == nullptr) break;
        std::string_view value{span.start, span.length};
        if (span.doubled) {
            value = {room.value.data() + used, field_text(span, room.value.data() + used)};
            used += value.size();
        }
        for (size_t k = 0; k < LIST_COLUMNS; ++k) {
            if (list_fields[k] == j) values[k] = value;
        }
    }
    // The SOURCE line comes first; write() puts it before the row.
    size_t room_needed = SERVICE_ROOM;
    for (const std::string_view value : values) room_needed += 2 * value.size() + 3;
    if (room.row.size() < room_needed) room.row.resize(room_needed);
    RowWriter row{room.row.data()};
    for (const std::string_view value : values) row.value(value);
    append_service_values(row, pair.ncoa, answer);
    *row.at++ = '\n';
    out.append(room.row.data(), static_cast<size_t>(row.at - room.row.data()));
    return SinkMade::text;
}

bool MovesSink::write(std::string_view text, long source_line) {
    char number[24];
    const auto made = std::to_chars(number, number + sizeof number, source_line);
    // The row begins with its comma; its values are cleaned of control
    // bytes but for a record's own line breaks, inside quotes.
    if (!write_text(job.moves_file, std::string_view(number, static_cast<size_t>(made.ptr - number))) ||
        !write_line(job.moves_file, text.substr(0, text.size() - 1))) {
        return false;
    }
    ++rows_handed;
    output.count_line();
    return true;
}

// The report checks nothing: the FORWARD file makes the LAST name check.
LastNameTexts MovesSink::mismatch_texts(const ReadingPair&) { return {}; }

bool MovesSink::settle() { return output.settle(); }

bool MovesSink::put_in_place() { return output.put_in_place(); }

void MovesSink::give_up() { output.give_up(); }

bool MovesSink::writes(const char* path) const { return output.is(path); }

void MovesSink::summarize(ReadingSummary& summary, bool in_place, int32_t) const {
    summary.moves_path = summary_path_of(job.moves_path);
    summary.moves_report = output.on_disk(in_place);
    summary.move_rows = in_place ? rows_handed : 0;
}

void MovesSink::tell_end(PassReport& report, const ReadingSummary& summary, bool busy) const {
    if (summary.moves_report == OutputOnDisk::this_reading) return;
    // A failed write is told once, with the FORWARD file's end unless that
    // was put in place; a volume being written was told already.
    if (!busy && summary.forward == OutputOnDisk::this_reading)
        tell_file(report, NoticeKind::write_error, job.moves_path);
    tell_file(report,
              summary.moves_report == OutputOnDisk::earlier_kept ? NoticeKind::moves_kept : NoticeKind::moves_not_made,
              job.moves_path);
}
