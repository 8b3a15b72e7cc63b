// The Choose Fields screens: which SOURCE field holds which role, chosen
// while looking at the file's records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "job/job_record.h"
#include "job/send_job.h"
#include "screen/choices.h"
#include "screen/widgets.h"

// The page F1 shows on both screens.
extern const char* const CHOOSE_FIELDS_HELP_LINES[];

class ChooseFieldsScreen {
public:
    ChooseFieldsScreen();
    // The value boxes point into the object's own texts.
    ChooseFieldsScreen(const ChooseFieldsScreen&) = delete;
    ChooseFieldsScreen& operator=(const ChooseFieldsScreen&) = delete;

    // The roles of the job (job.field_number, job.zip5_only), chosen while
    // the SOURCE file's records are shown. KEY_ENTER when the fields were
    // accepted, KEY_ESC when the user left or the SOURCE file cannot be read
    // from its start.
    int16_t run(SendJob& send);

    // Puts the current record's value for role r (1 to 25) into its value
    // box and draws the role's number box and value box in normal colours.
    void show_role_row(const JobRecord& job, int16_t r);

    // Lets the user step job.field_number[r] between 0 and
    // source_field_count, or type it (digits within a second of each other
    // form one number; a number above source_field_count is not taken);
    // returns KEY_TAB, KEY_SHIFT_TAB, KEY_ENTER or KEY_ESC.
    int16_t choose_field_number(SendJob& send, int16_t r);

    // The screens at work on one job, and the widgets of one of the two.
    struct FieldChoice;
    struct ScreenWidgets;

private:
    void draw_record_number(const JobRecord& job);
    void draw_rows(const JobRecord& job, int16_t first, int16_t last);
    int16_t browse_records(FieldChoice& choice, int16_t first, int16_t last);
    void draw_screen_round(const JobRecord& job, const ScreenWidgets& screen);
    int16_t run_screen_widgets(FieldChoice& choice, const ScreenWidgets& screen);
    int16_t choose_input_fields(FieldChoice& choice);
    int16_t choose_return_codes(FieldChoice& choice);

    // Indexed by role; they show job.field_number, brought in step before
    // every draw.
    std::array<NumberBox, ROLE_COUNT + 1> field_number_box;
    // Every value box's text is a writable buffer of its width + 1 bytes,
    // all of them laid end to end here.
    std::vector<char> value_text_pool;
    std::array<Button, ROLE_COUNT + 1> value_box{};
    NumberBox record_number_box{22, 7, 7, 0, "%7ld", "Record #: "};
    char next_record_text[20] = "  See Next Record  ";
    char accept_text[20] = "   Accept Fields   ";
    Button next_record_button{22, 30, 0, next_record_text};
    Button accept_button{22, 55, 0, accept_text};
    CheckBox zip5_check_box{19, 48, 0, 0, "5 Digits only (no ZIP+4)"};
};
