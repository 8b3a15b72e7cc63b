// The headless platform: an in-memory console fed by a script of keys and
// actions, a command shell that only records that it was asked for, and the
// program's drives mapped to temporary folders. Free of any test framework,
// so that the benchmark runs on it too.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/command_shell.h"
#include "platform/terminal/console.h"

// Thrown out of a blocking key read when the script has no key left: a walk
// that asks for more keys than its test gave fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
    explicit ScriptExhausted(const std::string& what) : std::runtime_error(what) {}
};

struct Cell {
    uint8_t ch;
    uint8_t attr;
};

// Told by a HeadlessConsole at its end that its key script was not used up
// (the test gave keys or actions its walk never reached). The test binary
// installs one that fails the running test; without one the message goes to
// standard error. Gives back the one it replaces.
using LeftoverReporter = void (*)(const std::string& message);
LeftoverReporter set_leftover_reporter(LeftoverReporter reporter);

// At its end (with the Headless that holds it, or a test's own console when
// that goes) it reports a script not used up, unless an exception is already
// on its way out of the test.
class HeadlessConsole : public ConsoleBackend {
public:
    HeadlessConsole();
    ~HeadlessConsole() override;
    HeadlessConsole(const HeadlessConsole&) = delete;
    HeadlessConsole& operator=(const HeadlessConsole&) = delete;

    bool set_mode(int16_t mode) override;
    void present(const uint8_t* cells, const CursorState& cursor) override;
    bool wait_key(DosKey& key) override;
    bool poll_key(DosKey& key) override;
    uint64_t clock_ms() override { return clock; }

    // read_key codes: a character code, or minus the scan code of an
    // extended key (the screen toolkit's KEY_ constants).
    void key(int16_t code);
    void keys(std::initializer_list<int16_t> codes);
    void type(std::string_view text);
    // Runs when the blocking reads reach it, before the next key.
    void then(std::function<void()> action);
    // The nth "key ready" test from now (1 = the next) finds this key.
    void key_at_poll(long nth, int16_t code);

    // What of the script the program has not taken yet: keys, then()
    // actions, and keys waiting for a "key ready" test that has not come.
    long keys_left() const;
    long actions_left() const;
    long poll_keys_left() const { return static_cast<long>(poll_keys.size()); }
    bool used_up() const { return script.empty() && poll_keys.empty(); }
    // One line naming what is left, the first steps in script order; empty
    // when the script is used up.
    std::string leftover() const;

    bool colour_terminal = true;
    bool restored = false;
    int16_t mode = 0;
    uint64_t clock = 0;
    long presents = 0;
    long polls = 0;
    long keys_read = 0;
    CursorState last_cursor{};
    std::vector<uint8_t> presented;

private:
    struct Step {
        bool is_action;
        DosKey key;
        std::function<void()> action;
    };
    static DosKey dos_key(int16_t code);
    std::deque<Step> script;
    std::map<long, DosKey> poll_keys;
    int exceptions_at_start;
};

class Headless;

// Notes the message line at every "key ready" test, with a clock that runs
// so fast that every test presents the screen first: what a long pass shows
// as it goes.
struct WatchingConsole : HeadlessConsole {
    explicit WatchingConsole(Headless& platform) : h(platform) {}
    bool poll_key(DosKey& key) override;
    uint64_t clock_ms() override { return clock += 40; }
    Headless& h;
    std::vector<std::string> at_polls;
};

class HeadlessShell : public CommandShellBackend {
public:
    bool run() override;
    int runs = 0;
    bool starts = true;
    // What the screen showed when the shell was asked for.
    std::vector<std::string> screen_at_run;
    TextPosition cursor_at_run{0, 0};
};

// One headless platform for one test: installs the console and the shell,
// maps C:, A: and B: to fresh temporary folders, the working directory to
// C:'s root. Undone by the destructor.
class Headless {
public:
    Headless();
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    HeadlessConsole console;
    HeadlessShell shell;

    // The screen as the program has drawn it (1-based).
    Cell cell(int row, int col) const;
    std::string row_text(int row) const;  // 80 characters
    std::string text_at(int row, int col, int length) const;
    // The message line's text from column 2, without its trailing blanks.
    std::string message() const;
    // The whole screen, one line per row, for failure messages.
    std::string screen() const;

    const std::filesystem::path& root() const { return temp_root; }
    std::filesystem::path drive(char letter) const;
    // Maps letter to a new empty folder (a fresh diskette in the drive).
    std::filesystem::path swap_diskette(char letter);
    void map_drive(char letter, const std::filesystem::path& folder);
    // The host working directory (and so the current drive and directory).
    void set_working_directory(const std::filesystem::path& folder);

    static void write_file(const std::filesystem::path& path, std::string_view bytes);
    static std::string read_file(const std::filesystem::path& path);
    // The names in a folder, sorted, without the lock files that writing
    // leaves beside its outputs (".<name>.lock", empty, no file of the
    // user's): what a temporary file left behind would show among.
    static std::vector<std::string> names_in(const std::filesystem::path& folder);

private:
    std::filesystem::path temp_root;
    std::map<char, std::filesystem::path> drives;
    int diskettes = 0;
};
