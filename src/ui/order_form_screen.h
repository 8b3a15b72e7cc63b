// The filled-out NCOA Processing Order Form, page by page: the form's
// sections with the boxes the job decides marked "X", the ones the user
// must decide marked "?", and the job's numbers filled in.
#pragma once

#include <cstdint>

#include "job/send_job.h"
#include "screen/widgets.h"

// The page F1 shows on the form.
extern const char* const ORDER_FORM_HELP_LINES[];

constexpr int ORDER_FORM_PAGE_COUNT = 5;

class OrderFormScreen {
public:
    OrderFormScreen() = default;
    // The widgets point into the object's own texts.
    OrderFormScreen(const OrderFormScreen&) = delete;
    OrderFormScreen& operator=(const OrderFormScreen&) = delete;

    // Shows the five pages in turn, each until a key; ESC after any page
    // ends the form, F1 shows its help page. Reads the job and the Send Data
    // values and changes neither; the caller draws its own screen again
    // afterwards.
    void show(const SendJob& send);
    // Page 0 to 4 into the blank work area.
    void draw_page(int page, const SendJob& send);

private:
    void draw_media_page(const SendJob& send);
    void draw_file_page(const SendJob& send);
    void draw_output_page(const SendJob& send);
    void draw_layout_line(const SendJob& send, const Label& line, int32_t role);
    void draw_names_page(const SendJob& send);
    void draw_address_page(const SendJob& send);

    // The version fills a 6-character text.
    char version_text[7] = "";
    Label media_version{16, 71, version_text};
    NumberBox file_diskettes_box{9, 8, 3, 0, "%3ld", "1. Number of Input Diskettes: "};
    char file_name_text[13] = "";
    Button file_name_button{11, 29, 12, file_name_text};
    NumberBox file_record_length_box{15, 8, 4, 0, "%4ld", "4. Record Length:            "};
    NumberBox file_record_count_box{17, 8, 7, 0, "%7ld", "5. Number of Records:     "};
    NumberBox output_quantity_box{15, 71, 3, 0, "%3ld", ""};
    // Moved to the row of each layout line.
    NumberBox layout_position_box{0, 45, 3, 0, "%3ld", "Position: "};
    NumberBox layout_length_box{0, 62, 3, 0, "%3ld", "Length: "};
};

// Writes mark ("X" or "?") on the label's row between the brackets of the
// "[ ]" box whose "[" is at index offset of the label's text.
void mark_label(const char* mark, const Label& label, int16_t offset);
