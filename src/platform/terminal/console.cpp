/*
 * Holds one video buffer with its text position, colours, cursor and look-ahead key, and connects
 * the drawing functions to the installed backend. Drawing changes memory only; present_screen runs
 * the hook, puts the cursor at the text position and sends the buffer. read_raw_key presents and
 * then blocks, while key_ready polls and stores a key it finds for the next read; both check for a
 * shutdown request first. The free functions at the end forward to the single console object.
 * Without a backend, presenting does nothing and a read that would have to wait throws.
 */
#include "platform/terminal/console.h"

#include <array>
#include <csignal>


namespace {

// Presenting during long passes is limited to about 30 times a second, so
// that a pass over a million records is not held up by the terminal.
constexpr uint64_t PRESENT_INTERVAL_MS = 33;

// The text screen and keyboard the functions of console.h work on: the
// buffer the screens write, where and in which colours they write, the
// cursor, the backend that shows it all and the key it has delivered half
// of (an extended key's scan code) or seen in a "key ready" test.
class Console {
public:
    uint8_t* video_memory() { return video_buffer.data(); }
    void set_text_position(int16_t row, int16_t col) { position = TextPosition{row, col}; }
    TextPosition get_text_position() const { return position; }
    // The mask keeps the colour within the low four attribute bits: 23 is stored as 7, and that is
    // what get_text_color returns.
    void set_text_color(int16_t color) { text_color = static_cast<int16_t>(color & 0x0F); }
    int16_t get_text_color() const { return text_color; }
    void set_back_color(int16_t color) { back_color = static_cast<int16_t>(color & 0x07); }
    int16_t get_back_color() const { return back_color; }
    void clear_screen();
    int set_video_mode(int16_t mode);
    void set_cursor_shape(int16_t start, int16_t end);
    void get_cursor_shape(int16_t& start, int16_t& end) const;
    void set_present_hook(PresentHook hook) { present_hook = hook; }
    void present_screen();
    uint64_t clock_ms() const { return backend != nullptr ? backend->clock_ms() : 0; }
    int read_raw_key();
    bool key_ready();
    void install_backend(ConsoleBackend* new_backend);
    ConsoleBackend* installed_backend() const { return backend; }
    void reset();

private:
    void blank_buffer(uint8_t attribute);

    std::array<uint8_t, VIDEO_BUFFER_SIZE> video_buffer{};
    TextPosition position{1, 1};
    int16_t text_color = 7;
    int16_t back_color = 0;
    CursorState cursor{true, 1, 1, 6, 7};

    ConsoleBackend* backend = nullptr;
    bool have_pending_key = false;
    // Meaningful only while have_pending_key is true, since poll_key writes straight into it.
    DosKey pending_key{0, 0};
    bool have_pending_scan = false;
    uint8_t pending_scan = 0;
    uint64_t last_present_ms = 0;

