/*
 * Runs the program without a terminal: keys come from a script, the screen is read back from video
 * memory, and the drives C, A and B are folders under a temporary root. Headless installs its
 * console and shell as the program's backends, and its destructor takes them out again. A test
 * queues keys and actions first; the program then draws on them through wait_key and poll_key.
 * Backends and drive tables are shared by the whole program, so two Headless objects alive
 * together would disturb each other.
 */
#include "support/headless.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "shell/program.h"

namespace fs = std::filesystem;

namespace {

fs::path make_temp_root() {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "tarveno-test-" << std::hex << random() << random();
        fs::path candidate = base / name.str();
        // False means that the folder already exists, so another name is tried; other failures
        // throw.
        if (fs::create_directory(candidate)) return candidate;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

}  // namespace

// ------------------------------------------------------------------ console

namespace {

void report_to_stderr(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

// Initialised at compile time, so it is valid even for code that runs during static
// initialisation.
constinit LeftoverReporter leftover_reporter = report_to_stderr;

}  // namespace

// Hands back the previous reporter so that the caller can restore it. Null selects stderr and is
// never stored, which lets the console's destructor call the reporter unchecked.
LeftoverReporter set_leftover_reporter(LeftoverReporter reporter) {
    const LeftoverReporter before = leftover_reporter;
    leftover_reporter = reporter != nullptr ? reporter : report_to_stderr;
    return before;
}

// The count taken here is the baseline for the destructor: a console made while an exception is
// already unwinding starts at 1, and still reports its leftovers if the count is 1 at its end.
HeadlessConsole::HeadlessConsole() : exceptions_at_start(std::uncaught_exceptions()) {}

HeadlessConsole::~HeadlessConsole() {
    // A test that is already failing by an exception stopped its walk
    // wherever it was: what is left of its script says nothing more.
    if (!used_up() && std::uncaught_exceptions() <= exceptions_at_start) leftover_reporter(leftover());
}

// A negative code stands for a scan code, any other for a character: 13 gives {13, 0} and -59
// gives {0, 59}.
DosKey HeadlessConsole::dos_key(int16_t code) {
    if (code < 0) return DosKey{0, static_cast<uint8_t>(-code)};
    return DosKey{static_cast<uint8_t>(code), 0};
}

bool HeadlessConsole::set_mode(int16_t new_mode) {
    // -1 only notes the restoring; mode keeps its last value for the test to look at.
    if (new_mode == -1) {
        restored = true;
        return true;
    }
    if (new_mode == 3 && !colour_terminal) return false;
    mode = new_mode;
    restored = false;
    return true;
}

void HeadlessConsole::present(const uint8_t* cells, const CursorState& cursor) {
    ++presents;
    presented.assign(cells, cells + VIDEO_BUFFER_SIZE);
    last_cursor = cursor;
}

// Actions run while the program waits, just before the key that follows them is handed over, so
// they see the screen as it stands at that moment. Actions after the last key run only if the
// program asks for one more, and that request then ends in the exception.
bool HeadlessConsole::wait_key(DosKey& key) {
    while (!script.empty()) {
        // Taken off the script before it runs, because an action may itself queue more steps.
        Step step = std::move(script.front());
        script.pop_front();
        if (step.is_action) {
            step.action();
            continue;
        }
        key = step.key;
        ++keys_read;
        return true;
    }
    throw ScriptExhausted("the key script ran out after " + std::to_string(keys_read) +
                          " keys: the program asked for another key");
}

// Answers from poll_keys alone and leaves the script untouched. A key is given once, at the poll
// whose number it was filed under, and does not count in keys_read.
bool HeadlessConsole::poll_key(DosKey& key) {
    ++polls;
    const auto found = poll_keys.find(polls);
    if (found == poll_keys.end()) return false;
    key = found->second;
    poll_keys.erase(found);
    return true;
}

bool WatchingConsole::poll_key(DosKey& key) {
    // Noted before the poll is answered, so the entry shows the message the program had up when it
    // asked.
    at_polls.push_back(h.message());
    return HeadlessConsole::poll_key(key);
}

void HeadlessConsole::key(int16_t code) { script.push_back(Step{false, dos_key(code), {}}); }

void HeadlessConsole::keys(std::initializer_list<int16_t> codes) {
    for (const int16_t code : codes) key(code);
}

void HeadlessConsole::type(std::string_view text) {
    // Going through uint8_t keeps high characters positive: where char is signed, byte 0xE9 is -23
    // and would turn into scan code 23 instead of character 233.
    for (const char ch : text) key(static_cast<int16_t>(static_cast<uint8_t>(ch)));
}

void HeadlessConsole::then(std::function<void()> action) {
    script.push_back(Step{true, DosKey{0, 0}, std::move(action)});
}

// Counts from the polls already made: after 4 of them, nth 1 means poll 5. A second key for the
// same poll replaces the first, and an nth below 1 is never reached.
void HeadlessConsole::key_at_poll(long nth, int16_t code) { poll_keys[polls + nth] = dos_key(code); }

long HeadlessConsole::keys_left() const {
    long count = 0;
    for (const Step& step : script) count += step.is_action ? 0 : 1;
    return count;
}

long HeadlessConsole::actions_left() const { return static_cast<long>(script.size()) - keys_left(); }

namespace {

// A key as the script gave it: its read_key code, and its name or its
// character when it has one.
std::string describe(const DosKey& key) {
    // Reverses dos_key, so the report shows the codes as the test wrote them.
    const int16_t code = key.ch != 0 ? static_cast<int16_t>(key.ch) : static_cast<int16_t>(-key.scan);
    static const std::map<int16_t, const char*> names{
        {KEY_BACKSPACE, "BACKSPACE"}, {KEY_TAB, "TAB"},   {KEY_ENTER, "ENTER"}, {KEY_ESC, "ESC"},
        {KEY_SPACE, "SPACE"},         {KEY_F1, "F1"},     {KEY_HOME, "HOME"},   {KEY_UP, "UP"},
        {KEY_LEFT, "LEFT"},           {KEY_RIGHT, "RIGHT"}, {KEY_END, "END"},   {KEY_DOWN, "DOWN"},
        {KEY_PGDN, "PGDN"},           {KEY_DEL, "DEL"}};
    std::string text = std::to_string(code);
    const auto name = names.find(code);
    if (name != names.end()) return text + " " + name->second;
    // Only visible ASCII is quoted: 65 becomes "65 'A'".
    if (code > 0x20 && code < 0x7F) text += std::string(" '") + static_cast<char>(code) + "'";
    return text;
}

std::string counted(long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string HeadlessConsole::leftover() const {
    if (used_up()) return "";
    // Limits the listing to the first steps, keys and actions alike: with 10 left, eight are
    // described and "(2 more)" follows.
    constexpr size_t shown = 8;
    std::string text = "the key script was not used up: " + counted(keys_left(), "key", "keys") + ", " +
                       counted(actions_left(), "then() action", "then() actions") + " and " +
                       counted(poll_keys_left(), "key_at_poll key", "key_at_poll keys") +
                       " left after " + counted(keys_read, "key", "keys") + " read";
    if (!script.empty()) {
        text += "; next in the script:";
        for (size_t i = 0; i < script.size() && i < shown; ++i)
            text += (i == 0 ? " " : ", ") + (script[i].is_action ? std::string("then()") : describe(script[i].key));
        if (script.size() > shown) text += ", ... (" + std::to_string(script.size() - shown) + " more)";
    }
    if (!poll_keys.empty()) {
        text += "; waiting for a key-ready test (" + counted(polls, "was", "were") + " made):";
        bool first = true;
        for (const auto& [poll, key] : poll_keys) {
            text += (first ? " " : ", ") + describe(key) + " at poll " + std::to_string(poll);
            first = false;
        }
    }
    return text;
}

// -------------------------------------------------------------------- shell

bool HeadlessShell::run() {
    // Starts nothing: it keeps the screen and cursor as they were at the call, before later
    // drawing can change them, and answers with the preset result.
    ++runs;
    screen_at_run.clear();
    const uint8_t* cells = video_memory(COLOR_VIDEO_SEGMENT);
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        std::string line;
        // A cell takes two bytes with the character first, hence the doubling; row and col count
        // from 0 here, unlike in Headless::cell.
        for (int col = 0; col < SCREEN_COLS; ++col) line += static_cast<char>(cells[(row * SCREEN_COLS + col) * 2]);
        screen_at_run.push_back(line);
    }
    cursor_at_run = get_text_position();
    return starts;
}

// ----------------------------------------------------------------- platform

Headless::Headless() : temp_root(make_temp_root()) {
    reset_program_state();
    install_console_backend(&console);
    install_command_shell(&shell);
    clear_host_call_failures();
    clear_drive_overrides();
    clear_drive_table();
    for (const char letter : {'C', 'A', 'B'}) {
        // Adding 32 makes an ASCII capital small: 'C' (67) gives the folder "c" (99).
        const fs::path folder = temp_root / std::string(1, static_cast<char>(letter + 32));
        fs::create_directory(folder);
        map_drive(letter, folder);
    }
    // Has to follow the loop, since drive() throws for a letter not yet mapped.
    set_working_directory(drive('C'));
}

Headless::~Headless() {
    // The program's shared handles must not outlive the files they name.
    close_all_text_files();
    reset_program_state();
    // The program holds pointers to the console and shell members, so they are withdrawn before
    // those members are destroyed.
    install_console_backend(nullptr);
    install_command_shell(nullptr);
    clear_host_call_failures();
    clear_drive_overrides();
    clear_drive_table();
    std::error_code ignored;
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    fs::remove_all(temp_root, ignored);
}

// Rows and columns count from 1 and are not checked: on an 80-column screen, cell(2, 1) reads
// offset 160.
Cell Headless::cell(int row, int col) const {
    const uint8_t* cells = video_memory(COLOR_VIDEO_SEGMENT);
    const int offset = ((row - 1) * SCREEN_COLS + (col - 1)) * 2;
    return Cell{cells[offset], cells[offset + 1]};
}

std::string Headless::row_text(int row) const { return text_at(row, 1, SCREEN_COLS); }

// A length that passes the right edge runs on into the next row, as the rows lie end to end in
// memory.
std::string Headless::text_at(int row, int col, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(cell(row, col + i).ch);
    return text;
}

// Reads the bottom row from column 2 and drops trailing spaces; a blank row gives an empty string.
std::string Headless::message() const {
    const std::string line = text_at(SCREEN_ROWS, 2, SCREEN_COLS - 1);
    const size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? "" : line.substr(0, end + 1);
}

std::string Headless::screen() const {
    std::string all;
    for (int row = 1; row <= SCREEN_ROWS; ++row) all += row_text(row) + "\n";
    return all;
}

fs::path Headless::drive(char letter) const { return drives.at(letter); }

// The folder mapped before stays on disk with its files until the temporary root is removed.
fs::path Headless::swap_diskette(char letter) {
    const fs::path folder = temp_root / ("diskette-" + std::to_string(++diskettes));
    fs::create_directory(folder);
    map_drive(letter, folder);
    return folder;
}

// Keeps the test's own map and the program's drive table in step; changing one alone would make
// them look in different folders.
void Headless::map_drive(char letter, const fs::path& folder) {
    drives[letter] = folder;
    set_drive_folder(letter, folder.c_str(), false);
}

// The leading :: is essential: without it the call would find this member again, through the
// conversion to path, and recurse without end.
void Headless::set_working_directory(const fs::path& folder) { ::set_working_directory(folder.c_str()); }

void Headless::write_file(const fs::path& path, std::string_view bytes) {
    // Binary mode keeps the bytes exactly as given, line ends included.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string Headless::read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    // For an empty file this sets failbit on bytes, yet str() still returns an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> Headless::names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Leaves out lock files such as ".a.lock". The size test comes first so that size() - 5
        // cannot wrap around; the bare name ".lock" is still listed.
        const bool lock = name.size() > 6 && name[0] == '.' && name.compare(name.size() - 5, 5, ".lock") == 0;
        if (!lock) names.push_back(name);
    }
    // Directory iteration has no fixed order, so sorting is what lets a test compare the list.
    std::sort(names.begin(), names.end());
    return names;
}
