// Text screen and keyboard: the program's own 80x25 video buffer, the text
// position and colours, the video mode, the cursor and the keyboard. What
// reaches the user is up to the installed ConsoleBackend (the terminal in
// the binary, an in-memory twin in the tests).
#pragma once

#include <cstdint>

// The key reads end the program through it once a signal asked for the end.
#include "platform/process/shutdown.h"

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;
constexpr int VIDEO_BUFFER_SIZE = SCREEN_ROWS * SCREEN_COLS * 2;

constexpr uint16_t COLOR_VIDEO_SEGMENT = 0xB800;
constexpr uint16_t MONO_VIDEO_SEGMENT = 0xB000;

// The one video buffer: both the colour and the monochrome address lead to
// it. Cell (row, col) starts at ((row - 1) * 80 + (col - 1)) * 2: the CP437
// character byte, then the attribute byte (text colour + 16 * background).
uint8_t* video_memory(uint16_t segment);

struct TextPosition {
    int16_t row;
    int16_t col;
};

void set_text_position(int16_t row, int16_t col);
TextPosition get_text_position();
void set_text_color(int16_t color);
int16_t get_text_color();
void set_back_color(int16_t color);
int16_t get_back_color();

// Blanks the whole buffer in the current colours and homes the position.
void clear_screen();

// 3 colour text, 7 monochrome text, -1 the terminal as it was before
// start-up. Non-zero on success.
int set_video_mode(int16_t mode);

// A start line with bit 0x20 set hides the cursor.
void set_cursor_shape(int16_t start, int16_t end);
// The shape last set, so that it can be put back.
void get_cursor_shape(int16_t& start, int16_t& end);

// One key without echo; extended keys come as 0 and then the scan code on
// the next call. Presents the buffer before it blocks.
int read_raw_key();

// True when a key is waiting; never blocks. Long passes call it once per
// record, so it also presents the buffer, at most about 30 times a second.
bool key_ready();

// Sends the buffer to the backend now.
void present_screen();

// Milliseconds of the backend's steady clock (0 without one); only
// differences matter.
uint64_t console_clock_ms();

// Called just before every presentation, so that what changes with every
// record of a long pass is drawn only when the user can see it. nullptr:
// none. The hook may draw; the text position and colours are kept for it.
using PresentHook = void (*)();
void set_present_hook(PresentHook hook);

struct CursorState {
    bool visible;
    int16_t row;
    int16_t col;
    int16_t start_line;
    int16_t end_line;
};

// A key as the PC keyboard delivers it: ch, or ch 0 and a scan code.
struct DosKey {
    uint8_t ch;
    uint8_t scan;
};

class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;
    // 3, 7 or -1, as set_video_mode.
    virtual bool set_mode(int16_t mode) = 0;
    // cells: VIDEO_BUFFER_SIZE bytes.
    virtual void present(const uint8_t* cells, const CursorState& cursor) = 0;
    // Blocks until a key arrives or the wait is woken (a shutdown request);
    // false when woken without a key.
    virtual bool wait_key(DosKey& key) = 0;
    // Never blocks.
    virtual bool poll_key(DosKey& key) = 0;
    // Milliseconds of a steady clock; only differences matter.
    virtual uint64_t clock_ms() = 0;
};

// Not owned. Installing a backend resets the keyboard state and forces the
// next presentation to send every cell.
void install_console_backend(ConsoleBackend* backend);
ConsoleBackend* installed_console_backend();

// Resets the buffer, position, colours, cursor, shutdown flag and signal to
// their state at program start.
void reset_console_state();
