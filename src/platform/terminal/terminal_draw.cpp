#include "platform/terminal/terminal_draw.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/terminal/cell_diff.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/screen_fit.h"
#include "platform/terminal/terminal_internal.h"

namespace terminal_internal {

namespace {

// Code page 437 bytes whose glyph curses' alternate character set can draw.
struct LineGlyph {
    uint8_t code;
    const cchar_t* (*glyph)();
};

// WACS_ names are only valid once curses runs, hence the functions.
constexpr std::array<LineGlyph, 30> LINE_GLYPHS{{
    {0xB3, [] { return static_cast<const cchar_t*>(WACS_VLINE); }},
    {0xC4, [] { return static_cast<const cchar_t*>(WACS_HLINE); }},
    {0xDA, [] { return static_cast<const cchar_t*>(WACS_ULCORNER); }},
    {0xBF, [] { return static_cast<const cchar_t*>(WACS_URCORNER); }},
    {0xC0, [] { return static_cast<const cchar_t*>(WACS_LLCORNER); }},
    {0xD9, [] { return static_cast<const cchar_t*>(WACS_LRCORNER); }},
    {0xC3, [] { return static_cast<const cchar_t*>(WACS_LTEE); }},
    {0xB4, [] { return static_cast<const cchar_t*>(WACS_RTEE); }},
    {0xC2, [] { return static_cast<const cchar_t*>(WACS_TTEE); }},
    {0xC1, [] { return static_cast<const cchar_t*>(WACS_BTEE); }},
    {0xC5, [] { return static_cast<const cchar_t*>(WACS_PLUS); }},
    {0xBA, [] { return static_cast<const cchar_t*>(WACS_D_VLINE); }},
    {0xCD, [] { return static_cast<const cchar_t*>(WACS_D_HLINE); }},
    {0xC9, [] { return static_cast<const cchar_t*>(WACS_D_ULCORNER); }},
    {0xBB, [] { return static_cast<const cchar_t*>(WACS_D_URCORNER); }},
    {0xC8, [] { return static_cast<const cchar_t*>(WACS_D_LLCORNER); }},
    {0xBC, [] { return static_cast<const cchar_t*>(WACS_D_LRCORNER); }},
    {0xB0, [] { return static_cast<const cchar_t*>(WACS_BOARD); }},
    {0xB1, [] { return static_cast<const cchar_t*>(WACS_CKBOARD); }},
    {0xDB, [] { return static_cast<const cchar_t*>(WACS_BLOCK); }},
    {0xF8, [] { return static_cast<const cchar_t*>(WACS_DEGREE); }},
    {0xF1, [] { return static_cast<const cchar_t*>(WACS_PLMINUS); }},
    {0xF9, [] { return static_cast<const cchar_t*>(WACS_BULLET); }},
    {0xF3, [] { return static_cast<const cchar_t*>(WACS_LEQUAL); }},
    {0xF2, [] { return static_cast<const cchar_t*>(WACS_GEQUAL); }},
    {0xE3, [] { return static_cast<const cchar_t*>(WACS_PI); }},
    {0x9C, [] { return static_cast<const cchar_t*>(WACS_STERLING); }},
    {0x18, [] { return static_cast<const cchar_t*>(WACS_UARROW); }},
    {0x19, [] { return static_cast<const cchar_t*>(WACS_DARROW); }},
    {0x1A, [] { return static_cast<const cchar_t*>(WACS_RARROW); }},
}};

void draw_notice() {
    TooSmallNotice notice{};
    lay_out_too_small_notice(LINES, COLS, notice);
    werase(stdscr);
    for (size_t i = 0; i < notice.count; ++i) {
        const NoticeWord& word = notice.words[i];
        mvwaddnstr(stdscr, word.line, word.col, notice.text.data() + word.start, static_cast<int>(word.length));
    }
}

}  // namespace

void Terminal::set_cursor_visibility(int visibility) {
    if (visibility == cursor_visibility) return;
    curs_set(visibility);
    cursor_visibility = visibility;
}

// Sends the cursor shape for look (the terminal's own for hidden) at once.
// putp goes through stdio, which curses' own output does not: flushed here,
// it reaches the terminal before the update that shows the cursor (and
// before endwin's sequences when the shape is given back).
void Terminal::send_cursor_shape(CursorLook look) {
    const int parameter = shape_parameter(look);
    if (shape_control_here == ShapeControl::terminfo) {
        if (parameter == 0 && shape_reset_capability != nullptr) {
            putp(shape_reset_capability);
        } else {
            putp(tiparm(shape_set_capability, parameter));
        }
    } else if (shape_control_here == ShapeControl::decscusr) {
        std::array<char, 16> sequence{};
        if (decscusr_sequence(parameter, sequence.data(), sequence.size()) > 0) putp(sequence.data());
    }
    std::fflush(stdout);
    shape_sent = look;
    shape_known = true;
}

// The text fields' underline (or a block) while the cursor shows; a hidden
// cursor keeps the shape it had.
void Terminal::set_cursor_shape_for(const CursorState& cursor) {
    if (shape_control_here == ShapeControl::none) return;
    const CursorLook look = cursor_look(cursor);
    if (look == CursorLook::hidden || (shape_known && look == shape_sent)) return;
    send_cursor_shape(look);
}

// A cell's glyph and style as curses draws it.
cchar_t Terminal::curses_cell(uint8_t ch, uint8_t attribute) const {
    const CellStyle style = mono ? mono_style(attribute) : color_style(attribute, depth);
    attr_t attrs = WA_NORMAL;
    if (style.bold) attrs |= WA_BOLD;
    if (style.reverse) attrs |= WA_REVERSE;
    std::array<wchar_t, CCHARW_MAX + 1> text{};
    const cchar_t* line_glyph = line_glyphs[ch];
    if (line_glyph != nullptr) {
        attr_t glyph_attrs = 0;
        short glyph_pair = 0;
        getcchar(line_glyph, text.data(), &glyph_attrs, &glyph_pair, nullptr);
        attrs |= glyph_attrs & WA_ALTCHARSET;
    } else {
        text[0] = glyphs[ch];
        text[1] = L'\0';
    }
    cchar_t cell{};
    setcchar(&cell, text.data(), attrs, style.pair, nullptr);
    return cell;
}

// A run of changed cells of one buffer row on its terminal line.
void Terminal::put_run(int line, const CellRun& run) const {
    std::array<cchar_t, SCREEN_COLS> cells{};
    const size_t first = (static_cast<size_t>(run.row - 1) * SCREEN_COLS + static_cast<size_t>(run.col - 1)) * 2;
    for (int i = 0; i < run.length; ++i) {
        const size_t at = first + static_cast<size_t>(i) * 2;
        cells[static_cast<size_t>(i)] = curses_cell(wanted[at], wanted[at + 1]);
    }
    // Does not move on, so the bottom right cell is written like any other.
    mvwadd_wchnstr(stdscr, line, run.col - 1, cells.data(), run.length);
}

void Terminal::build_glyph_tables() {
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8_locale = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    line_glyphs.fill(nullptr);
    for (int code = 0; code < 256; ++code) {
        const char32_t ch = cp437_to_unicode(static_cast<uint8_t>(code));
        wchar_t glyph = static_cast<wchar_t>(ch);
        if (ch >= 0x80) {
            // A glyph that the terminal would not draw one cell wide would
            // push the rest of the row out of place.
            if (!utf8_locale || wcwidth(glyph) != 1) glyph = L'?';
        }
        glyphs[static_cast<size_t>(code)] = glyph;
    }
    if (!utf8_locale) {
        for (const LineGlyph& line : LINE_GLYPHS) line_glyphs[line.code] = line.glyph();
    }
}

const char* capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
    return value;
}

