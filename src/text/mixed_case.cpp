#include "text/mixed_case.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr char BLANK = ' ';

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_white(char c) { return c == BLANK || (c >= '\t' && c <= '\r'); }

void make_upper(char& c) {
    if (is_lower(c)) {
        c = static_cast<char>(c - ('a' - 'A'));
    }
}

// The text as a byte range: every look at a position checks it against the
// length first, so nothing past the terminator is ever read.
struct Text {
    char* chars;
    size_t length;

    bool at(size_t i, char c) const { return i < length && chars[i] == c; }
    // The words are literals: their length is known without measuring.
    template <size_t N>
    bool begins(size_t i, const char (&word)[N]) const {
        constexpr size_t n = N - 1;
        if (i > length || length - i < n) return false;
        for (size_t k = 0; k < n; ++k) {
            if (chars[i + k] != word[k]) return false;
        }
        return true;
    }
    void upper(size_t i) {
        if (i < length) {
            make_upper(chars[i]);
        }
    }
    // The first blank at or after i; length when there is none.
    size_t blank_from(size_t i) const {
        while (i < length && chars[i] != BLANK) {
            ++i;
        }
        return i;
    }
};

// A word that starts with a digit or "#": a house number, an ordinal or a
// unit. Returns where the search for the next blank starts; length to stop.
size_t number_word(Text& text, size_t w) {
    size_t s = w;
    while (s < text.length && !is_lower(text.chars[s]) && !is_white(text.chars[s])) {
        ++s;
    }
    if (!(text.begins(s, "th") || text.begins(s, "st") || text.begins(s, "nd") ||
          text.begins(s, "rd"))) {
        text.upper(s);  // 12B: the letter after a house number
    }
    return s;
}

// Any other word. Returns where the search for the next blank starts (w + 1),
// or length when the text ends at w or w + 1.
size_t name_word(Text& text, size_t w) {
    if (!text.begins(w, "and ")) {
        text.upper(w);
        const size_t rest = text.length - w;
        const char second = w + 1 < text.length ? text.chars[w + 1] : '\0';
        const bool third_ends = w + 2 >= text.length || text.chars[w + 2] == BLANK;
        if (text.begins(w, "Mc") && rest > 3) {
            text.upper(w + 2);
        } else if (text.begins(w, "Mac") && rest > 4) {
            text.upper(w + 3);
        } else if (text.begins(w, "O'") && w + 2 < text.length &&
                   static_cast<unsigned char>(text.chars[w + 2]) > 0x20 &&
                   static_cast<unsigned char>(text.chars[w + 2]) <= 0x7F) {
            text.upper(w + 2);
        } else if ((text.at(w, 'S') || text.at(w, 'N')) && (second == 'e' || second == 'w') &&
                   third_ends) {
            text.upper(w + 1);  // NE, NW, SE, SW
        } else if (text.begins(w, "Po ") || text.begins(w, "Hc ") || text.begins(w, "Rr ") ||
                   text.begins(w, "Us ")) {
            text.upper(w + 1);
        } else if (text.begins(w, "Hcr ") || text.begins(w, "C/o ") || text.begins(w, "Apo ")) {
            text.upper(w + 1);
            text.upper(w + 2);
        }
    }
    if (w + 1 >= text.length) {
        return text.length;
    }
    return w + 1;
}

}  // namespace

void to_mixed_case(char* chars) {
    if (chars == nullptr) {
        return;
    }
    to_mixed_case(chars, std::strlen(chars));
}

void to_mixed_case(char* chars, size_t length) {
    if (chars == nullptr) {
        return;
    }
    Text text{chars, length};
    for (size_t i = 0; i < text.length; ++i) {
        if (is_upper(chars[i])) {
            chars[i] = static_cast<char>(chars[i] + ('a' - 'A'));
        }
    }
    // Only the first hyphen counts: Winston-Salem, but Smith-Jones-brown.
    if (const auto* hyphen = static_cast<const char*>(std::memchr(chars, '-', length))) {
        text.upper(static_cast<size_t>(hyphen - chars) + 1);
    }
    // Leading initials: J.R.
    if (text.at(1, '.') && text.at(3, '.')) {
        text.upper(0);
        text.upper(2);
    }
    size_t w = 0;
    while (w < text.length) {
        const bool number = is_digit(chars[w]) || chars[w] == '#';
        const size_t from = number ? number_word(text, w) : name_word(text, w);
        if (from >= text.length) {
            return;
        }
        const size_t blank = text.blank_from(from);
        // No further blank, or the blank ends the text: no word follows.
        if (blank + 1 >= text.length) {
            return;
        }
        w = blank + 1;
    }
}
