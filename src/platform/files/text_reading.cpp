// Reading text files: CR LF read as LF, a Ctrl-Z ending the text, a UTF-8
// byte-order mark dropped at the start.
#include "platform/files/text_reading.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/files/device_errors.h"
#include "platform/files/host_table.h"
#include "platform/files/text_file_record.h"

using namespace files_internal;

namespace {

constexpr char CTRL_Z = 0x1A;
// A file whose first bytes this long hold carriage returns and no line feed
// has carriage returns alone as its line ends (as classic Mac programs
// write them).
constexpr size_t LINE_END_SAMPLE = 64 * 1024;

// Decided once, on the first bytes read: the line ends of the file.
void decide_line_ends(TextFile& file) {
    file.line_ends_known = true;
    const size_t sample = std::min(file.end - file.begin, LINE_END_SAMPLE);
    const char* first = file.buffer.data() + file.begin;
    file.cr_line_ends = std::memchr(first, '\n', sample) == nullptr && std::memchr(first, '\r', sample) != nullptr;
}

// In a file of carriage-return line ends, each becomes the line feed the
// readers look for.
void feed_line_ends(TextFile& file, size_t from) {
    char* at = file.buffer.data() + from;
    char* const end = file.buffer.data() + file.end;
    while ((at = static_cast<char*>(std::memchr(at, '\r', static_cast<size_t>(end - at)))) != nullptr) *at++ = '\n';
}

// Where the text ends in the bytes just read, buffer[from, end): at the
// first Ctrl-Z that starts a line (as DOS programs end a text); a Ctrl-Z
// inside a line is one of its bytes. end when it goes on.
size_t text_end_in(const TextFile& file, size_t from) {
    const char* const base = file.buffer.data();
    const char* at = base + from;
    const char* const end = base + file.end;
    while ((at = static_cast<const char*>(std::memchr(at, CTRL_Z, static_cast<size_t>(end - at)))) != nullptr) {
        const char before = at > base + from ? at[-1] : file.last_read;
        if (before == '\n') return static_cast<size_t>(at - base);
        ++at;
    }
    return file.end;
}

// A carriage return and the line feed after it read as the line feed (a
// carriage return anywhere else stays): true when at[0, available) starts
// with the pair.
bool is_crlf(const char* at, size_t available) { return available >= 2 && at[0] == '\r' && at[1] == '\n'; }

// line[0, length) ends in its line feed: with a carriage return before it,
// the two become the feed. The line's length then.
size_t fold_line_end(char* line, size_t length) {
    if (length < 2 || !is_crlf(line + length - 2, 2)) return length;
    line[length - 2] = '\n';
    return length - 1;
}

// A file being read fills one half of its buffer at a time: when one half
// is full and its bytes are used up, what is left of them (part of a line)
// moves to the start of the other half and the rest of that half is read.
// The bytes of a half stay where they are until the other half is full and
// used up too, so that a line taken where it lies stays valid for a while.
constexpr size_t HALF = TEXT_FILE_BUFFER_SIZE / 2;

// Reads more bytes after those not yet read: into the room left in their
// half, or, when it is full, into the other half after them. False after a
// read error.
bool read_more(TextFile& file) {
    size_t half = file.begin < HALF ? 0 : HALF;
    const bool ctrl_z_read = file.clear_to < file.end;
    if (file.end == half + HALF) {
        half = HALF - half;
        const size_t have = file.end - file.begin;
        std::memcpy(file.buffer.data() + half, file.buffer.data() + file.begin, have);
        file.clear_to = half + (file.clear_to - file.begin);
        file.begin = half;
        file.end = half + have;
    }
    const size_t from = file.end;
    // A half full of one unread line has no room: nothing more comes.
    if (from == half + HALF) return true;
    const ssize_t got = host_read(file.fd, file.buffer.data() + from, half + HALF - from);
    if (got < 0) {
        file.failed = true;
        report_if_device_error(errno);
        return false;
    }
    if (got == 0) file.host_end = true;
    file.end += static_cast<size_t>(got);
    if (!file.line_ends_known) decide_line_ends(file);
    if (file.cr_line_ends) feed_line_ends(file, from);
    if (!ctrl_z_read) file.clear_to = text_end_in(file, from);
    if (file.end > from) file.last_read = file.buffer[file.end - 1];
    return true;
}

// Makes at least want bytes readable unless the file ends first, dropping a
// byte-order mark at its start. False after a read error.
bool fill(TextFile& file, size_t want) {
    static constexpr char MARK[3] = {'\xEF', '\xBB', '\xBF'};
    for (;;) {
        const size_t have = file.end - file.begin;
        const size_t need = file.mark_pending ? sizeof MARK : want;
        if (have >= need || file.host_end) {
            if (!file.mark_pending) return true;
            file.mark_pending = false;
            file.had_mark = have >= sizeof MARK && std::memcmp(file.buffer.data() + file.begin, MARK, sizeof MARK) == 0;
            if (file.had_mark) file.begin += sizeof MARK;
            continue;
        }
        if (!read_more(file)) return false;
    }
}

// The next byte of the text, a CR LF pair reading as its LF; -1 at the end
// (or Ctrl-Z) and after an error. width: the bytes it takes in the buffer.
int peek_byte(TextFile& file, size_t& width) {
    width = 0;
    if (file.failed || file.text_end) return -1;
    // Two bytes, so that a carriage return's partner is in view.
    if (!fill(file, 2) || file.begin == file.end) return -1;
    if (file.begin == file.clear_to) {
        file.text_end = true;
        return -1;
    }
    const char ch = file.buffer[file.begin];
    width = 1;
    if (is_crlf(file.buffer.data() + file.begin, file.end - file.begin)) {
        width = 2;
        return '\n';
    }
    return static_cast<unsigned char>(ch);
}

bool is_space(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

bool is_digit(int ch) { return ch >= '0' && ch <= '9'; }

// The next byte that is not white space, or -1.
int skip_space(TextFile& file, size_t& width) {
    int ch = peek_byte(file, width);
    while (ch != -1 && is_space(ch)) {
        file.begin += width;
        ch = peek_byte(file, width);
    }
    return ch;
}

bool readable(const TextFile* file) {
    return file != nullptr && file->mode == FileMode::read && !file->failed && !file->shut;
}

}  // namespace

size_t read_text_line(TextFile* file, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    if (!readable(file)) return 0;
    TextFile& f = *file;
    const size_t limit = size - 1;
    size_t stored = 0;
    while (stored < limit && !f.text_end) {
        if (f.begin == f.end || f.mark_pending) {
            if (!fill(f, 1)) {
                buffer[0] = '\0';
                return 0;
            }
            if (f.begin == f.end) break;
        }
        if (f.clear_to == f.begin) {
            f.text_end = true;
            break;
        }
        const char* start = f.buffer.data() + f.begin;
        const size_t window = std::min(f.clear_to - f.begin, limit - stored);
        const auto* line_end = static_cast<const char*>(std::memchr(start, '\n', window));
        const size_t span = line_end != nullptr ? static_cast<size_t>(line_end - start) + 1 : window;
        std::memcpy(buffer + stored, start, span);
        stored += span;
        f.begin += span;
        if (line_end != nullptr) {
            stored = fold_line_end(buffer, stored);
            buffer[stored] = '\0';
            return stored;
        }
    }
    // A line as long as the buffer whose carriage return is its last byte:
    // the line feed that may follow it still belongs to it.
    if (stored == limit && stored > 0 && buffer[stored - 1] == '\r' && !f.text_end) {
        if (!fill(f, 1)) {
            buffer[0] = '\0';
            return 0;
        }
        if (f.begin < f.end && f.buffer[f.begin] == '\n') {
            // In the terminator's place until the pair is folded.
            buffer[stored++] = '\n';
            ++f.begin;
            stored = fold_line_end(buffer, stored);
        }
    }
    buffer[stored] = '\0';
    return stored;
}

namespace {

// The view of the line at begin (read_text_line_view), whose first skip
// bytes are known to hold no line end.
std::string_view take_line_view(TextFile& f, size_t size, size_t skip) {
    const size_t limit = size - 1;
    for (;;) {
        if ((f.begin == f.end || f.mark_pending) && (!fill(f, 1) || f.begin == f.end)) return {};
        if (f.text_end || f.clear_to == f.begin) {
            f.text_end = true;
            return {};
        }
        char* start = f.buffer.data() + f.begin;
        const size_t window = std::min(f.clear_to - f.begin, limit);
        const size_t from = std::min(skip, window);
        const auto* feed = static_cast<const char*>(std::memchr(start + from, '\n', window - from));
        size_t span = feed != nullptr ? static_cast<size_t>(feed - start) + 1 : window;
        // A line ends at its line feed, at the limit, at a Ctrl-Z or at the
        // file's end; one that runs on past the bytes read is read on first.
        // At the limit, a carriage return's line feed still belongs to it.
        const bool whole = feed != nullptr || f.clear_to < f.end || f.host_end || (window == limit && f.begin + limit < f.end);
        if (!whole) {
            if (!read_more(f)) return {};
            continue;
        }
        if (feed == nullptr && span == limit && start[span - 1] == '\r' && f.begin + span < f.clear_to &&
            start[span] == '\n') {
            ++span;
        }
        f.begin += span;
        const size_t length = feed != nullptr || span > limit ? fold_line_end(start, span) : span;
        return {start, length};
    }
}

}  // namespace

std::string_view read_text_line_view(TextFile* file, size_t size) {
    if (!readable(file) || size < 2) return {};
    TextFile& f = *file;
    // A longer line than a half of the buffer may hold is copied out.
    if (size > TEXT_VIEW_LINE_MAX) {
        if (f.line_copy.size() < size) f.line_copy.resize(size);
        return {f.line_copy.data(), read_text_line(file, f.line_copy.data(), size)};
    }
    return take_line_view(f, size, 0);
}

std::string_view read_text_line_view_on(TextFile* file, std::string_view view, size_t size) {
    if (!readable(file) || view.empty() || size < 2 || size > TEXT_VIEW_LINE_MAX || view.back() != '\n') return view;
    TextFile& f = *file;
    char* const base = f.buffer.data();
    if (f.text_end || view.data() < base || view.data() + view.size() > base + f.begin) return view;
    const auto at = static_cast<size_t>(view.data() - base);
    // The bytes the view took: one more than it shows where its CR LF was
    // folded into its line feed.
    const size_t taken = f.begin - at;
    if ((taken != view.size() && taken != view.size() + 1) || view.size() + 1 >= size) return view;
    const bool folded = taken == view.size() + 1;
    // Read again from the view's start, so that whatever moves in the
    // buffer moves with it; the line end between the two stays as the file
    // has it.
    if (folded) base[at + view.size() - 1] = '\r';
    f.begin = at;
    const std::string_view joined = take_line_view(f, size, taken);
    if (joined.size() != taken) return joined;
    // Nothing after it: the view as it was.
    if (!folded) return joined;
    char* const start = const_cast<char*>(joined.data());
    start[taken - 2] = '\n';
    return {start, taken - 1};
}

bool read_text_word(TextFile* file, char* word, size_t size) {
    if (word == nullptr || size == 0) return false;
    word[0] = '\0';
    if (!readable(file)) return false;
    size_t width = 0;
    int ch = skip_space(*file, width);
    size_t length = 0;
    while (ch != -1 && !is_space(ch) && length + 1 < size) {
        word[length++] = static_cast<char>(ch);
        file->begin += width;
        ch = peek_byte(*file, width);
    }
    word[length] = '\0';
    return length > 0 && !file->failed;
}

bool read_text_number(TextFile* file, long& number) {
    if (!readable(file)) return false;
    TextFile& f = *file;
    size_t width = 0;
    int ch = skip_space(f, width);
    bool negative = false;
    if (ch == '+' || ch == '-') {
        // A sign counts only with a digit after it; fill(2) put it in view.
        if (f.end - f.begin < 2 || !is_digit(static_cast<unsigned char>(f.buffer[f.begin + 1]))) return false;
        negative = ch == '-';
        f.begin += width;
        ch = peek_byte(f, width);
    }
    if (!is_digit(ch)) return false;
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
    unsigned long magnitude = 0;
    while (is_digit(ch)) {
        const auto digit = static_cast<unsigned long>(ch - '0');
        // Too large: held at the limit, as strtol does.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
        f.begin += width;
        ch = peek_byte(f, width);
    }
    if (f.failed) return false;
    if (!negative) {
        number = static_cast<long>(magnitude);
    } else {
        number = magnitude == static_cast<unsigned long>(LONG_MAX) + 1 ? LONG_MIN : -static_cast<long>(magnitude);
    }
    return true;
}

bool text_file_had_mark(const TextFile* file) { return file != nullptr && file->had_mark; }

bool text_ended_at_ctrl_z(const TextFile* file) {
    return file != nullptr && file->text_end && file->clear_to < file->end && file->buffer[file->clear_to] == CTRL_Z;
}

long lines_after_ctrl_z(TextFile* file) {
    if (!readable(file) || !text_ended_at_ctrl_z(file)) return 0;
    TextFile& f = *file;
    long lines = 0;
    bool content = false;
    const auto count = [&](const char* at, size_t length, char line_end) {
        for (size_t i = 0; i < length; ++i) {
            if (at[i] == line_end) {
                lines += content ? 1 : 0;
                content = false;
            } else if (at[i] != '\r' && at[i] != '\n' && at[i] != CTRL_Z) {
                content = true;
            }
        }
    };
    // In the buffer every line ends in a line feed (carriage-return line ends
    // were made line feeds as read); past it the bytes are as on disk.
    const char on_disk = f.cr_line_ends ? '\r' : '\n';
    count(f.buffer.data() + f.clear_to + 1, f.end - f.clear_to - 1, '\n');
    // The rest of the file, read past every buffer of the text: nothing is
    // held in it any more.
    while (!f.host_end) {
        const ssize_t got = host_read(f.fd, f.buffer.data(), HALF);
        if (got <= 0) break;
        count(f.buffer.data(), static_cast<size_t>(got), on_disk);
    }
    f.begin = f.end = f.clear_to = 0;
    f.host_end = true;
    return lines + (content ? 1 : 0);
}

bool rewind_text_file(TextFile* file) {
    if (file == nullptr || file->mode != FileMode::read || file->shut) return false;
    if (host_lseek(file->fd, 0, SEEK_SET) != 0) {
        report_if_device_error(errno);
        file->failed = true;
        return false;
    }
    file->failed = false;
    file->host_end = false;
    file->text_end = false;
    file->mark_pending = true;
    file->begin = 0;
    file->end = 0;
    file->clear_to = 0;
    file->last_read = '\n';
    return true;
}
