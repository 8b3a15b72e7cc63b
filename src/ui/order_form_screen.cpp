#include "ui/order_form_screen.h"

#include <cstdio>

#include "job/byte_counts.h"
#include "job/job_record.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/files/os_version.h"
#include "screen/video.h"
#include "screen/widgets.h"

namespace {

constexpr const char* MARK_SET = "X";
constexpr const char* MARK_ASK = "?";

// ------------------------------------------------- page 1: INPUT MEDIA

constexpr Label media_heading{7, 8, "INPUT MEDIA"};
constexpr Label media_diskettes{9, 8, "[ ] IBM PC/XT/AT/PS2/PS1 & Compatible Diskettes:"};
constexpr Label media_size_3_5{11, 10, "Size: 3 1/2\"  [ ] 720K  [ ] 1.4MB"};
constexpr Label media_size_5_25{12, 10, "Size: 5 1/4\"  [ ] 360K  [ ] 1.2MB"};
constexpr Label media_system{16, 10, "Operating System: [ ] MS-DOS  [ ] PC-DOS  [ ] Unix  Version: "};
constexpr Label media_mode{18, 10, "Mode: [ ] Copy  [ ] Backup  [ ] TAR      Code Structure [X] ASCII"};

// By diskette size (1.2M, 1.4M, 360K, 720K): the 3 1/2-inch row for the odd
// sizes, the second box for the high-density ones.
struct SizeBox {
    const Label* row;
    int16_t offset;
};
constexpr SizeBox SIZE_BOXES[] = {
    {&media_size_5_25, 24}, {&media_size_3_5, 24}, {&media_size_5_25, 14}, {&media_size_3_5, 14}};

// --------------------------------------- page 2: INPUT FILE INFORMATION

constexpr Label file_heading{7, 8, "INPUT FILE INFORMATION"};
constexpr Label file_name_label{11, 8, "2. Input File Name: "};
constexpr Label file_type{13, 8, "3. File Type: [ ] Text (ASCII or EBCDIC)  [ ] dBase III"};

// ----------------------------------------------- page 3: OUTPUT OPTIONS

constexpr Label output_heading{7, 3, "OUTPUT OPTIONS"};
constexpr Label output_zip4{9, 3, "1. NCOA Processing w/ZIP+4 (includes CASS form 3553)       [X] Yes [ ] No"};
constexpr Label output_carrier_route{11, 3, "2. Optional Carrier Route Codes for Standardized Records   [ ] Yes [ ] No"};
constexpr Label output_nixie{13, 3, "3. Optional Nixie Elimination Footnotes                    [ ] Yes [ ] No"};
constexpr Label output_diskettes{15, 3, "4. Output diskettes provided by you?           [ ] Yes [ ] No  Qty: "};
constexpr Label output_reports{17, 3, "5. Optional additional reports:"};
constexpr Label output_report_lines[] = {
    {18, 3, "     List of NCOA Address Changes                          [ ] Yes [ ] No"},
    {19, 3, "     List of ZIP+4 non matches                             [ ] Yes [ ] No"},
    {20, 3, "     List of NCOA Address Changes and ZIP+4 non matches    [ ] Yes [ ] No"},
};
constexpr int16_t OUTPUT_YES = 59;
constexpr int16_t OUTPUT_NO = 67;

// The diskettes the service needs for the NCOA OUTPUT file, counted in 64
// bits: a list of 4.6 million records passes 2^31 bytes.
int32_t output_quantity(const SendJob& send) {
    if (send.diskette_size < 0 || send.diskette_size >= static_cast<int16_t>(DISKETTE_CAPACITY.size())) return 0;
    return diskettes_for(ncoa_output_estimate_bytes(send.record.record_count),
                         DISKETTE_CAPACITY[static_cast<size_t>(send.diskette_size)]);
}

// ------------------------------------------- pages 4 and 5: INPUT LAYOUT

constexpr Label names_heading{7, 3, "INPUT LAYOUT"};
constexpr Label names_personal{9, 3, "1a. Location of PERSONAL NAME Field:"};
constexpr Label names_order{10, 3, "    If all in one, is [ ] first name first, or  [ ] last name first"};
constexpr Label names_delimiter{11, 3, "    If delimited, what is the delimiter? [ ] Semicolon [ ] Comma [ ] Other__"};
constexpr Label names_prefix{13, 3, "1b. Location of PREFIX Field:"};
constexpr Label names_first{14, 3, "    Location of FIRST NAME Field:"};
constexpr Label names_middle{15, 3, "    Location of MIDDLE NAME Field:"};
constexpr Label names_last{16, 3, "    Location of LAST NAME Field:"};
constexpr Label names_suffix{17, 3, "    Location of SUFFIX Field:"};
constexpr Label names_company{19, 3, "1c. Location of COMPANY NAME Field:"};

constexpr Label address_heading{7, 3, "INPUT LAYOUT (Continued)"};
constexpr Label address_delivery{9, 3, "2. Location of DELIVERY ADDRESS Field:"};
constexpr Label address_has_secondary{11, 3, "3. Does file contain SECONDARY ADDRESS Field?   [ ] Yes  [ ] No "};
constexpr Label address_secondary{12, 3, "   Location of SECONDARY ADDRESS Field:"};
constexpr Label address_city{14, 3, "4. Location of CITY Field:"};
constexpr Label address_state{16, 3, "5. Location of STATE Field:"};
constexpr Label address_zip{18, 3, "6. Location of ZIP CODE/ZIP+4 CODE Field:"};
constexpr Label address_record_id{20, 3, "7. Location of RECORD ID:"};
constexpr Label address_delimiter{22, 3, "8. Record delimiter: [ ] Carriage Return & Line Feed..."};

}  // namespace

