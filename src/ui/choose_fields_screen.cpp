#include "ui/choose_fields_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "job/job_record.h"
#include "job/send_job.h"
#include "job/source_records.h"
#include "platform/files/files.h"
#include "platform/terminal/console.h"
#include "screen/choices.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "text/letters.h"
#include "text/source_line.h"
#include "ui/screen_report.h"

const char* const CHOOSE_FIELDS_HELP_LINES[] = {
    "Choose Fields says which field of the SOURCE file holds each part of the",
    "name and address (first screen) and which fields get the codes the service",
    "returns (second screen). Beside each role: its field's number (1 is the",
    "first field of a line, 0 none) and that field's value in the record on show.",
    "",
    "Digits     type a field number (3 then 7 gives 37)",
    "UP, DOWN   the next or the previous field number; SPACE the next too",
    "ENTER      accepts the number and goes to the next role; presses a button",
    "TAB        to the next role or button",
    "Shift-TAB  back to the role or button before",
    "SPACE      on See Next Record shows the next record of the file",
    "ESC        back to Send Data without saving the fields",
    "Any key    ends a message",
    "",
    "Accept Fields on the first screen checks that a job has its roles (Last or",
    "Company, Delivery Addr, City, State, ZIP) and shows the second screen; on",
    "the second it keeps the name and address roles and the ZIP choice in",
    "list.fld beside the SOURCE file (list.txt). The codes are chosen anew for",
    "every job.",
    nullptr,
};