void Terminal::restore_cursor_shape() {
    if (shape_control_here == ShapeControl::none || !shape_known || shape_sent == CursorLook::hidden) return;
    send_cursor_shape(CursorLook::hidden);
}

void Terminal::force_full_redraw() {
    forget_shown(shown);
    cursor_visibility = -1;
}

void Terminal::draw() {
    if (!curses_on || given_back || !have_wanted) return;
    const ScreenFit fit = screen_fit(LINES, COLS);
    if (!shown.valid || fit != shown_fit) {
        forget_shown(shown);
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    if (fit == ScreenFit::too_small) {
        if (!shown.valid) {
            draw_notice();
            set_cursor_visibility(0);
            wnoutrefresh(stdscr);
            doupdate();
        }
        shown_fit = fit;
        // The notice stands for the buffer until the window grows again.
        remember_shown(shown, wanted.data());
        return;
    }
    int from = 0;
    CellRun run{};
    while (next_changed_run(shown, wanted.data(), from, run)) {
        const int line = display_line(run.row, fit);
        if (line >= 0) put_run(line, run);
    }
    remember_shown(shown, wanted.data());
    shown_fit = fit;

    const int cursor_line = wanted_cursor.visible ? display_line(wanted_cursor.row, fit) : -1;
    const int cursor_col = wanted_cursor.col - 1;
    if (cursor_line >= 0 && cursor_col >= 0 && cursor_col < SCREEN_COLS) {
        wmove(stdscr, cursor_line, cursor_col);
        set_cursor_shape_for(wanted_cursor);
        set_cursor_visibility(1);
    } else {
        set_cursor_visibility(0);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void Terminal::take_window_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    force_full_redraw();
}

}  // namespace terminal_internal
