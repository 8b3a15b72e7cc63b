/*
 * Builds the order form of a job as five pages of positioned items and turns them into text. The
 * page functions only read the SendJob and append items; form_page_cells lays the items of one
 * page on a grid of 80-column rows, and order_form_text joins the pages for write_order_form to
 * save. Items are laid in page order, a later one covering an earlier one. The values are those of
 * the job when order_form_of is called; for a job sent before, load_sent_job first fills it again
 * from its layout file.
 */
#include "send/order_form.h"

#include <cstdio>
#include <cstring>

#include "job/byte_counts.h"
#include "job/job_files.h"
#include "job/job_record.h"
#include "job/layout_reader.h"
#include "platform/files/os_version.h"
#include "platform/terminal/cp437.h"
#include "text/ascii_text.h"

namespace {

// An X is an answer taken from the job or fixed by the program. A question mark goes into every
// box of a question that only the user can answer.
constexpr const char* MARK_SET = "X";
constexpr const char* MARK_ASK = "?";

// A line of the form: where it is and its text.
struct FormLine {
    // Rows count from FORM_TOP_ROW and columns from 1, as Cells::put expects them.
    int16_t row;
    int16_t col;
    const char* text;
};

// ------------------------------------------------- page 1: INPUT MEDIA

constexpr FormLine media_heading{7, 8, "INPUT MEDIA"};
// The offsets given to add_mark are indexes into these texts, so rewording a line ahead of a box
// means changing the offset too.
constexpr FormLine media_diskettes{9, 8, "[ ] IBM PC/XT/AT/PS2/PS1 & Compatible Diskettes:"};
constexpr FormLine media_size_3_5{11, 10, "Size: 3 1/2\"  [ ] 720K  [ ] 1.4MB"};
constexpr FormLine media_size_5_25{12, 10, "Size: 5 1/4\"  [ ] 360K  [ ] 1.2MB"};
constexpr FormLine media_system{16, 10, "Operating System: [ ] MS-DOS  [ ] PC-DOS  [ ] Unix  Version: "};
constexpr FormLine media_mode{18, 10, "Mode: [ ] Copy  [ ] Backup  [ ] TAR      Code Structure [X] ASCII"};
// media_system starts in column 10 and is 61 characters long, so the version follows its last
// blank in column 71.
constexpr int16_t VERSION_COL = 71;
constexpr size_t VERSION_WIDTH = 6;

// By diskette size (1.2M, 1.4M, 360K, 720K): the 3 1/2-inch row for the odd
// sizes, the second box for the high-density ones.
struct SizeBox {
    const FormLine* row;
    int16_t offset;
};
constexpr SizeBox SIZE_BOXES[] = {
    {&media_size_5_25, 24}, {&media_size_3_5, 24}, {&media_size_5_25, 14}, {&media_size_3_5, 14}};

// --------------------------------------- page 2: INPUT FILE INFORMATION

constexpr FormLine file_heading{7, 8, "INPUT FILE INFORMATION"};
constexpr FormLine file_name_label{11, 8, "2. Input File Name: "};
constexpr FormLine file_type{13, 8, "3. File Type: [ ] Text (ASCII or EBCDIC)  [ ] dBase III"};
constexpr int16_t FILE_NAME_COL = 29;
constexpr int16_t FILE_NAME_WIDTH = 12;

// ----------------------------------------------- page 3: OUTPUT OPTIONS

constexpr FormLine output_heading{7, 3, "OUTPUT OPTIONS"};
// The X is part of the text here, as it is for ASCII in media_mode: the answer is the same for
// every job, so no mark is added.
constexpr FormLine output_zip4{9, 3, "1. NCOA Processing w/ZIP+4 (includes CASS form 3553)       [X] Yes [ ] No"};
constexpr FormLine output_carrier_route{11, 3,
                                        "2. Optional Carrier Route Codes for Standardized Records   [ ] Yes [ ] No"};
constexpr FormLine output_nixie{13, 3, "3. Optional Nixie Elimination Footnotes                    [ ] Yes [ ] No"};
constexpr FormLine output_diskettes{15, 3, "4. Output diskettes provided by you?           [ ] Yes [ ] No  Qty: "};
constexpr FormLine output_reports{17, 3, "5. Optional additional reports:"};
constexpr FormLine output_report_lines[] = {
    {18, 3, "     List of NCOA Address Changes                          [ ] Yes [ ] No"},
    {19, 3, "     List of ZIP+4 non matches                             [ ] Yes [ ] No"},
    {20, 3, "     List of NCOA Address Changes and ZIP+4 non matches    [ ] Yes [ ] No"},
};
// Where the "[" of the Yes and No boxes stands in the texts above, which are padded to agree. The
// line for the output diskettes is the exception, with its boxes at 47 and 55.
constexpr int16_t OUTPUT_YES = 59;
constexpr int16_t OUTPUT_NO = 67;

// ------------------------------------------- pages 4 and 5: INPUT LAYOUT

constexpr FormLine names_heading{7, 3, "INPUT LAYOUT"};
constexpr FormLine names_personal{9, 3, "1a. Location of PERSONAL NAME Field:"};
constexpr FormLine names_order{10, 3, "    If all in one, is [ ] first name first, or  [ ] last name first"};
constexpr FormLine names_delimiter{11, 3,
                                   "    If delimited, what is the delimiter? [ ] Semicolon [ ] Comma [ ] Other__"};
constexpr FormLine names_prefix{13, 3, "1b. Location of PREFIX Field:"};
constexpr FormLine names_first{14, 3, "    Location of FIRST NAME Field:"};
constexpr FormLine names_middle{15, 3, "    Location of MIDDLE NAME Field:"};
constexpr FormLine names_last{16, 3, "    Location of LAST NAME Field:"};
constexpr FormLine names_suffix{17, 3, "    Location of SUFFIX Field:"};
constexpr FormLine names_company{19, 3, "1c. Location of COMPANY NAME Field:"};

constexpr FormLine address_heading{7, 3, "INPUT LAYOUT (Continued)"};
constexpr FormLine address_delivery{9, 3, "2. Location of DELIVERY ADDRESS Field:"};
constexpr FormLine address_has_secondary{11, 3, "3. Does file contain SECONDARY ADDRESS Field?   [ ] Yes  [ ] No "};
constexpr FormLine address_secondary{12, 3, "   Location of SECONDARY ADDRESS Field:"};
constexpr FormLine address_city{14, 3, "4. Location of CITY Field:"};
constexpr FormLine address_state{16, 3, "5. Location of STATE Field:"};
constexpr FormLine address_zip{18, 3, "6. Location of ZIP CODE/ZIP+4 CODE Field:"};
constexpr FormLine address_record_id{20, 3, "7. Location of RECORD ID:"};
constexpr FormLine address_delimiter{22, 3, "8. Record delimiter: [ ] Carriage Return & Line Feed..."};

// The longest layout text, that of the ZIP line, ends in column 43. "Position: " and its five-cell
// field then take columns 45 to 59, which leaves a gap before the length.
constexpr int16_t POSITION_COL = 45;
constexpr int16_t LENGTH_COL = 62;

// ------------------------------------------------------------ the pieces

void add_line(FormPage& page, const FormLine& line, FormPart part = FormPart::text) {
    page.push_back(FormItem{part, line.row, line.col, line.text});
}

// mark between the brackets of the "[ ]" box whose "[" is at index offset
// of the line's text.
void add_mark(FormPage& page, const char* mark, const FormLine& line, int16_t offset) {
    // One more than the bracket's own column: media_diskettes at column 8 with offset 0 gets its
    // mark in column 9.
    page.push_back(FormItem{FormPart::mark, line.row, static_cast<int16_t>(line.col + offset + 1), mark});
}

// Keeps the value unformatted until put_number prints it. The format must take a long, which is
// what put_number passes, and its width should agree with width, from which the blank field is
// sized.
void add_number(FormPage& page, int16_t row, int16_t col, const char* label, int16_t width, const char* format,
                int32_t value) {
    FormItem item{FormPart::number, row, col, label};
    item.width = width;
    item.format = format;
    item.value = value;
    page.push_back(item);
}

// The four values are the rows and columns of the border itself, so text inside has to start at
// least one cell further in.
void add_frame(FormPage& page, int16_t top, int16_t bottom, int16_t left, int16_t right) {
    FormItem item{FormPart::frame, top, left, ""};
    item.to_row = bottom;
    item.to_col = right;
    page.push_back(item);
}

// ------------------------------------------------------------ the pages

FormPage media_page(const SendJob& send) {
    FormPage page;
    add_line(page, media_heading, FormPart::heading);
    add_line(page, media_diskettes);
    // A mark has to come after its line: the blank between the brackets is a cell like any other
    // and would wipe out a mark laid down before it.
    add_mark(page, MARK_SET, media_diskettes, 0);
    add_frame(page, 10, 13, 8, 45);
    add_line(page, media_size_3_5);
    add_line(page, media_size_5_25);
    // Only a diskette drive has a size; the file on another drive goes on
    // whatever medium the user copies it to.
    if (send.target_drive < 'C' && send.diskette_size >= 0 && send.diskette_size < 4) {
        // Size 1 picks media_size_3_5 and offset 24, so the X goes into row 11, column 10 + 24 + 1
        // = 35, the 1.4MB box.
        const SizeBox& box = SIZE_BOXES[send.diskette_size];
        add_mark(page, MARK_SET, *box.row, box.offset);
    }
    add_frame(page, 15, 19, 8, 76);
    // Runs from column 9 to 75, just inside the frame's sides at 8 and 76, so that it does not cut
    // through them.
    FormItem rule{FormPart::rule, 17, 9, ""};
    rule.to_col = 75;
    page.push_back(rule);
    add_line(page, media_system);
    add_mark(page, MARK_SET, media_system, 18);
    const OsVersion version = os_version();
    char version_text[VERSION_WIDTH + 1];
    // The buffer's size limits the text to VERSION_WIDTH characters; snprintf drops what goes
    // beyond.
    std::snprintf(version_text, sizeof version_text, "%d.%d", version.major, version.minor);
    page.push_back(FormItem{FormPart::value, media_system.row, VERSION_COL, version_text});
    add_line(page, media_mode);
    add_mark(page, MARK_SET, media_mode, 6);
    return page;
}

FormPage file_page(const SendJob& send) {
    FormPage page;
    add_line(page, file_heading, FormPart::heading);
    add_number(page, 9, 8, "1. Number of Input Diskettes: ", 3, "%3ld", send.diskettes_written);
    add_line(page, file_name_label);
    // The form asks for the name on the diskette, not where it was written;
    // a name longer than the field (possible on a host file system) is cut
    // to it.
    PathParts parts{};
    split_path(send.input_file_path, parts);
    FormItem name{FormPart::name, file_name_label.row, FILE_NAME_COL, std::string(parts.name) + parts.ext};
    name.width = FILE_NAME_WIDTH;
    if (name.text.size() > static_cast<size_t>(FILE_NAME_WIDTH)) name.text.resize(FILE_NAME_WIDTH);
    page.push_back(name);
    add_line(page, file_type);
    add_mark(page, MARK_SET, file_type, 14);
    // The length without the line end: load_sent_job adds up the widths of the roles and counts
    // the two bytes of line end separately.
    add_number(page, 15, 8, "4. Record Length:            ", 4, "%4ld", send.record.record_length);
    add_number(page, 17, 8, "5. Number of Records:     ", 7, "%7ld", send.record.record_count);
    return page;
}

// The diskettes the service needs for the NCOA OUTPUT file, counted in 64
// bits: a list of 4.6 million records passes 2^31 bytes.
int32_t output_quantity(const SendJob& send) {
    // A size outside the capacity table gives 0, which put_number shows as an empty field. The
    // test for a negative size must come before the cast, which would turn it into a huge index.
    if (send.diskette_size < 0 || send.diskette_size >= static_cast<int16_t>(DISKETTE_CAPACITY.size())) return 0;
    return diskettes_for(ncoa_output_estimate_bytes(send.record.record_count),
                         DISKETTE_CAPACITY[static_cast<size_t>(send.diskette_size)]);
}

FormPage output_page(const SendJob& send) {
    FormPage page;
    add_line(page, output_heading, FormPart::heading);
    add_line(page, output_zip4);
    add_line(page, output_carrier_route);
    add_mark(page, MARK_SET, output_carrier_route,
             send.record.field_number[ROLE_CARRIER_ROUTE] > 0 ? OUTPUT_YES : OUTPUT_NO);
    add_line(page, output_nixie);
    // One of the two Nixie roles is enough for a Yes.
    const bool nixie =
        send.record.field_number[ROLE_NIXIE_FLAG] != 0 || send.record.field_number[ROLE_NIXIE_FOOTNOTES] != 0;
    add_mark(page, MARK_SET, output_nixie, nixie ? OUTPUT_YES : OUTPUT_NO);
    add_line(page, output_diskettes);
    // The job holds no answer to this question, so both boxes are left to the user, while the
    // quantity is filled in either way.
    add_mark(page, MARK_ASK, output_diskettes, 47);
    add_mark(page, MARK_ASK, output_diskettes, 55);
    add_number(page, 15, 71, "", 3, "%3ld", output_quantity(send));
    add_line(page, output_reports);
    for (const FormLine& line : output_report_lines) {
        add_line(page, line);
        add_mark(page, MARK_ASK, line, OUTPUT_YES);
        add_mark(page, MARK_ASK, line, OUTPUT_NO);
    }
    return page;
}

// A layout line: its text and the position and length of role (empty
// boxes for role 0 or a role the job does not use).
void add_layout_line(FormPage& page, const SendJob& send, const FormLine& line, int32_t role) {
    // Role 0 means a line to be filled in by nobody: it yields zeros, which print as blanks, and
    // slot 0 of the arrays is not read.
    const bool shown = role >= 1 && role <= INPUT_ROLE_COUNT;
    add_line(page, line);
    add_number(page, line.row, POSITION_COL, "Position: ", 3, "%3ld",
               shown ? send.record.position[static_cast<size_t>(role)] : 0);
    add_number(page, line.row, LENGTH_COL, "Length: ", 3, "%3ld",
               shown ? send.record.length[static_cast<size_t>(role)] : 0);
}

FormPage names_page(const SendJob& send) {
    FormPage page;
    // The whole personal name sits in the Last or Both field when there is
    // no First field: the form asks for it as one field.
    const bool all_in_one = send.record.field_number[ROLE_LAST] != 0 && send.record.field_number[ROLE_FIRST] == 0;
    add_line(page, names_heading, FormPart::heading);
    // The Last role is shown either here or on the LAST NAME line below, not on both. With Last in
    // field 2 and no First, its position and length go here; with First in field 1 as well, this
    // line stays empty and the separate name lines carry them.
    add_layout_line(page, send, names_personal, all_in_one ? ROLE_LAST : 0);
    add_line(page, names_order);
    add_line(page, names_delimiter);
    // Only the user knows how the name is written; before an analysis there
    // is no name field to ask about.
    if (all_in_one && send.record.position[ROLE_LAST] > 0) {
        add_mark(page, MARK_ASK, names_order, 22);
        add_mark(page, MARK_ASK, names_order, 48);
        add_mark(page, MARK_ASK, names_delimiter, 41);
        add_mark(page, MARK_ASK, names_delimiter, 55);
        add_mark(page, MARK_ASK, names_delimiter, 65);
    }
    add_layout_line(page, send, names_prefix, ROLE_PREFIX);
    add_layout_line(page, send, names_first, ROLE_FIRST);
    add_layout_line(page, send, names_middle, ROLE_MIDDLE);
    add_layout_line(page, send, names_last, all_in_one ? 0 : ROLE_LAST);
    add_layout_line(page, send, names_suffix, ROLE_SUFFIX);
    add_layout_line(page, send, names_company, ROLE_COMPANY);
    return page;
}

FormPage address_page(const SendJob& send) {
    FormPage page;
    add_line(page, address_heading, FormPart::heading);
    add_layout_line(page, send, address_delivery, ROLE_DELIVERY);
    add_line(page, address_has_secondary);
    // This text has two blanks between its boxes, so No is 9 characters after Yes, not 8 as on the
    // output page.
    add_mark(page, MARK_SET, address_has_secondary, send.record.field_number[ROLE_SECONDARY] > 0 ? 48 : 57);
    add_layout_line(page, send, address_secondary, ROLE_SECONDARY);
    add_layout_line(page, send, address_city, ROLE_CITY);
    add_layout_line(page, send, address_state, ROLE_STATE);
    add_layout_line(page, send, address_zip, ROLE_ZIP);
    add_layout_line(page, send, address_record_id, ROLE_RECORD_ID);
    add_line(page, address_delimiter);
    // Set without a condition, in keeping with the two bytes of line end that load_sent_job
    // expects after each record.
    add_mark(page, MARK_SET, address_delimiter, 21);
    return page;
}

// ------------------------------------------------------------ the cells

constexpr int16_t SCREEN_WIDTH = 80;
// Code page 437 box characters, one byte each, so that a cell is one char while the page is put
// together. order_form_text turns them into UTF-8 at the end.
constexpr uint8_t BOX_TOP_LEFT = 0xDA;
constexpr uint8_t BOX_TOP_RIGHT = 0xBF;
constexpr uint8_t BOX_BOTTOM_LEFT = 0xC0;
constexpr uint8_t BOX_BOTTOM_RIGHT = 0xD9;
constexpr uint8_t BOX_HORIZONTAL = 0xC4;
constexpr uint8_t BOX_VERTICAL = 0xB3;

// The page's rows as cells, written as the screen writes them: a text runs
// on where it starts, cut at the screen's edge.
struct Cells {
    // Both the top and the bottom row belong to the form, hence the + 1. The rows start out blank
    // and keep their full width, so put can write into them without resizing.
    std::vector<std::string> rows =
        std::vector<std::string>(FORM_BOTTOM_ROW - FORM_TOP_ROW + 1, std::string(SCREEN_WIDTH, ' '));

