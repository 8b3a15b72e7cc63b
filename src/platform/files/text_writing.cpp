/*
 * Turns program text into CR LF lines in the file's own buffer and hands bytes out when room runs
 * short. write_format formats and passes the result to write_text, which splits it at line feeds;
 * write_line takes a single line without a search. They share two marks in TextFile: pending, the
 * bytes buffered, and pending_lines, how many of those belong to finished lines.
 */
#include "platform/files/text_writing.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/text_file_record.h"

using namespace files_internal;

namespace {

// Room for at least one more byte (two where need says so): the whole
// lines go out, or the buffer as it is when a single line fills it.
bool make_room(TextFile& file, size_t need) {
    if (TEXT_WRITE_BUFFER_SIZE - file.pending >= need) return true;
    // Finished lines hold at least the two bytes of one line end, so handing them out covers a
    // need of 2 as well.
    return hand_out(file, file.pending_lines > 0 ? file.pending_lines : file.pending);
}

// pending_lines stays as it is, so the start of an unfinished line is held back while make_room
// hands out the lines before it. Data larger than the free room goes in by parts.
bool append(TextFile& file, const char* data, size_t count) {
    while (count > 0) {
        if (!make_room(file, 1)) return false;
        const size_t part = std::min(count, TEXT_WRITE_BUFFER_SIZE - file.pending);
        std::memcpy(file.buffer.data() + file.pending, data, part);
        file.pending += part;
        data += part;
        count -= part;
    }
    return true;
}

bool append_line_end(TextFile& file) {
    // Both bytes are asked for at once, so that no hand-out falls between the CR and its LF.
    if (!make_room(file, 2)) return false;
    file.buffer[file.pending++] = '\r';
    file.buffer[file.pending++] = '\n';
    file.pending_lines = file.pending;
    return true;
}

bool is_written(const TextFile& file) { return file.mode == FileMode::write || file.mode == FileMode::replace; }

bool writable(const TextFile* file) { return file != nullptr && is_written(*file) && !file->failed && !file->shut; }

}  // namespace

bool write_text(TextFile* file, std::string_view text) {
    if (!writable(file)) return false;
    while (!text.empty()) {
        // "ab\ncd" into an empty buffer becomes ab, CR LF, cd: pending is then 6 and pending_lines
        // 4.
        const auto* line_end = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
        const size_t span = line_end != nullptr ? static_cast<size_t>(line_end - text.data()) : text.size();
        if (!append(*file, text.data(), span)) return false;
        if (line_end == nullptr) break;
        if (!append_line_end(*file)) return false;
        text.remove_prefix(span + 1);
    }
    return true;
}

bool write_line(TextFile* file, std::string_view text) {
    if (!writable(file)) return false;
    TextFile& f = *file;
    // The 2 is for the line end. A line that does not fit whole takes the slower way through
    // append, which can hand out in between.
    if (TEXT_WRITE_BUFFER_SIZE - f.pending >= text.size() + 2) {
        std::memcpy(f.buffer.data() + f.pending, text.data(), text.size());
        f.pending += text.size();
        f.buffer[f.pending++] = '\r';
        f.buffer[f.pending++] = '\n';
        f.pending_lines = f.pending;
        return true;
    }
    return append(f, text.data(), text.size()) && append_line_end(f);
}

bool write_format(TextFile* file, const char* format, ...) {
    if (!writable(file) || format == nullptr) return false;
    std::array<char, 1024> local{};
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so formatting a long text a second time needs its own
    // copy.
    va_copy(again, args);
    const int length = std::vsnprintf(local.data(), local.size(), format, args);
    va_end(args);
    bool good = false;
    // A result of 1023 characters fits with its terminator; one of 1024 was cut, and is formatted
    // again into a string of 1025 bytes.
    if (length >= 0 && static_cast<size_t>(length) < local.size()) {
        good = write_text(file, std::string_view(local.data(), static_cast<size_t>(length)));
    } else if (length >= 0) {
        std::string large(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, again);
        good = write_text(file, std::string_view(large.data(), static_cast<size_t>(length)));
    }
    va_end(again);
    return good;
}