void OrderFormScreen::draw_media_page(const SendJob& send) {
    draw_label_bright(media_heading);
    draw_label(media_diskettes);
    mark_label(MARK_SET, media_diskettes, 0);
    draw_box(10, 13, 8, 45, colors.frame_text, colors.screen_back);
    draw_label(media_size_3_5);
    draw_label(media_size_5_25);
    // Only a diskette drive has a size; the file on another drive goes on
    // whatever medium the user copies it to.
    if (send.target_drive < 'C' && send.diskette_size >= 0 && send.diskette_size < 4) {
        const SizeBox& box = SIZE_BOXES[send.diskette_size];
        mark_label(MARK_SET, *box.row, box.offset);
    }
    draw_box(15, 19, 8, 76, colors.frame_text, colors.screen_back);
    draw_hline(17, 9, 75, colors.frame_text, colors.screen_back);
    draw_label(media_system);
    mark_label(MARK_SET, media_system, 18);
    const OsVersion version = os_version();
    std::snprintf(version_text, sizeof version_text, "%d.%d", version.major, version.minor);
    draw_label_bright(media_version);
    draw_label(media_mode);
    mark_label(MARK_SET, media_mode, 6);
}

void OrderFormScreen::draw_file_page(const SendJob& send) {
    draw_label_bright(file_heading);
    file_diskettes_box.value = send.diskettes_written;
    draw_number_box(file_diskettes_box);
    draw_label(file_name_label);
    // The form asks for the name on the diskette, not where it was written.
    PathParts parts{};
    split_path(send.input_file_path, parts);
    // A name longer than the box (possible on a host file system) is cut to it.
    if (std::snprintf(file_name_text, sizeof file_name_text, "%s%s", parts.name, parts.ext) < 0) {
        file_name_text[0] = '\0';
    }
    draw_button(file_name_button);
    draw_label(file_type);
    mark_label(MARK_SET, file_type, 14);
    file_record_length_box.value = send.record.record_length;
    draw_number_box(file_record_length_box);
    file_record_count_box.value = send.record.record_count;
    draw_number_box(file_record_count_box);
}

void OrderFormScreen::draw_output_page(const SendJob& send) {
    draw_label_bright(output_heading);
    draw_label(output_zip4);
    draw_label(output_carrier_route);
    mark_label(MARK_SET, output_carrier_route, send.record.field_number[ROLE_CARRIER_ROUTE] > 0 ? OUTPUT_YES : OUTPUT_NO);
    draw_label(output_nixie);
    const bool nixie = send.record.field_number[ROLE_NIXIE_FLAG] != 0 || send.record.field_number[ROLE_NIXIE_FOOTNOTES] != 0;
    mark_label(MARK_SET, output_nixie, nixie ? OUTPUT_YES : OUTPUT_NO);
    draw_label(output_diskettes);
    mark_label(MARK_ASK, output_diskettes, 47);
    mark_label(MARK_ASK, output_diskettes, 55);
    output_quantity_box.value = output_quantity(send);
    draw_number_box(output_quantity_box);
    draw_label(output_reports);
    for (const Label& line : output_report_lines) {
        draw_label(line);
        mark_label(MARK_ASK, line, OUTPUT_YES);
        mark_label(MARK_ASK, line, OUTPUT_NO);
    }
}

