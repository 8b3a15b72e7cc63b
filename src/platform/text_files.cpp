// Buffered text files as DOS text mode had them: CR LF line ends, Ctrl-Z,
// and on the host a dropped byte-order mark and writers that hand the
// operating system whole lines only.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/files_internal.h"
#include "platform/host_files.h"
#include "platform/host_calls.h"
#include "platform/host_table.h"

using namespace files_internal;

namespace {

constexpr char CTRL_Z = 0x1A;

}  // namespace

// The bytes a file holds in memory, taken from the system for the file alone
// and given back whole at its close, so that a long pass's buffers never
// stay behind in the program's heap between passes. (A sanitizer build
// takes them from the heap, where its checks see them.)
class FileBuffer {
public:
    FileBuffer() {
#if defined(__SANITIZE_ADDRESS__)
        bytes = new (std::nothrow) char[TEXT_FILE_BUFFER_SIZE];
#else
        void* mapped = mmap(nullptr, TEXT_FILE_BUFFER_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        bytes = mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
#endif
    }
    ~FileBuffer() {
        if (bytes == nullptr) return;
#if defined(__SANITIZE_ADDRESS__)
        delete[] bytes;
#else
        munmap(bytes, TEXT_FILE_BUFFER_SIZE);
#endif
    }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    bool made() const { return bytes != nullptr; }
    char* data() { return bytes; }
    const char* data() const { return bytes; }
    static constexpr size_t size() { return TEXT_FILE_BUFFER_SIZE; }
    char& operator[](size_t i) { return bytes[i]; }
    char operator[](size_t i) const { return bytes[i]; }

private:
    char* bytes = nullptr;
};

struct TextFile {
    int fd = -1;
    FileMode mode = FileMode::read;
    char letter = 0;
    bool failed = false;
    // Closed by close_all_text_files: the record stays until its owner's
    // close_text_file, so that a handle still held is never left dangling.
    bool shut = false;
    TextFile* next_open = nullptr;
    // Reading: buffer[begin, end) not yet read.
    bool host_end = false;      // read() found the end
    bool text_end = false;      // a Ctrl-Z was met
    bool mark_pending = false;  // a byte-order mark may still start the data
    size_t begin = 0;
    size_t end = 0;
    // buffer[begin, clear_to) is known to hold no Ctrl-Z: the buffer is
    // searched for one once, not once a line.
    size_t clear_to = 0;
    // Writing: buffer[0, pending) not yet handed out, of which
    // [0, pending_lines) are whole lines.
    size_t pending = 0;
    size_t pending_lines = 0;
    uint64_t offset = 0;        // bytes handed to the OS
    uint64_t whole_offset = 0;  // just past the last line end handed to the OS
    // Replacing: what is written goes to temp_path, which becomes
    // target_path (host paths) only when the whole file was written.
    std::string temp_path;
    std::string target_path;
    // Where read_text_line_view copies a line that does not lie whole in
    // the buffer; grown only when that happens.
    std::string line_copy;
    FileBuffer buffer;
};

namespace {

// Every record not yet given back through close_text_file.
TextFile* open_files = nullptr;

void register_file(TextFile* file) {
    file->next_open = open_files;
    open_files = file;
}

void unregister_file(TextFile* file) {
    for (TextFile** link = &open_files; *link != nullptr; link = &(*link)->next_open) {
        if (*link == file) {
            *link = file->next_open;
            return;
        }
    }
}

// ------------------------------------------------------------- reading

// The end of the bytes from begin on known to hold no Ctrl-Z (where the
// first lies, or end), searched for once when nothing from begin on is
// known yet.
size_t clear_end(TextFile& file) {
    if (file.clear_to <= file.begin) {
        const char* from = file.buffer.data() + file.begin;
        const auto* stop = static_cast<const char*>(std::memchr(from, CTRL_Z, file.end - file.begin));
        file.clear_to = stop != nullptr ? static_cast<size_t>(stop - file.buffer.data()) : file.end;
    }
    return file.clear_to;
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
            if (have >= sizeof MARK && std::memcmp(file.buffer.data() + file.begin, MARK, sizeof MARK) == 0) {
                file.begin += sizeof MARK;
            }
            continue;
        }
        if (file.begin > 0) {
            std::memmove(file.buffer.data(), file.buffer.data() + file.begin, have);
            file.clear_to = file.clear_to > file.begin ? file.clear_to - file.begin : 0;
            file.begin = 0;
            file.end = have;
        }
        const ssize_t got = host_read(file.fd, file.buffer.data() + file.end, file.buffer.size() - file.end);
        if (got < 0) {
            file.failed = true;
            report_if_device_error(errno);
            return false;
        }
        if (got == 0) {
            file.host_end = true;
            continue;
        }
        file.end += static_cast<size_t>(got);
    }
}

