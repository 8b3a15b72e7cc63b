// The filled-out NCOA Processing Order Form of a job: its five pages, each
// the form's texts with the boxes the job decides marked "X", the ones the
// user must decide marked "?", and the job's numbers filled in. The screens
// draw the pages; the form's file holds them as the screens show them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "job/pass_report.h"
#include "job/send_job.h"
#include "platform/files/files.h"

constexpr int ORDER_FORM_PAGE_COUNT = 5;

// What one piece of a page is, and so how it is drawn.
enum class FormPart : uint8_t {
    heading,  // the page's heading, in bright text
    text,     // a line of the form
    mark,     // "X" or "?" between the brackets of a box, in bright text
    value,    // a value the system gives (its version), in bright text
    number,   // a number box: its label, then the value in a field of width
              // (blank for 0), one column in from the field's start
    name,     // the file name in a field of width, one column in
    frame,    // a box from (row, col) to (to_row, to_col)
    rule,     // a line on row from col to to_col
};

struct FormItem {
    FormPart part;
    int16_t row;  // 1-based, as on the screen
    int16_t col;
    std::string text;  // the text, the mark, a number box's label, the name
    int16_t width = 0;
    int32_t value = 0;
    const char* format = "";  // a number box's format ("%3ld")
    int16_t to_row = 0;
    int16_t to_col = 0;
};

using FormPage = std::vector<FormItem>;
using OrderForm = std::array<FormPage, ORDER_FORM_PAGE_COUNT>;

// The pages, in the order their pieces are drawn, from the job record and
// the Send Data values (the target drive and diskette size, the NCOA INPUT
// path, the diskettes written) and the running system's version.
OrderForm order_form_of(const SendJob& send);

// The screen rows and columns a page fills: the work area.
constexpr int16_t FORM_TOP_ROW = 6;
constexpr int16_t FORM_BOTTOM_ROW = 23;
constexpr int16_t FORM_LEFT_COL = 2;
constexpr int16_t FORM_RIGHT_COL = 79;

// A page as the screen's cells show it: its rows, each of 80 code page 437
// bytes from column 1 (blanks outside the work area).
std::vector<std::string> form_page_cells(const FormPage& page);

// The form's file: each page's rows, in UTF-8 as the terminal shows them,
// trailing blanks removed, each ended by "\n" (the file layer writes CR LF),
// a form feed between pages.
std::string order_form_text(const OrderForm& form);

// The job as its layout file (beside the SOURCE file whose path send holds)
// and its NCOA INPUT file at input_path record it: the roles, positions,
// lengths and records, the file written whole on its drive. False after the
// notice saying why not (no layout file, or not one; no such NCOA INPUT
// file, or one of other records).
bool load_sent_job(SendJob& send, const char* input_path, PassReport& report);

// The form's file of the job: name.ord beside the SOURCE file.
void order_form_path(const SendJob& send, char* out, size_t out_size);

// Writes the form's text to path, replacing an older file only whole, and
// never over a file of the job (the SOURCE file, its field map, sample and
// layout file, the NCOA INPUT file); false after the notice saying why not.
bool write_order_form(const SendJob& send, const OrderForm& form, const char* path, PassReport& report);
