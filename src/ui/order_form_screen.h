// The filled-out NCOA Processing Order Form, page by page: the form's
// sections with the boxes the job decides marked "X", the ones the user
// must decide marked "?", and the job's numbers filled in.
#pragma once

#include <cstdint>

#include "job/send_job.h"
#include "screen/widgets.h"

// The page F1 shows on the form.
extern const char* const ORDER_FORM_HELP_LINES[];

// Shows the five pages in turn, each until a key; ESC after any page ends
// the form, F1 shows its help page. Reads the job and the Send Data values and changes neither; the
// caller draws its own screen again afterwards.
void show_order_form(const SendJob& send);

// Writes mark ("X" or "?") on the label's row between the brackets of the
// "[ ]" box whose "[" is at index offset of the label's text.
void mark_label(const char* mark, const Label& label, int16_t offset);
