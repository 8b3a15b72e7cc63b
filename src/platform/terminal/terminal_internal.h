// What the units of the terminal backend share: the curses screen and its
// modes, the buffer last presented, the cursor's shape, the flags the signal
// handlers leave, the key decoder. Only the terminal's own units include
// this header (they are built into the tarveno binary alone).
#pragma once

#include <curses.h>
#include <signal.h>
#include <termios.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/terminal/console.h"
#include "platform/terminal/cursor_shape.h"
#include "platform/terminal/dos_colors.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_polling.h"

namespace terminal_internal {

inline SCREEN* curses_screen = nullptr;
inline bool started = false;
// Program mode: curses is running (between start-up or a return and endwin).
inline bool curses_on = false;
// set_video_mode(-1) was called: nothing is shown any more.
inline bool given_back = false;
// Copy for the crash handler, which may read only plain flags.
inline volatile sig_atomic_t program_mode_flag = 0;

inline termios saved_termios{};
inline bool have_saved_termios = false;
// Written by the signal handlers to end the key wait's poll.
inline std::array<int, 2> wake_pipe{-1, -1};

inline volatile sig_atomic_t resize_pending = 0;
inline volatile sig_atomic_t suspend_pending = 0;
inline volatile sig_atomic_t resume_pending = 0;

// What the crash handler writes to leave the program's screen: attributes
// off, cursor shown, keypad off, alternate screen left.
inline std::array<char, 256> restore_sequence{};
inline size_t restore_length = 0;

inline bool mono = true;
inline ColorDepth depth = ColorDepth::NONE;

// The buffer the program last presented.
inline std::array<uint8_t, VIDEO_BUFFER_SIZE> wanted{};
inline CursorState wanted_cursor{false, 1, 1, 0x20, 0};
inline bool have_wanted = false;

// How the cursor's shape can be set here, and the shape last sent.
inline ShapeControl shape_control_here = ShapeControl::none;
inline const char* shape_set_capability = nullptr;    // Ss
inline const char* shape_reset_capability = nullptr;  // Se
inline bool shape_known = false;                      // shape_sent is what the terminal shows
inline CursorLook shape_sent = CursorLook::hidden;    // hidden: the terminal's own shape

inline KeyDecoder key_decoder;
inline KeyPolling key_polling;

}  // namespace terminal_internal