namespace {

using FieldChoice = ChooseFieldsScreen::FieldChoice;
using ScreenWidgets = ChooseFieldsScreen::ScreenWidgets;

// ------------------------------------------------------------ role rows

// A value cut to fit a box wider than this ends in " ..."; narrow boxes
// (State, ZIP, the codes) have no room to spare for the mark.
constexpr size_t ELLIPSIS_MIN_WIDTH = 10;
constexpr size_t ELLIPSIS_LENGTH = 4;

struct RoleRowLayout {
    int16_t box_row;  // field_number_box
    int16_t box_col;
    int16_t label_row;  // role_label, right-aligned on its colon
    int16_t label_col;
    const char* label;
    int16_t value_row;  // value_box
    int16_t value_col;
    uint16_t value_width;
};

// Indexed by role number; entry 0 is no role.
constexpr std::array<RoleRowLayout, ROLE_COUNT + 1> ROLE_ROWS{{
    {0, 0, 0, 0, "", 0, 0, 0},
    // INPUT FIELDS: the name and address roles
    {9, 4, 9, 11, "        Prefix:", 9, 28, 28},
    {10, 4, 10, 11, "         First:", 10, 28, 28},
    {11, 4, 11, 11, "        Middle:", 11, 28, 28},
    {12, 4, 12, 11, "  Last or Both:", 12, 28, 28},
    {13, 4, 13, 11, "        Suffix:", 13, 28, 10},
    {14, 4, 14, 11, "       Company:", 14, 28, 48},
    {15, 4, 15, 11, " Delivery Addr:", 15, 28, 48},
    {16, 4, 16, 11, "Secondary Addr:", 16, 28, 48},
    {17, 4, 17, 11, "          City:", 17, 28, 28},
    {18, 4, 18, 11, "         State:", 18, 28, 2},
    {19, 4, 19, 11, "  ZIP (-ZIP+4):", 19, 28, 10},
    {20, 4, 20, 11, "     Record ID:", 20, 28, 16},
    // The codes the NCOA service returns, in five groups
    {9, 4, 9, 11, "   ZIP+4 (4 Digits):", 9, 32, 4},
    {10, 4, 10, 11, "     Delivery Point:", 10, 32, 4},
    {11, 4, 11, 11, "        Check Digit:", 11, 32, 4},
    {12, 4, 12, 11, "      Carrier Route:", 12, 32, 4},
    {9, 44, 9, 51, "   Bad Address Flag:", 9, 72, 4},
    {12, 44, 12, 51, "      ZIP Code Flag:", 12, 72, 4},
    {13, 44, 13, 51, "Apartment Indicator:", 13, 72, 4},
    {14, 44, 14, 51, "    RR/HC Indicator:", 14, 72, 4},
    {17, 4, 17, 11, "          Move Type:", 17, 32, 4},
    {18, 4, 18, 11, "Deliverability Code:", 18, 32, 4},
    {19, 4, 19, 11, "Move Effective Date:", 19, 32, 4},
    {17, 44, 17, 51, "         Nixie Flag:", 17, 72, 4},
    // Its box is on the row below the label: the footnotes need the room.
    {18, 44, 18, 51, "    Nixie Footnotes:", 19, 50, 27},
}};

// Every value box text is a writable buffer of width + 1 bytes, all of them
// laid end to end in one pool.
constexpr size_t value_text_offset(size_t r) {
    size_t offset = 0;
    for (size_t i = 1; i < r; ++i) offset += ROLE_ROWS[i].value_width + 1u;
    return offset;
}

std::array<NumberBox, ROLE_COUNT + 1> make_field_number_boxes() {
    std::array<NumberBox, ROLE_COUNT + 1> boxes{};
    for (size_t r = 1; r <= ROLE_COUNT; ++r) {
        boxes[r] = NumberBox{ROLE_ROWS[r].box_row, ROLE_ROWS[r].box_col, 3, 0, "%2ld", ""};
    }
    return boxes;
}

constexpr std::array<Label, ROLE_COUNT + 1> make_role_labels() {
    std::array<Label, ROLE_COUNT + 1> labels{};
    for (size_t r = 1; r <= ROLE_COUNT; ++r) {
        labels[r] = Label{ROLE_ROWS[r].label_row, ROLE_ROWS[r].label_col, ROLE_ROWS[r].label};
    }
    return labels;
}

constexpr std::array<Label, ROLE_COUNT + 1> ROLE_LABELS = make_role_labels();

// ------------------------------------------------------- common widgets

const Label input_fields_heading{6, 4, "INPUT FIELDS"};
const Label field_heading{8, 4, "Field:"};
const Label field_heading_right{8, 44, "Field:"};  // screen 2 has two columns of roles
const Label zip_heading{7, 4, "ZIP & CARRIER ROUTE"};
const Label summary_heading{7, 44, "ADDRESS SUMMARY"};
const Label standardized_heading{11, 44, "STANDARDIZED DATA CODES"};
const Label ncoa_codes_heading{16, 4, "NCOA DATA CODES"};
const Label nixie_heading{16, 44, "NIXIE ELIMINATION FOOTNOTES"};

constexpr const char* FIELD_PROMPT = "SPACE, UP or DOWN arrow to choose field | ENTER to accept";
constexpr const char* ZIP_QUESTION = "Return only 5 digit ZIP, ignore ZIP+4?";
constexpr const char* NEXT_RECORD_PROMPT = "SPACE to see next record in file | TAB or ENTER to next choice";
constexpr const char* ACCEPT_INPUT_PROMPT = "Accept fields specified above | TAB to next choice";
constexpr const char* ACCEPT_CODES_PROMPT = "Accept fields as specified above | TAB to next choice";

constexpr int16_t FIRST_CODE_ROLE = INPUT_ROLE_COUNT + 1;
// Digits typed within this time of each other form one field number.
constexpr uint64_t DIGIT_RUN_MS = 1000;

size_t slot_of(int16_t r) { return static_cast<size_t>(r); }

bool is_role(int16_t r) { return r >= 1 && r <= ROLE_COUNT; }

// Where the name of the focused role's field shows, when the SOURCE file
// starts with a line of field names: the user sees that line 1 was taken as
// names, and which name each number stands for.
constexpr int16_t FIELD_NAME_ROW = 21;
constexpr int16_t FIELD_NAME_COL = 4;
constexpr size_t FIELD_NAME_WIDTH = 74;

void show_field_name(const SendJob& send, int32_t field) {
    if (!send.source_names_line) return;
    char name[SOURCE_LINE_MAX] = "";
    const char* rest = send.source_names.data();
    for (int32_t i = 1; i <= field && rest != nullptr; ++i) rest = next_field(name, rest);
    if (rest == nullptr || field <= 0) name[0] = '\0';
    // As the screen shows letters: code page 437's, else the ASCII form.
    char shown[ASCII_FORM_ROOM];
    const size_t length = std::strlen(name);
    shown[to_screen_form(name, length, line_encoding(name, length), shown, sizeof shown - 1)] = '\0';
    char text[FIELD_NAME_WIDTH + 1];
    if (field <= 0) {
        std::snprintf(text, sizeof text, "%-74s", "Line 1 of the SOURCE file holds field names");
    } else {
        // Cut to the row, then blanks to its end.
        const int written = std::snprintf(text, sizeof text, "Field %ld in line 1: ", static_cast<long>(field));
        const size_t used = static_cast<size_t>(std::max(written, 0));
        std::snprintf(text + used, sizeof text - used, "%-*.*s", static_cast<int>(FIELD_NAME_WIDTH - used),
                      static_cast<int>(FIELD_NAME_WIDTH - used), shown);
    }
    set_text_position(FIELD_NAME_ROW, FIELD_NAME_COL);
    set_text_color(colors.label_bright_text);
    set_back_color(colors.screen_back);
    put_text(text);
}

}  // namespace

