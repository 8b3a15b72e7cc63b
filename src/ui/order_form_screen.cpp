/*
 * Writes the filled-out order form to its file and shows the same pages on the screen. show builds
 * the form once from the job, so file and screen agree, then sends each page through draw_page to
 * draw_item, which picks a widget by the item's part. A write that fails does not keep the pages
 * from being shown, unless the program is ending.
 */
#include "ui/order_form_screen.h"

#include <cstdio>

#include "job/send_job.h"
#include "platform/process/shutdown.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "send/order_form.h"
#include "ui/screen_report.h"

const char* const ORDER_FORM_HELP_LINES[] = {
    "Display Filled Out Form shows, page by page, how to fill out the service's",
    "order form for this job: the media and the number of diskettes, the file",
    "and its records, the output you ask for, and where each part of the name",
    "and address lies in the NCOA INPUT record. Copy the marks and numbers onto",
    "the paper form that goes with the diskettes.",
    "",
    "Any key    shows the next page; after the last, back to Send Data",
    "ESC        back to Send Data at once",
    "F1         this page",
    "",
    "The pages are also written, as shown, to list.ord beside the SOURCE file",
    "(list.txt), a form feed between pages, for you to print (lp list.ord).",
    "Write the NCOA INPUT file first, so that the form has the diskettes and",
    "records it was written with.",
    nullptr,
};

void OrderFormScreen::draw_item(const FormItem& item) {
    const Label label{item.row, item.col, item.text.c_str()};
    switch (item.part) {
        case FormPart::text:
            draw_label(label);
            break;
        case FormPart::heading:
        case FormPart::mark:
        case FormPart::value:
            draw_label_bright(label);
            break;
        case FormPart::number:
            draw_number_box(NumberBox{item.row, item.col, item.width, item.value, item.format, item.text.c_str()});
            break;
        case FormPart::name: {
            // The button takes writable text, so the name is copied; the 13-byte buffer holds 12
            // characters, enough for an 8.3 name, and a longer one is cut.
            std::snprintf(file_name_text, sizeof file_name_text, "%s", item.text.c_str());
            Button name{item.row, item.col, static_cast<uint16_t>(item.width), file_name_text};
            draw_button(name);
            break;
        }
        case FormPart::frame:
            // draw_box takes the two rows first, then the two columns; draw_hline below takes one
            // row and then its two columns.
            draw_box(item.row, item.to_row, item.col, item.to_col, colors.frame_text, colors.screen_back);
            break;
        case FormPart::rule:
            draw_hline(item.row, item.col, item.to_col, colors.frame_text, colors.screen_back);
            break;
    }
}

void OrderFormScreen::draw_page(const FormPage& page) {
    for (const FormItem& item : page) draw_item(item);
}

void OrderFormScreen::draw_page(int page, const SendJob& send) {
    // page must be 0 to 4, as the index is used as given; the whole form is built for the call and
    // dropped after it.
    draw_page(order_form_of(send)[static_cast<size_t>(page)]);
}

void OrderFormScreen::show(const SendJob& send) {
    const OrderForm form = order_form_of(send);
    // The file holds the pages as they are about to be shown, named after
    // the SOURCE file (none before there is one).
    if (send.send_source_path[0] != '\0') {
        char path[80];
        order_form_path(send, path, sizeof path);
        // With no boxes to fill, any counts the writing reports are dropped by
        // ScreenReport::count.
        ScreenReport report{nullptr, nullptr};
        // A signal while a failure was told: the program leaves.
        if (!write_order_form(send, form, path, report) && report.program_ending()) throw ProgramShutdown{};
    }
    for (const FormPage& page : form) {
        blank_work_area();
        draw_page(page);
        int16_t key = show_message_wait("Hit any key");
        // F1 asks for help and leaves the page on show.
        while (key == KEY_F1) {
            show_help_page(ORDER_FORM_HELP_LINES);
            key = show_message_wait("Hit any key");
        }
        // key is the last one pressed, so ESC after the help page leaves the form too.
        if (key == KEY_ESC) return;
    }
}