    void put(int16_t row, int16_t col, const std::string& text) {
        // An item outside the form is dropped without a word, so a line that does not show up may
        // have a wrong row.
        if (row < FORM_TOP_ROW || row > FORM_BOTTOM_ROW || col < 1) return;
        std::string& line = rows[static_cast<size_t>(row - FORM_TOP_ROW)];
        // Columns count from 1 and indexes from 0: a text of ten characters at column 76 fills
        // indexes 75 to 79 and loses its last five.
        for (size_t i = 0; i < text.size() && col - 1 + static_cast<int>(i) < SCREEN_WIDTH; ++i) {
            line[static_cast<size_t>(col - 1) + i] = text[i];
        }
    }
    void put(int16_t row, int16_t col, uint8_t cell, int16_t count = 1) {
        // A negative count is taken as 0, since the cast to size_t would otherwise ask for an
        // enormous string.
        put(row, col, std::string(static_cast<size_t>(std::max<int16_t>(count, 0)), static_cast<char>(cell)));
    }
};

// Prints the label, then a blank field with one spare cell on each side of the number. "Length: "
// at column 62 with width 3 fills 62 to 69, the field 70 to 74, and the value 45 goes to 71 as "
// 45". The width in the format is a minimum, so a longer number runs on to the right.
void put_number(Cells& cells, const FormItem& item) {
    const auto label = static_cast<int16_t>(item.text.size());
    cells.put(item.row, item.col, item.text);
    cells.put(item.row, static_cast<int16_t>(item.col + label), ' ', static_cast<int16_t>(item.width + 2));
    // Zero or less means there is nothing to state: the label and its empty field stay, to be
    // filled in by hand.
    if (item.value <= 0) return;
    char number[24];
    // The format is always one of the form's own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(number, sizeof number, item.format, static_cast<long>(item.value));
#pragma GCC diagnostic pop
    cells.put(item.row, static_cast<int16_t>(item.col + label + 1), number);
}

void put_frame(Cells& cells, const FormItem& item) {
    // The columns between the corners: a frame from 8 to 45 has 36.
    const auto inner = static_cast<int16_t>(item.to_col - item.col - 1);
    cells.put(item.row, item.col, BOX_TOP_LEFT);
    cells.put(item.row, static_cast<int16_t>(item.col + 1), BOX_HORIZONTAL, inner);
    cells.put(item.row, item.to_col, BOX_TOP_RIGHT);
    for (auto row = static_cast<int16_t>(item.row + 1); row < item.to_row; ++row) {
        cells.put(row, item.col, BOX_VERTICAL);
        cells.put(row, item.to_col, BOX_VERTICAL);
    }
    cells.put(item.to_row, item.col, BOX_BOTTOM_LEFT);
    cells.put(item.to_row, static_cast<int16_t>(item.col + 1), BOX_HORIZONTAL, inner);
    cells.put(item.to_row, item.to_col, BOX_BOTTOM_RIGHT);
}

}  // namespace

