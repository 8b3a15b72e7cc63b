/*
 * Paints the main menu and carries the focus round its three buttons. run hands ENTER on the first
 * two to the caller's MenuActions and goes on when the action returns; ESC, or ENTER on Quit, ends
 * it. It calls draw only after the help page, so the frame and buttons should be on the screen
 * before run starts.
 */
#include "ui/main_menu.h"

#include <array>
#include <cstddef>
#include <cstdio>

#include "job/program_title.h"
#include "platform/terminal/console.h"
#include "screen/backdrop.h"
#include "screen/video.h"
#include "screen/widgets.h"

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

// The values index both ring in run and MENU_PROMPTS, so the three orders must agree; MENU_COUNT
// stays last because it is their size.
enum MenuChoice { MENU_SEND, MENU_RECEIVE, MENU_QUIT, MENU_COUNT };

constexpr std::array<const char*, MENU_COUNT> MENU_PROMPTS{
    "ENTER to create diskettes to send to NCOA | TAB to next choice",
    "ENTER to read diskettes from NCOA | TAB to next choice",
    "ENTER to exit program | TAB to next choice",
};

}  // namespace

MainMenu::MainMenu() { std::snprintf(title_text, sizeof title_text, "%s", PROGRAM_TITLE); }

void MainMenu::run(MenuActions& actions) {
    const std::array<Button*, MENU_COUNT> ring{&send_button, &receive_button, &quit_button};
    int focus = MENU_SEND;
    bool blank_first = true;
    for (;;) {
        // After the help page draw has just cleared the screen, so that one blanking is skipped.
        if (blank_first) blank_work_area();
        blank_first = true;
        Button& button = *ring[static_cast<size_t>(focus)];
        const int16_t key = run_menu_button(button, MENU_PROMPTS[static_cast<size_t>(focus)]);
        if (key == KEY_ESC) return;
        if (key == KEY_F1) {
            show_text_page(3, HELP_LINES, "Hit any key");
            draw();
            blank_first = false;
            continue;
        }
        if (key == KEY_SHIFT_TAB || key == KEY_LEFT) {
            // Adding MENU_COUNT - 1 steps back without going negative: from Send Data, (0 + 3 - 1)
            // % 3 is 2, Quit.
            focus = (focus + MENU_COUNT - 1) % MENU_COUNT;
            continue;
        }
        if (key == KEY_ENTER) {
            if (focus == MENU_QUIT) return;
            draw_button_focused(button);
            if (focus == MENU_SEND) {
                actions.send_data();
            } else {
                actions.receive_data();
            }
            draw_button(button);
        }
        // Reached by keys not handled above and after an action: back from Send Data the focus
        // moves to Receive Data, and from Quit, (2 + 1) % 3 is 0, Send Data.
        focus = (focus + 1) % MENU_COUNT;
    }
}

void MainMenu::draw() {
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

// A temporary will do, since draw uses none of the focus kept inside run.
void draw_main_screen() { MainMenu().draw(); }
