// Labels, buttons, number boxes, the message line and the text page, and the
// keyboard convention every interactive widget shares.
#pragma once

#include <cstdint>

// read_key codes: an ordinary key is its character code, an extended key
// minus its scan code.
constexpr int16_t KEY_BACKSPACE = 8;
constexpr int16_t KEY_TAB = 9;
constexpr int16_t KEY_ENTER = 13;
constexpr int16_t KEY_ESC = 27;
constexpr int16_t KEY_SPACE = 32;
constexpr int16_t KEY_SHIFT_TAB = -15;
constexpr int16_t KEY_F1 = -59;
constexpr int16_t KEY_HOME = -71;
constexpr int16_t KEY_UP = -72;
constexpr int16_t KEY_LEFT = -75;
constexpr int16_t KEY_RIGHT = -77;
constexpr int16_t KEY_END = -79;
constexpr int16_t KEY_DOWN = -80;
constexpr int16_t KEY_PGDN = -81;
constexpr int16_t KEY_DEL = -83;

constexpr int16_t MESSAGE_ROW = 25;

struct Label {
    int16_t row;
    int16_t col;
    const char* text;
};

// Also the title bar and, with a writable text of at least width + 1 bytes,
// a text entry field.
struct Button {
    int16_t row;
    int16_t col;
    uint16_t width;  // 0: the text's length
    char* text;
};

struct NumberBox {
    int16_t row;
    int16_t col;
    int16_t width;
    int32_t value;  // shown only when above 0
    const char* format;
    const char* label;
};

// Where widgets compose a number or a prompt: a line of the screen and its
// terminating byte.
constexpr int SCRATCH_LINE_SIZE = 81;

int16_t read_key();

void draw_label(const Label& label);
void draw_label_bright(const Label& label);

// A text longer than a non-zero width is cut to it in the record, for good.
void draw_button(Button& button);
void draw_button_focused(Button& button);
// A button drawn as a bar (the title): never focused.
void draw_bar(Button& button);
// Returns KEY_TAB, KEY_SHIFT_TAB, KEY_ENTER, KEY_ESC, KEY_SPACE, or KEY_F1
// when no help page is in force.
int16_t run_button(Button& button, const char* prompt);
// A button of a menu row: run_button, and KEY_LEFT and KEY_RIGHT too.
int16_t run_menu_button(Button& button, const char* prompt);

void draw_number_box(const NumberBox& box);
void draw_number_box_focused(const NumberBox& box);
void erase_number_box(const NumberBox& box);

void show_message(const char* text);

// Long passes change a count with every record, and drawing it a million
// times would cost more than the pass itself. The count is kept and drawn
// only when the screen is presented (about 30 times a second, and before
// every key wait), so the user sees the same screen. A message shown later
// replaces a pending one.
// The message line "<prefix><count>".
void show_progress_message(const char* prefix, int32_t count);
// box's value, drawn normally.
void show_progress_box(NumberBox& box, int32_t value);
// Draws what is pending now and keeps nothing more.
void end_progress();
// A long pass holds one while it runs, so that nothing of it is drawn later
// over another screen, however the pass ends.
struct ProgressScope {
    ProgressScope() = default;
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    ~ProgressScope() { end_progress(); }
};

// The widgets' shared state (the pending progress, the help page in force)
// as at program start.
void reset_widgets();
// Shows the text in the alert colours and returns the key that ends it.
int16_t show_message_wait(const char* text);
// lines: ended by a null pointer. Returns the key that ended the page.
int16_t show_text_page(int16_t top_row, const char* const* lines, const char* prompt);

// ------------------------------------------------------------- help pages

// A help page: its lines (at most 21 of at most 77 characters), ended by a
// null pointer.
using HelpLines = const char* const*;
// While one lives, F1 in any widget shows its page over the screen, and the
// key that ends the page puts the screen back as it was; the widget goes on
// as if nothing had happened. Without one, F1 reaches the caller (the main
// menu has its own page). Scopes nest: the innermost page is in force.
class HelpScope {
public:
    explicit HelpScope(HelpLines lines);
    ~HelpScope();
    HelpScope(const HelpScope&) = delete;
    HelpScope& operator=(const HelpScope&) = delete;

private:
    HelpLines outer;
};
// Shows the page from row 3 until a key, then puts back every cell, the
// cursor, the text position and the colours.
void show_help_page(HelpLines lines);
// read_key for the widgets: F1 shows the page in force (when there is one)
// and is not returned.
int16_t read_widget_key();