// Fills send for the form from the layout file and the NCOA INPUT file at input_path.
// send_source_path must be set before, as the layout file is found from it; diskette_size stays as
// the caller left it. When false comes back, a message has been given and send may already be
// partly changed, so it should not be used for a form.
bool load_sent_job(SendJob& send, const char* input_path, PassReport& report) {
    split_source_path(send.send_source_path, send.source_parts);
    char layout_path[80];
    send_job_file_path(send, layout_path, sizeof layout_path, LAYOUT_EXTENSION);
    TextFile* layout_file = open_text_file(layout_path, FileMode::read);
    if (layout_file == nullptr) {
        report.tell(open_failure_notice(NoticeKind::file_not_opened, layout_path));
        return false;
    }
    ReceiveJob layout{};
    // The result comes back in two places: the field map, ZIP choice and record count are taken
    // from layout below, the widths from send.record.
    const LayoutRead read = read_layout_file(layout_file, layout, send.record);
    close_text_file(layout_file);
    if (read != LayoutRead::read) {
        tell_file(report, NoticeKind::layout_not_valid, layout_path);
        return false;
    }
    // Runs over all the roles, because output_page also looks at the carrier route and Nixie ones.
    // The widths below stop at INPUT_ROLE_COUNT, since only input roles take up room in the
    // record.
    for (size_t role = 1; role <= static_cast<size_t>(ROLE_COUNT); ++role)
        send.record.field_number[role] = layout.field_map[role];
    send.record.zip5_only = layout.zip5_only;
    send.record.record_count = layout.record_count;
    // Worked out anew from the widths: roles of 20, 30 and 5 characters make a record of 55.
    send.record.record_length = 0;
    for (size_t role = 1; role <= static_cast<size_t>(INPUT_ROLE_COUNT); ++role) {
        send.record.record_length += send.record.length[role];
    }
    std::snprintf(send.input_file_path, sizeof send.input_file_path, "%s", input_path);
    // input_path has to begin with its drive letter, because media_page decides by it whether a
    // diskette size is marked.
    send.target_drive = ascii_upper(input_path[0]);
    // The size test below accepts only a file that holds the whole list, so one diskette is the
    // right count.
    send.diskettes_written = 1;
    // Its records are of the layout's length, each with its line end.
    uint64_t size = 0;
    if (!file_size(input_path, size)) {
        tell_file(report, NoticeKind::file_not_opened, input_path);
        return false;
    }
    // 1000 records of 55 characters must make exactly 1000 * 57 = 57000 bytes; a single byte more
    // or less is refused. The product is taken in 64 bits so that a long list does not overflow
    // it.
    if (size !=
        static_cast<uint64_t>(send.record.record_count) * (static_cast<uint64_t>(send.record.record_length) + 2)) {
        tell_file(report, NoticeKind::input_not_the_job, input_path);
        return false;
    }
    return true;
}

