/*
 * Judges one NCOA OUTPUT record by single columns and by its echo of what was sent. No state is
 * kept between calls, so threads may share these functions. is_bad_address and reading_answer_of
 * read the same code, flag and indicators separately; a changed rule must be changed in both, or
 * the summary's counts and the good/bad choice drift apart.
 */
#include "receive/reading_rules.h"

#include <algorithm>
#include <cstring>

#include "job/record_walk.h"

namespace {

constexpr char BLANK = ' ';

}  // namespace

bool is_bad_address(const NcoaOutputRecord& record) {
    const char code = ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_DELIVERABILITY_CODE].position);
    if (code == 'M') return false;
    if (code != BLANK) return true;
    return ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_ZIP_CODE_FLAG].position) == BLANK ||
           ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_APARTMENT_INDICATOR].position) == '1' ||
           ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_RRHC_INDICATOR].position) == '1';
}

bool last_name_matches(const char* value, size_t length, bool holds_first, const NcoaOutputRecord& record,
                       int32_t position, int32_t width, LastNameTexts& compared) {
    compared.source[0] = '\0';
    compared.ncoa[0] = '\0';
    // Both texts are already empty here, so a skipped check leaves none from an earlier record.
    if (position < 1 || position > NCOA_INPUT_ECHO_WIDTH) return true;
    // The value as Send Data sent it: the First cut, then a slot's characters.
    length = sent_value_length(value, length, holds_first);
    const char* sent = value;
    // Only as much of it as the echo holds, padded to its width with blanks.
    const auto visible =
        static_cast<size_t>(std::clamp<int32_t>(NCOA_INPUT_ECHO_WIDTH - (position - 1), 0, std::max(width, 0)));
    // Position 190 with width 20 leaves 11 visible columns, 190 to 200, so a longer value is
    // compared by its first 11 characters. Blanks are trimmed after that cut, which can fall just
    // behind a blank inside the value.
    size_t source_length = std::min(length, visible);
    while (source_length > 0 && sent[source_length - 1] == BLANK) --source_length;
    const char* echo = record.text.data() + (position - 1);
    size_t echo_length = visible;
    while (echo_length > 0 && echo[echo_length - 1] == BLANK) --echo_length;

    std::memcpy(compared.source.data(), sent, source_length);
    compared.source[source_length] = '\0';
    std::memcpy(compared.ncoa.data(), echo, echo_length);
    compared.ncoa[echo_length] = '\0';
    // Exact bytes, letter case included; two blank texts match.
    return source_length == echo_length && std::memcmp(sent, echo, source_length) == 0;
}

uint8_t reading_answer_of(const NcoaOutputRecord& record) {
    const char code = ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_DELIVERABILITY_CODE].position);
    uint8_t answer = static_cast<uint8_t>(code);
    if (code == ' ') {
        const bool coded = ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_ZIP_CODE_FLAG].position) != ' ';
        const bool indicator = ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_APARTMENT_INDICATOR].position) == '1' ||
                               ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_RRHC_INDICATOR].position) == '1';
        // Uncoded outranks an indicator: a blank flag with apartment "1" gives
        // ANSWER_NOT_MOVED_UNCODED.
        answer = !coded ? ANSWER_NOT_MOVED_UNCODED : indicator ? ANSWER_NOT_MOVED_INDICATOR : ANSWER_NOT_MOVED_CODED;
    }
    // Footnotes are read only where their second column holds "B".
    if (ncoa_column(record, NCOA_OUTPUT_FIELDS[NCOA_NIXIE_FOOTNOTES].position + 1) == 'B') {
        // The code stays readable in the low seven bits: "M", 0x4D, becomes 0xCD.
        answer |= ANSWER_NIXIE_FOOTNOTES;
    }
    return answer;
}