// A layout line: its label and the position and length of role (empty
// boxes for role 0 or a role the job does not use).
void OrderFormScreen::draw_layout_line(const SendJob& send, const Label& line, int32_t role) {
    const bool shown = role >= 1 && role <= INPUT_ROLE_COUNT;
    draw_label(line);
    layout_position_box.row = line.row;
    layout_position_box.value = shown ? send.record.position[static_cast<size_t>(role)] : 0;
    draw_number_box(layout_position_box);
    layout_length_box.row = line.row;
    layout_length_box.value = shown ? send.record.length[static_cast<size_t>(role)] : 0;
    draw_number_box(layout_length_box);
}

void OrderFormScreen::draw_names_page(const SendJob& send) {
    // The whole personal name sits in the Last or Both field when there is
    // no First field: the form asks for it as one field.
    const bool all_in_one = send.record.field_number[ROLE_LAST] != 0 && send.record.field_number[ROLE_FIRST] == 0;
    draw_label_bright(names_heading);
    draw_layout_line(send, names_personal, all_in_one ? ROLE_LAST : 0);
    draw_label(names_order);
    draw_label(names_delimiter);
    // Only the user knows how the name is written; before an analysis there
    // is no name field to ask about.
    if (all_in_one && send.record.position[ROLE_LAST] > 0) {
        mark_label(MARK_ASK, names_order, 22);
        mark_label(MARK_ASK, names_order, 48);
        mark_label(MARK_ASK, names_delimiter, 41);
        mark_label(MARK_ASK, names_delimiter, 55);
        mark_label(MARK_ASK, names_delimiter, 65);
    }
    draw_layout_line(send, names_prefix, ROLE_PREFIX);
    draw_layout_line(send, names_first, ROLE_FIRST);
    draw_layout_line(send, names_middle, ROLE_MIDDLE);
    draw_layout_line(send, names_last, all_in_one ? 0 : ROLE_LAST);
    draw_layout_line(send, names_suffix, ROLE_SUFFIX);
    draw_layout_line(send, names_company, ROLE_COMPANY);
}

void OrderFormScreen::draw_address_page(const SendJob& send) {
    draw_label_bright(address_heading);
    draw_layout_line(send, address_delivery, ROLE_DELIVERY);
    draw_label(address_has_secondary);
    mark_label(MARK_SET, address_has_secondary, send.record.field_number[ROLE_SECONDARY] > 0 ? 48 : 57);
    draw_layout_line(send, address_secondary, ROLE_SECONDARY);
    draw_layout_line(send, address_city, ROLE_CITY);
    draw_layout_line(send, address_state, ROLE_STATE);
    draw_layout_line(send, address_zip, ROLE_ZIP);
    draw_layout_line(send, address_record_id, ROLE_RECORD_ID);
    draw_label(address_delimiter);
    mark_label(MARK_SET, address_delimiter, 21);
}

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
    "The form is only shown: no file is written. Write the NCOA INPUT file",
    "first, so that the form has the diskettes and records it was written with.",
    nullptr,
};

void mark_label(const char* mark, const Label& label, int16_t offset) {
    const Label at{label.row, static_cast<int16_t>(label.col + offset + 1), mark};
    draw_label_bright(at);
}

void OrderFormScreen::draw_page(int page, const SendJob& send) {
    switch (page) {
        case 0:
            draw_media_page(send);
            break;
        case 1:
            draw_file_page(send);
            break;
        case 2:
            draw_output_page(send);
            break;
        case 3:
            draw_names_page(send);
            break;
        default:
            draw_address_page(send);
            break;
    }
}

void OrderFormScreen::show(const SendJob& send) {
    for (int page = 0; page < ORDER_FORM_PAGE_COUNT; ++page) {
        blank_work_area();
        draw_page(page, send);
        int16_t key = show_message_wait("Hit any key");
        // F1 asks for help and leaves the page on show.
        while (key == KEY_F1) {
            show_help_page(ORDER_FORM_HELP_LINES);
            key = show_message_wait("Hit any key");
        }
        if (key == KEY_ESC) return;
    }
}