// The order here is the order of the printed pages. Values are taken now, so after a change to the
// job the form has to be made again.
OrderForm order_form_of(const SendJob& send) {
    return {media_page(send), file_page(send), output_page(send), names_page(send), address_page(send)};
}

// Returns the rows as code page 437 bytes, one per cell, all of them 80 long with their trailing
// blanks.
std::vector<std::string> form_page_cells(const FormPage& page) {
    Cells cells;
    for (const FormItem& item : page) {
        switch (item.part) {
            case FormPart::heading:
            case FormPart::text:
            case FormPart::mark:
            case FormPart::value:
                cells.put(item.row, item.col, item.text);
                break;
            case FormPart::number:
                put_number(cells, item);
                break;
            case FormPart::name:
                // The field is cleared two cells wider than the name, which then starts one cell
                // in: blanks from column 29 to 42, the name from 30 to 41 at most.
                cells.put(item.row, item.col, ' ', static_cast<int16_t>(item.width + 2));
                cells.put(item.row, static_cast<int16_t>(item.col + 1), item.text);
                break;
            case FormPart::frame:
                put_frame(cells, item);
                break;
            case FormPart::rule:
                // Both end columns belong to the rule, hence the + 1: from 9 to 75 it is 67 cells.
                cells.put(item.row, item.col, BOX_HORIZONTAL, static_cast<int16_t>(item.to_col - item.col + 1));
                break;
        }
    }
    return cells.rows;
}

