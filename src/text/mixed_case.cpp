#include "text/mixed_case.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

#include "text/ascii_text.h"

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

// The exceptions after a word's first capital, which picks the one rule to
// try: McDonald, MacArthur, O'Hare, NE, PO, RR, US, HC and HCR, C/O, APO.
void name_word_exceptions(Text& text, size_t w) {
    char* const at = text.chars + w;
    const size_t rest = text.length - w;
    switch (at[0]) {
        case 'M':
            if (rest > 3 && at[1] == 'c') {
                make_upper(at[2]);  // McDonald
            } else if (rest > 4 && at[1] == 'a' && at[2] == 'c') {
                make_upper(at[3]);  // MacArthur
            }
            break;
        case 'O':
            // O'Hare, but not before a blank, a control byte or an accented letter.
            if (rest > 2 && at[1] == '\'' && static_cast<unsigned char>(at[2]) > 0x20 &&
                static_cast<unsigned char>(at[2]) <= 0x7F) {
                make_upper(at[2]);
            }
            break;
        case 'S':
        case 'N':
            // NE, NW, SE, SW
            if (rest > 1 && (at[1] == 'e' || at[1] == 'w') && (rest == 2 || at[2] == BLANK)) make_upper(at[1]);
            break;
        case 'P':
            if (text.begins(w, "Po ")) make_upper(at[1]);
            break;
        case 'R':
            if (text.begins(w, "Rr ")) make_upper(at[1]);
            break;
        case 'U':
            if (text.begins(w, "Us ")) make_upper(at[1]);
            break;
        case 'H':
            if (text.begins(w, "Hc ")) {
                make_upper(at[1]);
            } else if (text.begins(w, "Hcr ")) {
                make_upper(at[1]);
                make_upper(at[2]);
            }
            break;
        case 'C':
            if (text.begins(w, "C/o ")) make_upper(at[2]);
            break;
        case 'A':
            if (text.begins(w, "Apo ")) {
                make_upper(at[1]);
                make_upper(at[2]);
            }
            break;
        default:
            break;
    }
}

// Any other word. Returns where the search for the next blank starts (w + 1),
// or length when the text ends at w or w + 1. Every exception begins with
// its own capital, so the first letter picks the one rule to try.
size_t name_word(Text& text, size_t w) {
    if (!text.begins(w, "and ")) {
        make_upper(text.chars[w]);
        name_word_exceptions(text, w);
    }
    if (w + 1 >= text.length) {
        return text.length;
    }
    return w + 1;
}

// The rules above run on a copy with one byte for each character: a letter
// above ASCII stands there as a lower-case letter that no rule names, any
// other character above ASCII as a byte that no rule looks at.
constexpr char IMAGE_LETTER = 'z';
constexpr char IMAGE_OTHER = 0x7F;
// Room for a SOURCE line's characters without the heap.
constexpr size_t IMAGE_ON_STACK = 1500;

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
    // A select a byte, which the compiler does many bytes at a time.
    for (size_t i = 0; i < text.length; ++i) {
        chars[i] = is_upper(chars[i]) ? static_cast<char>(chars[i] + ('a' - 'A')) : chars[i];
    }
    // Only the first hyphen counts: Winston-Salem, but Smith-Jones-brown.
    if (const char* hyphen = find_byte(chars, chars + length, '-'); hyphen != chars + length) {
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

void to_mixed_case(char* chars, size_t length, LineEncoding encoding) {
    if (chars == nullptr) {
        return;
    }
    // An all-ASCII text is the same on either path: the byte path is faster.
    if (encoding == LineEncoding::ascii || ascii_length(chars, length) == length) {
        to_mixed_case(chars, length);
        return;
    }
    std::array<char, IMAGE_ON_STACK + 1> on_stack;
    std::unique_ptr<char[]> on_heap;
    char* image = on_stack.data();
    if (length > IMAGE_ON_STACK) {
        on_heap = std::make_unique<char[]>(length + 1);
        image = on_heap.get();
    }
    // ASCII runs as they are, each character above ASCII as its stand-in.
    size_t count = 0;
    for (size_t i = 0; i < length;) {
        const size_t run = ascii_length(chars + i, length - i);
        std::memcpy(image + count, chars + i, run);
        count += run;
        i += run;
        if (i < length) {
            image[count++] = is_cased_letter(next_character(chars, length, i, encoding)) ? IMAGE_LETTER : IMAGE_OTHER;
        }
    }
    image[count] = '\0';
    to_mixed_case(image, count);
    // Back in the text's own bytes: each letter takes the case its stand-in
    // ended in, where its case can change in place.
    size_t k = 0;
    for (size_t i = 0; i < length;) {
        const size_t run = ascii_length(chars + i, length - i);
        std::memcpy(chars + i, image + k, run);
        k += run;
        i += run;
        if (i >= length) {
            break;
        }
        const size_t at = i;
        next_character(chars, length, i, encoding);
        if (image[k] == IMAGE_LETTER) {
            lower_case_text(chars + at, i - at, encoding);
        } else if (image[k] != IMAGE_OTHER) {
            upper_case_text(chars + at, i - at, encoding);
        }
        ++k;
    }
}
