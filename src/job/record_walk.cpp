/*
 * Measures how much of a value is sent, without changing the text.
 */
#include "job/record_walk.h"

#include <algorithm>
#include <cstring>
#include <string_view>

size_t first_name_value(const char* text, size_t length) {
    const std::string_view value(text, length);
    size_t cut = value.find('&');
    if (cut == std::string_view::npos) cut = value.find(" and ");
    return cut == std::string_view::npos ? length : cut;
}

size_t sent_value_length(const char* text, size_t length, bool holds_first) {
    // The cut comes before the limit, so an " and " that straddles FIELD_TEXT_MAX is still found.
    if (holds_first) length = first_name_value(text, length);
    return std::min<size_t>(length, FIELD_TEXT_MAX);
}
