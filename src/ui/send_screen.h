// The Send Data screen.
#pragma once

#include <cstdint>

#include "job/drive_paths.h"
#include "job/send_job.h"
#include "screen/choices.h"
#include "screen/widgets.h"
#include "ui/choose_fields_screen.h"
#include "ui/drive_choice.h"
#include "ui/order_form_screen.h"

// The page F1 shows on the screen.
extern const char* const SEND_HELP_LINES[];

class SendScreen {
public:
    SendScreen() = default;
    // The widgets point into the object's own texts.
    SendScreen(const SendScreen&) = delete;
    SendScreen& operator=(const SendScreen&) = delete;

    // Runs the screen on the job until the user leaves it; the job keeps
    // what the screen showed, the screen its choices, for the next visit.
    void run(SendJob& send);
    // Blanks the work area and draws the screen's widgets in their normal look.
    void draw(SendJob& send);
    // Leaves to the user's command shell with the formatting instructions,
    // and draws everything again afterwards.
    void format_diskettes_shell(SendJob& send);

private:
    enum Step : int;

    Step choose_drive(SendJob& send, int16_t key);
    void propose_target_path(SendJob& send);
    void show_diskettes_needed(SendJob& send);
    bool accept_send_source_path(SendJob& send);
    static Step after_pass(PassOutcome outcome);
    static Step past_choose_fields(const SendJob& send);
    static bool leaves(int16_t key, Step& next);
    Step source_path_step(SendJob& send, int16_t& key);
    Step choose_fields_step(SendJob& send, int16_t& key);
    Step diskette_size_step(SendJob& send, int16_t& key);
    Step target_path_step(SendJob& send, int16_t& key);
    Step analyze_step(SendJob& send, int16_t& key);
    Step format_step(SendJob& send, int16_t& key);
    Step write_input_step(SendJob& send, int16_t& key);
    Step simulate_step(SendJob& send, int16_t& key);
    Step order_form_step(SendJob& send, int16_t& key);
    Step run_step(SendJob& send, Step step, int16_t& key);
    void enter_screen(SendJob& send);

    char choose_fields_text[26] = "      Choose Fields      ";
    char analyze_text[26] = "     Analyze SOURCE      ";
    char format_text[26] = "  DOS: Format Diskettes  ";
    char write_input_text[26] = "  Write NCOA INPUT File  ";
    char simulate_text[26] = "Simulate NCOA OUTPUT File";
    char order_form_text[26] = " Display Filled Out Form ";
    char end_send_text[26] = "        End Send         ";
    // Item 0 of the drive group stands for whichever drive "Other" last chose.
    char write_to_first_text[DRIVE_ITEM_SIZE] = "Drive A";
    char write_to_first_drive = 'A';
    // The current directory of an other target drive, taken when it was chosen.
    char other_drive_directory[OTHER_DIRECTORY_MAX + 1] = "";

    // The two text fields edit the job's paths: bound to them on every draw.
    Button send_source_path_field{9, 23, SEND_SOURCE_PATH_WIDTH, nullptr};
    Button choose_fields_button{11, 10, 0, choose_fields_text};
    RadioGroup write_to_group{15, 10, 0, 3, 0, {write_to_first_text, "Drive B", "Other  ", nullptr}};
    RadioGroup diskette_size_group{14, 27, 0, 4, 0, {"1.2M", "1.4M", "360K", "720K"}};
    Button target_path_field{20, 10, 25, nullptr};
    Button analyze_button{22, 10, 0, analyze_text};
    Button format_button{14, 44, 0, format_text};
    Button write_input_button{16, 44, 0, write_input_text};
    Button simulate_button{18, 44, 0, simulate_text};
    Button order_form_button{20, 44, 0, order_form_text};
    Button end_send_button{22, 44, 0, end_send_text};
    NumberBox send_records_box{11, 44, 7, 0, "%7ld", "# Records:        "};
    NumberBox diskettes_box{12, 44, 3, 0, "%3ld", "# Diskettes Needed:   "};

    ChooseFieldsScreen choose_fields_screen;
    OrderFormScreen order_form_screen;
};
