// The Choose Fields screens: which SOURCE field holds which role, chosen
// while looking at the file's records.
#pragma once

#include <cstdint>

#include "job/send_job.h"

// The page F1 shows on both screens.
extern const char* const CHOOSE_FIELDS_HELP_LINES[];

// The roles of the job (job.field_number, job.zip5_only), chosen while the
// SOURCE file's records are shown. KEY_ENTER when the fields were accepted,
// KEY_ESC when the user left or the SOURCE file cannot be read from its start.
int16_t choose_fields(SendJob& send);

// Puts the current record's value for role r (1 to 25) into its value box
// and draws the role's number box and value box in normal colours.
void show_role_row(const JobRecord& job, int16_t r);

// Lets the user step job.field_number[r] between 0 and source_field_count,
// or type it (digits within a second of each other form one number; a
// number above source_field_count is not taken); returns KEY_TAB,
// KEY_SHIFT_TAB, KEY_ENTER or KEY_ESC.
int16_t choose_field_number(SendJob& send, int16_t r);

// The screens' widgets as at program start.
void reset_choose_fields();