void ChooseFieldsScreen::draw_record_number(const JobRecord& job) {
    record_number_box.value = job.record_number;
    draw_number_box(record_number_box);
}

// ------------------------------------------------------ SOURCE records

// The screens at work on one job: the job, and how far its SOURCE file has
// been read.
struct ChooseFieldsScreen::FieldChoice {
    SendJob& send;
    JobRecord& job = send.record;
    // The first line that is not a record ends the SOURCE data here as it
    // does for the analysis, so that record numbers agree with its count.
    bool source_data_ended = false;
    // Why a record could not be shown, where the analysis would refuse it
    // (a NUL byte, a line too long, a quote never closed).
    std::optional<Notice> refused = std::nullopt;
    std::optional<SourceRecords> records = std::nullopt;
};

namespace {

// The next record into source_line and record_fields; false, with the record
// on show kept, when the data has ended.
bool read_next_record(FieldChoice& choice) {
    if (choice.source_data_ended || !choice.records) return false;
    JobRecord& job = choice.job;
    std::string_view record;
    const std::optional<SourceStop> taken = choice.records->take(record);
    // A line too long for the buffer is still one record: its first 1499
    // characters are shown.
    if (taken == SourceStop::line_too_long) choice.records->take_cut_line();
    if (taken && taken != SourceStop::line_too_long) {
        choice.source_data_ended = true;
        choice.refused = source_take_notice(choice.send, *choice.records, *taken);
        return false;
    }
    // No text list holds one: the browsing stops there, as the analysis does.
    if (holds_nul(record)) {
        choice.source_data_ended = true;
        choice.refused = source_notice(choice.send, NoticeKind::source_nul, choice.records->line_of(choice.records->taken()));
        return false;
    }
    clean_source_line_into(job.source_line.data(), record);
    job.record_field_count = split_source_record(job.source_line.data(), job.record_fields);
    return true;
}

// Rewinds the SOURCE file and reads its first record, saying why when it
// cannot.
bool start_at_first_record(FieldChoice& choice) {
    SendJob& send = choice.send;
    if (send.source_file == nullptr || !rewind_to_first_record(send.source_file, send.source_names_line)) {
        show_notice(source_notice(send, NoticeKind::source_not_rewound));
        return false;
    }
    choice.source_data_ended = false;
    choice.refused.reset();
    choice.records.emplace(send_source_records(send));
    if (!read_next_record(choice)) {
        show_message_wait("Input file empty | Hit any key");
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- steps

void ChooseFieldsScreen::draw_rows(const JobRecord& job, int16_t first, int16_t last) {
    for (int16_t r = first; r <= last; ++r) {
        draw_label(ROLE_LABELS[slot_of(r)]);
        show_role_row(job, r);
    }
}

// "See Next Record" until TAB or ENTER (KEY_TAB), Shift-TAB or ESC.
int16_t ChooseFieldsScreen::browse_records(FieldChoice& choice, int16_t first, int16_t last) {
    JobRecord& job = choice.job;
    for (;;) {
        const int16_t key = run_button(next_record_button, NEXT_RECORD_PROMPT);
        if (key == KEY_ESC || key == KEY_SHIFT_TAB) return key;
        if (key == KEY_TAB || key == KEY_ENTER) return KEY_TAB;
        if (key != KEY_SPACE) continue;
        if (!read_next_record(choice)) {
            if (choice.refused) {
                show_notice(*choice.refused);
                choice.refused.reset();
            } else {
                show_message_wait("No more records | Hit any key");
            }
            continue;
        }
        for (int16_t r = first; r <= last; ++r) show_role_row(job, r);
        ++job.record_number;
        draw_record_number(job);
    }
}

namespace {

// The message of the first check the field map fails, nullptr when it has
// every role a job needs (the order is the one the user is told in).
const char* missing_role_message(const JobRecord& job) {
    if (job.field_number[ROLE_LAST] == 0 && job.field_number[ROLE_COMPANY] == 0) {
        return "Must contain PERSONAL NAME or COMPANY NAME field | Hit any key";
    }
    if (job.field_number[ROLE_DELIVERY] == 0) return "Must contain DELIVERY ADDRESS field | Hit any key";
    if (job.field_number[ROLE_CITY] == 0) return "Must contain CITY field | Hit any key";
    if (job.field_number[ROLE_STATE] == 0) return "Must contain STATE field | Hit any key";
    if (job.field_number[ROLE_ZIP] == 0) return "Must contain ZIP field | Hit any key";
    return nullptr;
}

// One screen's widgets after its roles, in focus order.
constexpr int16_t AT_ZIP_BOX = 100;
constexpr int16_t AT_NEXT_RECORD = 101;
constexpr int16_t AT_ACCEPT = 102;

}  // namespace

struct ChooseFieldsScreen::ScreenWidgets {
    int16_t first;  // roles first to last
    int16_t last;
    bool zip_box;      // the first screen's "5 Digits only" box
    bool check_roles;  // Accept needs the roles a job needs
    const char* accept_prompt;
};

void ChooseFieldsScreen::draw_screen_round(const JobRecord& job, const ScreenWidgets& screen) {
    draw_rows(job, screen.first, screen.last);
    if (screen.zip_box) {
        zip5_check_box.checked = job.zip5_only != 0 ? 1 : 0;
        draw_check_box(zip5_check_box);
    }
}

namespace {

// The widget before `at`; the first role has none.
int16_t widget_before(const ScreenWidgets& screen, int16_t at) {
    switch (at) {
        case AT_ACCEPT:
            return AT_NEXT_RECORD;
        case AT_NEXT_RECORD:
            return screen.zip_box ? AT_ZIP_BOX : screen.last;
        case AT_ZIP_BOX:
            return screen.last;
        default:
            return at > screen.first ? static_cast<int16_t>(at - 1) : at;
    }
}

}  // namespace

// Every role in turn (TAB and ENTER both move on, Shift-TAB goes back), the
// box, browsing, then Accept: KEY_ENTER when accepted, KEY_ESC when left.
int16_t ChooseFieldsScreen::run_screen_widgets(FieldChoice& choice, const ScreenWidgets& screen) {
    JobRecord& job = choice.job;
    int16_t at = screen.first;
    draw_screen_round(job, screen);
    for (;;) {
        int16_t key = 0;
        if (at == AT_ZIP_BOX) {
            // ESC only ends the check box here: the choice stays and browsing follows.
            key = run_check_box(zip5_check_box, ZIP_QUESTION);
            job.zip5_only = zip5_check_box.checked;
        } else if (at == AT_NEXT_RECORD) {
            key = browse_records(choice, screen.first, screen.last);
            if (key == KEY_ESC) return KEY_ESC;
        } else if (at == AT_ACCEPT) {
            key = run_button(accept_button, screen.accept_prompt);
            if (key == KEY_ESC) return KEY_ESC;
        } else {
            key = choose_field_number(choice.send, at);
            if (key == KEY_ESC) return KEY_ESC;
        }
        if (key == KEY_SHIFT_TAB) {
            at = widget_before(screen, at);
            continue;
        }
        if (at == AT_ACCEPT) {
            // TAB goes round again from the first role, as does a failed check.
            if (key != KEY_TAB) {
                const char* missing = screen.check_roles ? missing_role_message(job) : nullptr;
                if (missing == nullptr) return KEY_ENTER;
                show_message_wait(missing);
            }
            at = screen.first;
            draw_screen_round(job, screen);
        } else if (at == AT_ZIP_BOX) {
            at = AT_NEXT_RECORD;
        } else if (at == AT_NEXT_RECORD) {
            at = AT_ACCEPT;
        } else if (at < screen.last) {
            ++at;
        } else {
            at = screen.zip_box ? AT_ZIP_BOX : AT_NEXT_RECORD;
        }
    }
}

// The name and address roles and the ZIP choice. KEY_ENTER when accepted.
int16_t ChooseFieldsScreen::choose_input_fields(FieldChoice& choice) {
    JobRecord& job = choice.job;
    if (!start_at_first_record(choice)) return KEY_ESC;
    job.record_number = 1;
    blank_work_area();
    draw_label_bright(input_fields_heading);
    draw_record_number(job);
    draw_button(next_record_button);
    draw_button(accept_button);
    draw_label(field_heading);
    return run_screen_widgets(choice, {1, INPUT_ROLE_COUNT, true, true, ACCEPT_INPUT_PROMPT});
}

// The return codes, from record 1 again. Every code may stay unused.
int16_t ChooseFieldsScreen::choose_return_codes(FieldChoice& choice) {
    JobRecord& job = choice.job;
    blank_work_area();
    draw_label_bright(zip_heading);
    draw_label_bright(summary_heading);
    draw_label_bright(standardized_heading);
    draw_label_bright(ncoa_codes_heading);
    draw_label_bright(nixie_heading);
    job.record_number = 1;
    draw_record_number(job);
    draw_button(next_record_button);
    draw_button(accept_button);
    draw_label(field_heading);
    draw_label(field_heading_right);
    if (!start_at_first_record(choice)) return KEY_ESC;
    return run_screen_widgets(choice, {FIRST_CODE_ROLE, ROLE_COUNT, false, false, ACCEPT_CODES_PROMPT});
}

void ChooseFieldsScreen::show_role_row(const JobRecord& job, int16_t r) {
    if (!is_role(r)) return;
    const size_t i = slot_of(r);
    Button& box = value_box[i];
    const int32_t field = job.field_number[i];
    const char* text = "";
    if (field > 0 && field <= job.record_field_count && field <= MAX_SOURCE_FIELDS) {
        text = job.record_fields.slot[static_cast<size_t>(field)].data();
    }
    const size_t width = box.width;
    const size_t length = std::strlen(text);
    const auto buffer_size = width + 1;
    if (width > ELLIPSIS_MIN_WIDTH && length > width - ELLIPSIS_LENGTH) {
        std::snprintf(box.text, buffer_size, "%.*s ...", static_cast<int>(width - ELLIPSIS_LENGTH), text);
    } else {
        std::snprintf(box.text, buffer_size, "%.*s", static_cast<int>(width), text);
    }
    field_number_box[i].value = field;
    draw_number_box(field_number_box[i]);
    draw_button(box);
}

int16_t ChooseFieldsScreen::choose_field_number(SendJob& send, int16_t r) {
    if (!is_role(r)) return KEY_TAB;  // nothing to choose: move on
    JobRecord& job = send.record;
    const size_t i = slot_of(r);
    show_message(FIELD_PROMPT);
    // Digits typed close together form one number: the number so far, -1
    // when no run of digits is going on.
    int32_t typed = -1;
    uint64_t last_digit_ms = 0;
    for (;;) {
        show_role_row(job, r);
        show_field_name(send, job.field_number[i]);
        draw_number_box_focused(field_number_box[i]);
        draw_button_focused(value_box[i]);
        draw_label_bright(ROLE_LABELS[i]);
        const int16_t key = read_widget_key();
        if (key == KEY_ESC || key == KEY_TAB || key == KEY_SHIFT_TAB || key == KEY_ENTER) {
            draw_button(value_box[i]);
            draw_number_box(field_number_box[i]);
            draw_label(ROLE_LABELS[i]);
            return key;
        }
        int32_t& field = job.field_number[i];
        if (key >= '0' && key <= '9') {
            const uint64_t now = console_clock_ms();
            const int32_t digit = key - '0';
            const bool in_run = typed >= 0 && now - last_digit_ms <= DIGIT_RUN_MS;
            const int32_t number = in_run ? typed * 10 + digit : digit;
            last_digit_ms = now;
            // A number the record has no field for is not taken.
            typed = number <= job.source_field_count ? number : -1;
            if (typed >= 0) field = number;
        } else {
            typed = -1;
            if (key == KEY_UP || key == KEY_SPACE) {
                ++field;
            } else if (key == KEY_DOWN) {
                --field;
            }
        }
        // No wrap-around at either end.
        if (field > job.source_field_count) field = job.source_field_count;
        if (field < 0) field = 0;
        // A role given up has no place in the NCOA INPUT record any more.
        if (field == 0 && r <= INPUT_ROLE_COUNT) {
            job.position[i] = 0;
            job.length[i] = 0;
        }
    }
}

ChooseFieldsScreen::ChooseFieldsScreen()
    : field_number_box(make_field_number_boxes()), value_text_pool(value_text_offset(ROLE_COUNT + 1), '\0') {
    for (size_t r = 1; r <= ROLE_COUNT; ++r) {
        value_box[r] = Button{ROLE_ROWS[r].value_row, ROLE_ROWS[r].value_col, ROLE_ROWS[r].value_width,
                              value_text_pool.data() + value_text_offset(r)};
    }
}

int16_t ChooseFieldsScreen::run(SendJob& send) {
    const HelpScope help(CHOOSE_FIELDS_HELP_LINES);
    FieldChoice choice{send};
    if (choose_input_fields(choice) != KEY_ENTER) return KEY_ESC;
    return choose_return_codes(choice);
}
