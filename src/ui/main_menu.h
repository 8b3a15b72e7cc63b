// The main menu: the title bar, Send Data, Receive Data and Quit above the
// work area, and its help page.
#pragma once

#include "screen/widgets.h"

// Help page lines, ended by a null pointer.
extern const char* const HELP_LINES[];

// What ENTER on Send Data and Receive Data runs: the session's screens on
// its jobs.
class MenuActions {
public:
    virtual ~MenuActions() = default;
    virtual void send_data() = 0;
    virtual void receive_data() = 0;
};

class MainMenu {
public:
    MainMenu();
    // The buttons point into the object's own texts.
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Runs the menu until the user quits.
    void run(MenuActions& actions);
    // The frame, the title and the buttons in their normal look, the work
    // area blank.
    void draw();

private:
    char title_text[32] = "";
    char send_text[13] = " Send Data  ";
    char receive_text[13] = "Receive Data";
    char quit_text[13] = "    Quit    ";
    Button title_bar{1, 18, 0, title_text};
    Button send_button{3, 6, 0, send_text};
    Button receive_button{3, 25, 0, receive_text};
    Button quit_button{3, 63, 0, quit_text};
};

// The main screen as the menu draws it: the painter the screens redraw it
// with after the command shell.
void draw_main_screen();