    PresentHook present_hook = nullptr;
};

// One console: the process has one terminal, and the screens write the one
// video buffer through plain functions, as they wrote the PC's.
Console console;

void check_shutdown() { end_if_shutdown_requested(); }

void Console::blank_buffer(uint8_t attribute) {
    for (int i = 0; i < VIDEO_BUFFER_SIZE; i += 2) {
        video_buffer[i] = ' ';
        video_buffer[i + 1] = attribute;
    }
}

void Console::clear_screen() {
    // With text colour 7 on background 1 the attribute is 7 + 16 * 1 = 23 (0x17). The setters'
    // masks limit the sum to 15 + 16 * 7 = 127, so it fits the byte.
    blank_buffer(static_cast<uint8_t>(text_color + 16 * back_color));
    position = TextPosition{1, 1};
}

int Console::set_video_mode(int16_t mode) {
    if (backend == nullptr) return 0;
    return backend->set_mode(mode) ? 1 : 0;
}

void Console::set_cursor_shape(int16_t start, int16_t end) {
    cursor.visible = (start & 0x20) == 0;
    // Stored with bit 0x20 still in it, so passing the values from get_cursor_shape back to
    // set_cursor_shape restores the visibility as well as the lines.
    cursor.start_line = start;
    cursor.end_line = end;
}

void Console::get_cursor_shape(int16_t& start, int16_t& end) const {
    start = cursor.start_line;
    end = cursor.end_line;
}

void Console::present_screen() {
    if (backend == nullptr) return;
    if (present_hook != nullptr) {
        const TextPosition kept_position = position;
        const int16_t kept_text = text_color;
        const int16_t kept_back = back_color;
        // The hook must not call present_screen, which would call the hook again without end.
        present_hook();
        position = kept_position;
        text_color = kept_text;
        back_color = kept_back;
    }
    // Taken after the position is put back, so the cursor stays where the screen left it and not
    // where the hook last wrote.
    cursor.row = position.row;
    cursor.col = position.col;
    backend->present(video_buffer.data(), cursor);
    // Read after the backend has finished, so the time spent presenting does not count towards the
    // interval: if it ends at 1000, key_ready presents again from 1033.
    last_present_ms = backend->clock_ms();
}

int Console::read_raw_key() {
    check_shutdown();
    // The scan code goes out before any other key, or the two halves of an extended key would be
    // separated. For ch 0 and scan 72, the first call returns 0 and the next returns 72 without
    // presenting or waiting.
    if (have_pending_scan) {
        have_pending_scan = false;
        return pending_scan;
    }
    DosKey key{0, 0};
    if (have_pending_key) {
        have_pending_key = false;
        key = pending_key;
    } else {
        // With no backend no key can ever arrive, so the read ends the program instead of waiting
        // forever.
        if (backend == nullptr) throw ProgramShutdown{};
        present_screen();
        while (!backend->wait_key(key)) check_shutdown();
        // Covers a request that came in together with a key: the shutdown wins and the key is not
        // delivered.
        check_shutdown();
    }
    if (key.ch == 0) {
        have_pending_scan = true;
        pending_scan = key.scan;
    }
    return key.ch;
}

bool Console::key_ready() {
    check_shutdown();
    // A stored key or half key answers at once, without presenting or polling; polling again here
    // would overwrite pending_key and lose a key.
    if (have_pending_scan || have_pending_key) return true;
    if (backend == nullptr) return false;
    if (backend->clock_ms() - last_present_ms >= PRESENT_INTERVAL_MS) present_screen();
    if (backend->poll_key(pending_key)) {
        have_pending_key = true;
        return true;
    }
    check_shutdown();
    return false;
}

void Console::install_backend(ConsoleBackend* new_backend) {
    // Key state left from the previous backend is dropped, so its keys are not delivered as input
    // from the new one. The backend must outlive its installation, as only the pointer is kept.
    backend = new_backend;
    have_pending_key = false;
    have_pending_scan = false;
    last_present_ms = 0;
}

// The backend stays installed: it is the installer's to take away.
void Console::reset() {
    blank_buffer(0x07);
    position = TextPosition{1, 1};
    text_color = 7;
    back_color = 0;
    cursor = CursorState{true, 1, 1, 6, 7};
    have_pending_key = false;
    have_pending_scan = false;
    present_hook = nullptr;
}

}  // namespace

uint8_t* video_memory(uint16_t segment) {
    (void)segment;
    return console.video_memory();
}

void set_text_position(int16_t row, int16_t col) { console.set_text_position(row, col); }

TextPosition get_text_position() { return console.get_text_position(); }

void set_text_color(int16_t color) { console.set_text_color(color); }

int16_t get_text_color() { return console.get_text_color(); }

void set_back_color(int16_t color) { console.set_back_color(color); }

int16_t get_back_color() { return console.get_back_color(); }

void clear_screen() { console.clear_screen(); }

int set_video_mode(int16_t mode) { return console.set_video_mode(mode); }

void set_cursor_shape(int16_t start, int16_t end) { console.set_cursor_shape(start, end); }

void get_cursor_shape(int16_t& start, int16_t& end) { console.get_cursor_shape(start, end); }

void set_present_hook(PresentHook hook) { console.set_present_hook(hook); }

void present_screen() { console.present_screen(); }

uint64_t console_clock_ms() { return console.clock_ms(); }

int read_raw_key() { return console.read_raw_key(); }

bool key_ready() { return console.key_ready(); }

void install_console_backend(ConsoleBackend* new_backend) { console.install_backend(new_backend); }

ConsoleBackend* installed_console_backend() { return console.installed_backend(); }

void reset_console_state() {
    console.reset();
    // The request lies outside the console object; if it stayed set, the next key read would end
    // the program at once.
    reset_shutdown_request();
}