std::string order_form_text(const OrderForm& form) {
    std::string out;
    for (size_t page = 0; page < form.size(); ++page) {
        // A form feed stands between pages only, so that the printer puts out no empty sheet
        // before the first: five pages take four.
        if (page > 0) out += '\f';
        for (const std::string& row : form_page_cells(form[page])) {
            // The conversion waits until the row is complete, because a box character takes
            // several bytes in UTF-8 and columns could no longer be counted as bytes.
            out += cp437_utf8(reinterpret_cast<const uint8_t*>(row.data()), row.size()) + '\n';
        }
    }
    return out;
}

void order_form_path(const SendJob& send, char* out, size_t out_size) {
    send_job_file_path(send, out, out_size, ORDER_FORM_EXTENSION);
}

bool write_order_form(const SendJob& send, const OrderForm& form, const char* path, PassReport& report) {
    char job_file[80];
    send_job_file_path(send, job_file, sizeof job_file, FIELD_MAP_EXTENSION);
    // The form must not replace the SOURCE file or another file of the job, so this is settled
    // before anything is opened. job_output_file_at is handed the job_file buffer too and
    // therefore comes last, after the comparison with the field map's path. The NCOA INPUT path is
    // compared only when the job has one.
    if (same_file_or_name(path, send.send_source_path) || same_file_or_name(path, job_file) ||
        (send.input_file_path[0] != '\0' && same_file_or_name(path, send.input_file_path)) ||
        job_output_file_at(send, path, job_file, sizeof job_file)) {
        tell_file(report, NoticeKind::file_not_opened, path);
        return false;
    }
    TextFile* file = open_text_file(path, FileMode::replace);
    if (file == nullptr) {
        report.tell(open_failure_notice(NoticeKind::file_not_opened, path));
        return false;
    }
    // The new form is given up when a write fails, so that a half-written one does not take the
    // place of an older form.
    if (!write_text(file, order_form_text(form))) {
        discard_text_file(file);
        tell_file(report, NoticeKind::write_error, path);
        return false;
    }
    // A failure can also show only at the close, so success is reported after it. The handle is
    // finished either way and must not be discarded as well.
    if (!close_text_file(file)) {
        tell_file(report, NoticeKind::write_error, path);
        return false;
    }
    return true;
}