// The next byte of the text, a CR LF pair reading as its LF; -1 at the end
// (or Ctrl-Z) and after an error. width: the bytes it takes in the buffer.
int peek_byte(TextFile& file, size_t& width) {
    width = 0;
    if (file.failed || file.text_end) return -1;
    // Two bytes, so that a carriage return's partner is in view.
    if (!fill(file, 2) || file.begin == file.end) return -1;
    const char ch = file.buffer[file.begin];
    if (ch == CTRL_Z) {
        file.text_end = true;
        return -1;
    }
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

// The next line when it lies whole in the buffer and ends in its line feed
// within size - 1 (at least 1) bytes: taken where it lies, its CR LF read as
// LF in the buffer's own bytes. False, with nothing taken, otherwise.
bool take_line_in_buffer(TextFile& file, size_t size, std::string_view& line) {
    if (file.mark_pending || file.text_end || file.begin >= file.end) return false;
    char* start = file.buffer.data() + file.begin;
    const size_t window = std::min(clear_end(file) - file.begin, size - 1);
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', window));
    if (feed == nullptr) return false;
    const size_t span = static_cast<size_t>(feed - start) + 1;
    file.begin += span;
    line = std::string_view(start, fold_line_end(start, span));
    return true;
}

// ------------------------------------------------------------- writing

size_t past_last_line_end(const char* data, size_t count) {
    for (size_t i = count; i > 0; --i) {
        if (data[i - 1] == '\n') return i;
    }
    return 0;
}

// A write failed: the file is cut back to its last whole line and stays in
// error.
void fail_writing(TextFile& file, int error) {
    if (file.offset > file.whole_offset &&
        host_ftruncate(file.fd, static_cast<off_t>(file.whole_offset)) == 0) {
        return_drive_space(file.letter, file.offset - file.whole_offset);
        file.offset = file.whole_offset;
    }
    file.failed = true;
    file.pending = 0;
    file.pending_lines = 0;
    report_if_device_error(error);
}

// Hands buffer[0, count) to the OS and keeps the rest. False (the file in
// error) when a write fails.
bool hand_out(TextFile& file, size_t count) {
    size_t done = 0;
    int error = 0;
    while (done < count) {
        const ssize_t written = host_write(file.letter, file.fd, file.buffer.data() + done, count - done);
        if (written > 0) {
            done += static_cast<size_t>(written);
            continue;
        }
        error = written < 0 ? errno : ENOSPC;
        break;
    }
    const size_t line_end = past_last_line_end(file.buffer.data(), done);
    if (line_end > 0) file.whole_offset = file.offset + line_end;
    file.offset += done;
    if (done < count) {
        fail_writing(file, error);
        return false;
    }
    std::memmove(file.buffer.data(), file.buffer.data() + count, file.pending - count);
    file.pending -= count;
    file.pending_lines = file.pending_lines > count ? file.pending_lines - count : 0;
    return true;
}

// Room for at least one more byte (two where need says so): the whole
// lines go out, or the buffer as it is when a single line fills it.
bool make_room(TextFile& file, size_t need) {
    if (file.buffer.size() - file.pending >= need) return true;
    return hand_out(file, file.pending_lines > 0 ? file.pending_lines : file.pending);
}

bool append(TextFile& file, const char* data, size_t count) {
    while (count > 0) {
        if (!make_room(file, 1)) return false;
        const size_t part = std::min(count, file.buffer.size() - file.pending);
        std::memcpy(file.buffer.data() + file.pending, data, part);
        file.pending += part;
        data += part;
        count -= part;
    }
    return true;
}

bool append_line_end(TextFile& file) {
    if (!make_room(file, 2)) return false;
    file.buffer[file.pending++] = '\r';
    file.buffer[file.pending++] = '\n';
    file.pending_lines = file.pending;
    return true;
}

bool is_written(const TextFile& file) { return file.mode == FileMode::write || file.mode == FileMode::replace; }

bool writable(const TextFile* file) { return file != nullptr && is_written(*file) && !file->failed && !file->shut; }

// Closes the descriptor; false when close failed.
bool shut_file(TextFile& file) {
    bool closed = true;
    if (file.fd >= 0 && host_close(file.fd) != 0) {
        report_if_device_error(errno);
        closed = false;
    }
    file.fd = -1;
    file.shut = true;
    return closed;
}

// Whether fd, just opened, is a regular file (what its path led to may have
// changed since it was looked at); a device error is reported.
bool is_regular_file(int fd) {
    struct stat status {};
    if (host_fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return true;
    report_if_device_error(errno);
    return false;
}

// The record of a file open on fd; null when no buffer could be had for it.
TextFile* new_text_file(int fd, FileMode mode, char letter) {
    auto* file = new TextFile;
    if (!file->buffer.made()) {
        delete file;
        return nullptr;
    }
    file->fd = fd;
    file->mode = mode;
    file->letter = letter;
    return file;
}

TextFile* open_for_reading(const char* path) {
    HostFile host;
    if (!existing_host_file(path, host) || !S_ISREG(host.status.st_mode)) return nullptr;
    // Not blocking, so that a FIFO put in its place cannot hang the open.
    const int fd = host_open(host.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        report_if_device_error(errno);
        return nullptr;
    }
    if (!is_regular_file(fd)) {
        host_close(fd);
        return nullptr;
    }
    TextFile* file = new_text_file(fd, FileMode::read, host.letter);
    if (file == nullptr) {
        host_close(fd);
        return nullptr;
    }
    file->mark_pending = true;
    return file;
}

// ------------------------------------------------------------ replacing

// Numbers the temporary files of this run; O_EXCL makes each name new in
// its folder, whatever an earlier run left there.
unsigned long temp_counter = 0;
constexpr int TEMP_ATTEMPTS = 100;
constexpr int CREATE_FLAGS = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A new file beside target: target's own name and ".~" and a number, which
// no name the program gives a file ends in. -1 (errno set) when none could
// be made.
int open_temp_beside(const std::string& target, std::string& temp_path) {
    std::array<char, 24> suffix{};
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        std::snprintf(suffix.data(), suffix.size(), ".~%lx", ++temp_counter);
        temp_path = target + suffix.data();
        const int fd = host_open(temp_path.c_str(), CREATE_FLAGS | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The temporary file is given up: removed, its bytes free again.
void remove_temp(TextFile& file) {
    if (file.temp_path.empty()) return;
    host_unlink(file.temp_path.c_str());
    return_drive_space(file.letter, file.offset);
    file.offset = 0;
    file.whole_offset = 0;
    file.temp_path.clear();
}

// The whole file is written and closed: it takes the target's place, whose
// bytes are then free. False (the temporary removed) when the rename fails.
bool put_in_place(TextFile& file) {
    struct stat old {};
    const bool had_old = host_stat(file.target_path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (host_rename(file.temp_path.c_str(), file.target_path.c_str()) != 0) {
        report_if_device_error(errno);
        remove_temp(file);
        return false;
    }
    file.temp_path.clear();
    if (had_old) return_drive_space(file.letter, static_cast<uint64_t>(old.st_size));
    return true;
}

// Closes a file being replaced without keeping anything of it.
void abandon_replacement(TextFile& file) {
    // Its close can no longer lose anything.
    if (file.fd >= 0) host_close(file.fd);
    file.fd = -1;
    file.shut = true;
    file.failed = true;
    file.pending = 0;
    file.pending_lines = 0;
    remove_temp(file);
}

// Everything still pending goes out, to the disk itself before the rename
// (so that a crash cannot leave a renamed but empty file), then the file
// takes the target's place. False, the old file untouched, when any of it
// failed.
bool finish_replacement(TextFile& file) {
    bool good = !file.failed && hand_out(file, file.pending);
    if (good && host_fsync(file.fd) != 0) {
        report_if_device_error(errno);
        good = false;
    }
    good = shut_file(file) && good;
    if (!good) {
        file.failed = true;
        remove_temp(file);
        return false;
    }
    return put_in_place(file);
}

// ------------------------------------------------------------- opening

TextFile* open_for_writing(const char* path, FileMode mode) {
    HostFile host;
    if (!resolve_host_file(path, true, host)) return nullptr;
    if (host.exists && !S_ISREG(host.status.st_mode)) return nullptr;
    if (drive_read_only(host.letter)) {
        report_device_error(DEVICE_WRITE_PROTECTED);
        return nullptr;
    }
    std::string target = host.path;
    std::string temp_path;
    int fd = -1;
    if (mode == FileMode::replace) {
        // Through a link to the file it leads to, so that the link stays.
        std::array<char, PATH_MAX> real{};
        if (host.exists && host_realpath(host.path.c_str(), real.data()) != nullptr) target = real.data();
        fd = open_temp_beside(target, temp_path);
    } else {
        fd = host_open(host.path.c_str(), CREATE_FLAGS | O_TRUNC, 0666);
    }
    if (fd < 0) {
        report_if_device_error(errno);
        return nullptr;
    }
    if (!is_regular_file(fd)) {
        host_close(fd);
        if (!temp_path.empty()) host_unlink(temp_path.c_str());
        return nullptr;
    }
    // The new file keeps the old one's permissions. Only a nicety: where
    // they cannot be given, it has a new file's.
    if (mode == FileMode::replace && host.exists) host_fchmod(fd, host.status.st_mode & 07777);
    // Emptied now; a file replaced gives its bytes back only once it is.
    if (host.exists && mode == FileMode::write) {
        return_drive_space(host.letter, static_cast<uint64_t>(host.status.st_size));
    }
    TextFile* file = new_text_file(fd, mode, host.letter);
    if (file == nullptr) {
        host_close(fd);
        if (!temp_path.empty()) host_unlink(temp_path.c_str());
        return nullptr;
    }
    if (mode == FileMode::replace) {
        file->temp_path = std::move(temp_path);
        file->target_path = std::move(target);
    }
    return file;
}

}  // namespace

TextFile* open_text_file(const char* path, FileMode mode) {
    TextFile* file = mode == FileMode::read ? open_for_reading(path) : open_for_writing(path, mode);
    if (file != nullptr) register_file(file);
    return file;
}

bool close_text_file(TextFile* file) {
    if (file == nullptr) return true;
    bool good = !file->failed;
    if (!file->shut) {
        if (file->mode == FileMode::replace) {
            good = finish_replacement(*file);
        } else {
            if (file->mode == FileMode::write && good) good = hand_out(*file, file->pending);
            good = shut_file(*file) && good;
        }
    }
    unregister_file(file);
    delete file;
    return good;
}

void discard_text_file(TextFile* file) {
    if (file == nullptr) return;
    if (file->mode != FileMode::replace) {
        close_text_file(file);
        return;
    }
    if (!file->shut) abandon_replacement(*file);
    unregister_file(file);
    delete file;
}

void close_all_text_files() {
    for (TextFile* file = open_files; file != nullptr; file = file->next_open) {
        if (file->shut) continue;
        // Half a small file is worth nothing: the old one stays.
        if (file->mode == FileMode::replace) {
            abandon_replacement(*file);
            continue;
        }
        // A pass cut short keeps its whole lines only.
        if (file->mode == FileMode::write && !file->failed && hand_out(*file, file->pending_lines) &&
            file->offset > file->whole_offset) {
            fail_writing(*file, 0);
        }
        if (!shut_file(*file)) file->failed = true;
    }
}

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
        if (clear_end(f) == f.begin) {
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

bool read_text_line_in_buffer(TextFile* file, size_t size, std::string_view& line) {
    line = std::string_view();
    return readable(file) && size >= 2 && take_line_in_buffer(*file, size, line);
}

std::string_view read_text_line_view(TextFile* file, size_t size) {
    std::string_view line;
    if (readable(file) && size >= 2 && take_line_in_buffer(*file, size, line)) return line;
    // Every other case (a line across the buffer's end or longer than size,
    // the file's first or last line, an error) as read_text_line has it.
    if (file == nullptr || size == 0) return {};
    if (file->line_copy.size() < size) file->line_copy.resize(size);
    return {file->line_copy.data(), read_text_line(file, file->line_copy.data(), size)};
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
    return true;
}

bool text_file_error(const TextFile* file) { return file != nullptr && file->failed; }

bool write_text(TextFile* file, std::string_view text) {
    if (!writable(file)) return false;
    while (!text.empty()) {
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
    if (f.buffer.size() - f.pending >= text.size() + 2) {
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
    va_copy(again, args);
    const int length = std::vsnprintf(local.data(), local.size(), format, args);
    va_end(args);
    bool good = false;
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
