// The filled-out NCOA Processing Order Form, page by page: the form's
// sections with the boxes the job decides marked "X", the ones the user
// must decide marked "?", and the job's numbers filled in (send/order_form.h
// says what each page holds).
#pragma once

#include <cstdint>

#include "job/send_job.h"
#include "screen/widgets.h"
#include "send/order_form.h"

// The page F1 shows on the form.
extern const char* const ORDER_FORM_HELP_LINES[];

class OrderFormScreen {
public:
    OrderFormScreen() = default;
    // The file name's field points into the object's own text.
    OrderFormScreen(const OrderFormScreen&) = delete;
    OrderFormScreen& operator=(const OrderFormScreen&) = delete;

    // Writes the form's file beside the SOURCE file (telling why when it
    // cannot be written), then shows the five pages in turn, each until a
    // key; ESC after any page ends the form, F1 shows its help page. Reads
    // the job and the Send Data values and changes neither; the caller draws
    // its own screen again afterwards.
    void show(const SendJob& send);
    // Page 0 to 4 into the blank work area.
    void draw_page(int page, const SendJob& send);
    void draw_page(const FormPage& page);

private:
    void draw_item(const FormItem& item);

    char file_name_text[13] = "";
};
