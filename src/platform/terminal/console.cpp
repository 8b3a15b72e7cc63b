#include "platform/terminal/console.h"

#include <array>
#include <atomic>
#include <csignal>

#include "platform/terminal/shutdown_signals.h"

namespace {

// Presenting during long passes is limited to about 30 times a second, so
// that a pass over a million records is not held up by the terminal.
constexpr uint64_t PRESENT_INTERVAL_MS = 33;

std::array<uint8_t, VIDEO_BUFFER_SIZE> video_buffer{};
TextPosition position{1, 1};
int16_t text_color = 7;
int16_t back_color = 0;
CursorState cursor{true, 1, 1, 6, 7};

ConsoleBackend* backend = nullptr;
bool have_pending_key = false;
DosKey pending_key{0, 0};
bool have_pending_scan = false;
uint8_t pending_scan = 0;
uint64_t last_present_ms = 0;

PresentHook present_hook = nullptr;

volatile std::sig_atomic_t shutdown_flag = 0;
volatile std::sig_atomic_t shutdown_signal_number = 0;

void check_shutdown() {
    if (shutdown_flag != 0) throw ProgramShutdown{};
}

void blank_buffer(uint8_t attribute) {
    for (int i = 0; i < VIDEO_BUFFER_SIZE; i += 2) {
        video_buffer[i] = ' ';
        video_buffer[i + 1] = attribute;
    }
}

}  // namespace

uint8_t* video_memory(uint16_t segment) {
    (void)segment;
    return video_buffer.data();
}

void set_text_position(int16_t row, int16_t col) {
    position = TextPosition{row, col};
}

TextPosition get_text_position() { return position; }

void set_text_color(int16_t color) { text_color = static_cast<int16_t>(color & 0x0F); }

int16_t get_text_color() { return text_color; }

void set_back_color(int16_t color) { back_color = static_cast<int16_t>(color & 0x07); }

int16_t get_back_color() { return back_color; }

void clear_screen() {
    blank_buffer(static_cast<uint8_t>(text_color + 16 * back_color));
    position = TextPosition{1, 1};
}

int set_video_mode(int16_t mode) {
    if (backend == nullptr) return 0;
    return backend->set_mode(mode) ? 1 : 0;
}

void set_cursor_shape(int16_t start, int16_t end) {
    cursor.visible = (start & 0x20) == 0;
    cursor.start_line = start;
    cursor.end_line = end;
}

void get_cursor_shape(int16_t& start, int16_t& end) {
    start = cursor.start_line;
    end = cursor.end_line;
}

void set_present_hook(PresentHook hook) { present_hook = hook; }

void present_screen() {
    if (backend == nullptr) return;
    if (present_hook != nullptr) {
        const TextPosition kept_position = position;
        const int16_t kept_text = text_color;
        const int16_t kept_back = back_color;
        present_hook();
        position = kept_position;
        text_color = kept_text;
        back_color = kept_back;
    }
    cursor.row = position.row;
    cursor.col = position.col;
    backend->present(video_buffer.data(), cursor);
    last_present_ms = backend->clock_ms();
}

uint64_t console_clock_ms() { return backend != nullptr ? backend->clock_ms() : 0; }

int read_raw_key() {
    check_shutdown();
    if (have_pending_scan) {
        have_pending_scan = false;
        return pending_scan;
    }
    DosKey key{0, 0};
    if (have_pending_key) {
        have_pending_key = false;
        key = pending_key;
    } else {
        if (backend == nullptr) throw ProgramShutdown{};
        present_screen();
        while (!backend->wait_key(key)) check_shutdown();
        check_shutdown();
    }
    if (key.ch == 0) {
        have_pending_scan = true;
        pending_scan = key.scan;
    }
    return key.ch;
}

bool key_ready() {
    check_shutdown();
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

void request_shutdown(int signal_number) {
    if (signal_number != 0 && shutdown_signal_number == 0) shutdown_signal_number = signal_number;
    shutdown_flag = 1;
}

bool shutdown_requested() { return shutdown_flag != 0; }

int shutdown_signal() { return shutdown_signal_number; }

const char* shutdown_signal_name() {
    for (const ShutdownSignal& entry : SHUTDOWN_SIGNALS) {
        if (entry.number == shutdown_signal_number) return entry.name;
    }
    return "a signal";
}

void install_console_backend(ConsoleBackend* new_backend) {
    backend = new_backend;
    have_pending_key = false;
    have_pending_scan = false;
    last_present_ms = 0;
}

ConsoleBackend* installed_console_backend() { return backend; }

void reset_console_state() {
    blank_buffer(0x07);
    position = TextPosition{1, 1};
    text_color = 7;
    back_color = 0;
    cursor = CursorState{true, 1, 1, 6, 7};
    have_pending_key = false;
    have_pending_scan = false;
    shutdown_flag = 0;
    shutdown_signal_number = 0;
    present_hook = nullptr;
}
