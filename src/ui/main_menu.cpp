#include "ui/main_menu.h"

#include <array>

#include "platform/terminal/console.h"
#include "screen/backdrop.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "ui/receive_screen.h"
#include "ui/send_screen.h"

const char* const HELP_LINES[] = {
    "TARVENO converts a comma-delimited ASCII file (the SOURCE file, ex-",
    "ported from your database or mailing list) into an NCOA INPUT file, which",
    "you send to the National Change of Address Center with the Order Form. The",
    "NCOA returns the NCOA OUTPUT file, which TARVENO converts to a",
    "FORWARD file (comma-delimited ASCII) for importing into your database.",
    "",
    "SOURCE file -> NCOA INPUT file -> NCOA -> NCOA OUTPUT file -> FORWARD file",
    "",
    "Send Data screen: Type names of SOURCE and NCOA INPUT files. Use the Choose",
    "Fields screens to indicate which fields contain name and address data.",
    "Display Filled Out Form will guide you in filling out the Order Form.",
    "",
    "Receive Data screen: Type names of SOURCE and NCOA OUTPUT file. The NCOA",
    "OUTPUT file is given a name that is usually made from your business name.",
    "F1 on every other screen shows a page on that screen and the keys it takes.",
    nullptr,
};

namespace {

char title_text[] = "TARVENO 4.03";
char send_text[] = " Send Data  ";
char receive_text[] = "Receive Data";
char quit_text[] = "    Quit    ";

Button title_bar{1, 18, 0, title_text};
Button send_button{3, 6, 0, send_text};
Button receive_button{3, 25, 0, receive_text};
Button quit_button{3, 63, 0, quit_text};

enum MenuChoice { MENU_SEND, MENU_RECEIVE, MENU_QUIT, MENU_COUNT };

struct MenuEntry {
    Button* button;
    const char* prompt;
};

const std::array<MenuEntry, MENU_COUNT> main_menu_ring{{
    {&send_button, "ENTER to create diskettes to send to NCOA | TAB to next choice"},
    {&receive_button, "ENTER to read diskettes from NCOA | TAB to next choice"},
    {&quit_button, "ENTER to exit program | TAB to next choice"},
}};

}  // namespace

void run_main_menu(SendJob& send, ReadingJob& reading) {
    int focus = MENU_SEND;
    bool blank_first = true;
    for (;;) {
        if (blank_first) blank_work_area();
        blank_first = true;
        Button& button = *main_menu_ring[focus].button;
        const int16_t key = run_menu_button(button, main_menu_ring[focus].prompt);
        if (key == KEY_ESC) return;
        if (key == KEY_F1) {
            show_text_page(3, HELP_LINES, "Hit any key");
            draw_main_screen();
            blank_first = false;
            continue;
        }
        if (key == KEY_SHIFT_TAB || key == KEY_LEFT) {
            focus = (focus + MENU_COUNT - 1) % MENU_COUNT;
            continue;
        }
        if (key == KEY_ENTER) {
            if (focus == MENU_QUIT) return;
            draw_button_focused(button);
            // The two screens share one SOURCE file at a time: entering one
            // closes what the other left open.
            if (focus == MENU_SEND) {
                close_reading_files(reading);
                run_send_data(send);
            } else {
                close_send_source(send);
                run_receive_data(reading);
            }
            draw_button(button);
        }
        focus = (focus + 1) % MENU_COUNT;
    }
}

void draw_main_screen() {
    set_back_color(colors.field_back);
    clear_screen();
    set_text_position(25, 80);
    fill_rect(1, 24, 1, 80, colors.screen_back);
    draw_box(1, 24, 1, 80, colors.frame_text, colors.screen_back);
    draw_bar(title_bar);
    draw_hline(5, 2, 79, colors.frame_text, colors.screen_back);
    draw_button(send_button);
    draw_button(receive_button);
    draw_button(quit_button);
}
