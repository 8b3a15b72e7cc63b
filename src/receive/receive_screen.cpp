/*
 * Runs the screen for reading NCOA OUTPUT as a loop over steps: run_receive_data prepares the
 * screen, then calls run_step, which handles one widget and names the step to go to, until
 * STEP_LEAVE comes back. Accepting the SOURCE path opens that file, reads its layout and fills
 * forward_path; the path step later opens the first NCOA OUTPUT file, and STEP_READING starts the
 * record pass. The steps hand data on through shared state such as source_accepted, drive_letter
 * and output_path. A finished reading clears source_accepted and forward_path, so the SOURCE path
 * has to be accepted again before the next one.
 */
#include "receive/receive_screen.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "job/drive_choice.h"
#include "job/job_files.h"
#include "job/layout_reader.h"
#include "job/source_records.h"
#include "platform/terminal/console.h"
#include "receive/ncoa_reader.h"
#include "receive/reading_files.h"
#include "receive/reading_rules.h"
#include "receive/receive_state.h"
#include "screen/choices.h"
#include "screen/reports.h"
#include "screen/step_trail.h"
#include "screen/text_field.h"
#include "screen/video.h"
#include "screen/widgets.h"

const char* const RECEIVE_HELP_LINES[] = {
    "Receive Data reads the NCOA OUTPUT file the service sent back, with your",
    "SOURCE file, and writes the FORWARD file: your list again, with the new",
    "addresses and the service's codes in the fields you set aside for them.",
    "Steps: the SOURCE path (the file you sent), Read From (the drive), the",
    "file name from the diskette label, its path, the two choices, then Read.",
    "",
    "ENTER      accepts a field or choice, presses the button in focus",
    "TAB        to the next step; in a text field it undoes the typing",
    "Shift-TAB  back to the step you were in before",
    "SPACE      changes a choice (UP and DOWN too), presses a button",
    "ESC        leaves for the main menu; at a disk prompt, ends the reading",
    "Any key    stops the reading after its current record; ends a message",
    "Text fields: LEFT, RIGHT, HOME, END, DEL and BACKSPACE edit the text",
    "",
    "Files: the layout file list.jlt that Send Data left beside the SOURCE file",
    "(list.txt) is read; the FORWARD file list.fwd and the reading's summary",
    "list.sum are written beside it, each replacing an older one only whole.",
    "The NCOA OUTPUT file is name.001, name.002, ... on the drive you choose:",
    "A: and B: are folders (~/.local/share/tarveno/drive_a and drive_b), H: is",
    "your home folder, C: is /; TARVENO_DRIVE_X=folder maps any letter X.",
    nullptr,
};

namespace {

// What the SOURCE path request allows for a current directory.
constexpr size_t SOURCE_DIRECTORY_MAX = 45;

// Padded with spaces to the length of end_receive_text, so both captions in column 44 cover the
// same columns.
char read_text[] = "    Read NCOA OUTPUT File   ";
char end_receive_text[] = "         End Receive        ";
// Item 0 of the drive group stands for whichever drive "Other" last chose.
char read_from_first_text[DRIVE_ITEM_SIZE] = "Drive A";
// Start values, copied into read_from_group and copied again on a reset. Width 0 is measured on
// the first draw, here 7 for "Drive A". Item 0 points at a writable buffer, so rewriting that text
// changes the item without touching the group.
constexpr RadioGroup READ_FROM_GROUP{14, 24, 0, 3, 0, {read_from_first_text, "Drive B", "Other  ", nullptr}};
// The fixed width of 24 gives this group and the case group bars of equal length: 24 + 6 cells,
// columns 44 to 73.
constexpr RadioGroup RECORD_CHOICE_GROUP{
    11, 44, 24, 2, 0, {RECORD_CHOICES[RECORDS_ALL], RECORD_CHOICES[RECORDS_GOOD_ONLY], nullptr, nullptr}};
constexpr RadioGroup CASE_CHOICE_GROUP{
    14, 44, 24, 2, 0, {CASE_CHOICES[CASE_MIXED], CASE_CHOICES[CASE_UPPER], nullptr, nullptr}};

const Label receive_title{7, 30, "Read NCOA OUTPUT File"};
const Label source_heading{9, 8, "SOURCE"};
const Label source_path_label{9, 15, "Path:"};
Button source_path_field{9, 21, static_cast<uint16_t>(RECEIVE_SOURCE_PATH_WIDTH), receive_source_path};
const Label output_heading{13, 8, "NCOA OUTPUT"};
const Label read_from_label{14, 8, "Read From:"};
RadioGroup read_from_group = READ_FROM_GROUP;
const Label filename_label{18, 8, "Filename:"};
Button filename_field{18, 27, static_cast<uint16_t>(OUTPUT_NAME_WIDTH), output_name};
const Label output_path_label{20, 8, "Path:"};
Button output_path_field{21, 8, static_cast<uint16_t>(OUTPUT_PATH_WIDTH), output_path};
RadioGroup record_choice_group = RECORD_CHOICE_GROUP;
RadioGroup case_choice_group = CASE_CHOICE_GROUP;
Button read_button{17, 44, 0, read_text};
Button end_receive_button{21, 44, 0, end_receive_text};

// The current directory of an other drive, taken when it was chosen.
char other_drive_directory[OTHER_DIRECTORY_MAX + 1] = "";

// The order of the values is not the order of the screen; the returns in run_step decide that.
// STEP_LEAVE and STEP_BACK are answers rather than places: the first ends the loop, the second is
// exchanged for a step from the trail.
enum Step {
    STEP_SOURCE_PATH = 1,
    STEP_READ_FROM = 3,
    STEP_FILENAME,
    STEP_OUTPUT_PATH,
    STEP_OPTIONS,
    STEP_CASE,  // the second group of the options step
    STEP_READ,
    STEP_READING,
    STEP_END_RECEIVE,
    STEP_LEAVE,
    STEP_BACK,  // Shift-TAB: the step the user was in before
};

// Nulling the pointers keeps a closed file from being used or closed a second time. The NCOA
// OUTPUT file is not included; enter_screen and open_first_volume close that one.
void close_receive_files() {
    close_text_file(source_file);
    source_file = nullptr;
    close_text_file(forward_file);
    forward_file = nullptr;
}

void report_layout_not_valid(const char* path) {
    char message[160];
    // A path from the 80-byte layout_path buffer has at most 79 characters; with 41 of fixed text
    // the message needs 120, which fits.
    std::snprintf(message, sizeof message, "Layout file \"%s\" is not valid | Hit any key", path);
    show_message_wait(message);
}

// ------------------------------------------------------------------- steps

bool layout_file_read(const char* layout_path) {
    layout_file = open_or_report(layout_path, FileMode::read);
    // open_or_report has already shown its message, so the caller only has to stop.
    if (layout_file == nullptr) return false;
    const LayoutRead read = read_layout_file(layout_file, receive_job, job);
    // Closed before the result is looked at, so a layout that is refused does not stay open.
    close_text_file(layout_file);
    layout_file = nullptr;
    records_box.value = receive_job.record_count;
    draw_number_box(records_box);
    if (read != LayoutRead::read) {
        report_layout_not_valid(layout_path);
        return false;
    }
    return true;
}

}  // namespace

// Step 1 after ENTER: the SOURCE path made full, the SOURCE file and its
// layout file opened and read, the FORWARD file created.
bool accept_receive_source_path() {
    // A refused text returns before anything is closed, so the open files, source_accepted and
    // forward_path of an earlier path remain as they were.
    if (!accept_source_path_text(receive_source_path, sizeof receive_source_path, RECEIVE_SOURCE_PATH_WIDTH)) return false;
    draw_button(source_path_field);
    split_path(receive_source_path, receive_source_parts);

    close_receive_files();
    // Cleared here and set only on the last lines, so every failure in between leaves the path
    // unaccepted. A SOURCE file opened before such a failure stays in source_file until the next
    // acceptance or enter_screen closes it.
    source_accepted = false;
    forward_path[0] = '\0';
    source_file = open_or_report(receive_source_path, FileMode::read);
    if (source_file == nullptr) return false;

    // Zeroed before the layout is opened; otherwise a missing layout file would leave the previous
    // job's count on the screen.
    records_box.value = 0;
    receive_job.record_count = 0;
    draw_number_box(records_box);
    char layout_path[80];
    job_file_path(layout_path, sizeof layout_path, receive_source_parts, LAYOUT_EXTENSION);
    if (!layout_file_read(layout_path)) return false;
    // The reading copies a line of names to the FORWARD file and pairs the
    // NCOA OUTPUT records with the lines after it: the user is told now.
    const SourceStart start = read_source_start(source_file);
    receive_names_line = start.names_line;
    receive_names = start.names_line ? start.first : std::string();
    // read_source_start has moved the read position, and the reading must begin at the first line
    // again.
    if (!rewind_text_file(source_file)) {
        report_source_not_rewound();
        return false;
    }
    if (receive_names_line) show_message_wait(NAMES_LINE_MESSAGE);

    // Built in a local buffer, so forward_path stays empty unless both checks pass. For list.txt
    // the name is list.fwd in the same folder.
    char path[80];
    job_file_path(path, sizeof path, receive_source_parts, FORWARD_EXTENSION);
    // The FORWARD file never replaces the SOURCE file (one that itself ends
    // in .fwd) or the layout file. It is made only when a reading starts.
    if (same_file_or_name(path, receive_source_path) || same_file_or_name(path, layout_path)) {
        report_cannot_open(path);
        return false;
    }
    std::snprintf(forward_path, sizeof forward_path, "%s", path);
    source_accepted = true;
    return true;
}

namespace {

// After the drive group was left: the next step.
Step choose_drive(int16_t key) {
    if (!drive_chosen(read_from_group, key, first_item_drive, read_from_first_text, drive_letter,
                      other_drive_directory, sizeof other_drive_directory)) {
        return STEP_READ_FROM;
    }
    if (!is_diskette_drive(drive_letter)) {
        // The disk number belongs to diskette drives only.
        erase_number_box(current_disk_box);
    } else {
        draw_number_box(current_disk_box);
    }
    return STEP_FILENAME;
}

// Replaces whatever the path field held, ending in .001, the first file of the set. filename_step
// calls it on ENTER only, so leaving with TAB keeps the present path.
void propose_output_path() {
    propose_drive_path(output_path, sizeof output_path, drive_letter, other_drive_directory, output_name, ".001");
}

Step filename_step() {
    show_message("Type 8-character filename from NCOA OUTPUT diskette(s) | ENTER to accept");
    const int16_t key = edit_field(filename_field);
    if (key == KEY_ESC) return STEP_LEAVE;
    if (key == KEY_SHIFT_TAB) return STEP_BACK;
    // Tested after ESC and Shift-TAB, so the user can still leave or go back with an empty name,
    // but cannot go forward.
    if (output_name[0] == '\0') {
        show_message_wait("NCOA OUTPUT filename empty | Hit any key");
        return STEP_FILENAME;
    }
    // The volume number is added later, so a typed extension is cut at the first point: LIST.002
    // becomes LIST, and the proposed path then ends in LIST.001.
    if (char* point = std::strchr(output_name, '.')) {
        *point = '\0';
        draw_button(filename_field);
    }
    if (key == KEY_ENTER) propose_output_path();
    return STEP_OUTPUT_PATH;
}

Step output_path_step() {
    show_message(PATH_CHANGE_PROMPT);
    const int16_t key = edit_field(output_path_field);
    if (key == KEY_ESC) return STEP_LEAVE;
    if (key == KEY_SHIFT_TAB) return STEP_BACK;
    if (output_path[0] == '\0') {
        show_message_wait("NCOA OUTPUT path empty | Hit any key");
        // Back to the name, where ENTER builds a new path proposal.
        return STEP_FILENAME;
    }
    // TAB passes over the opening, and with it the options and the Read button.
    if (key == KEY_TAB) return STEP_END_RECEIVE;
    // Only diskette drives wait for a disk; for other drives the test stops at its first half and
    // no prompt appears.
    if (is_diskette_drive(drive_letter) && show_message_wait("Insert disk 001, hit ENTER") == KEY_ESC) {
        return STEP_FILENAME;
    }
    return open_first_volume() ? STEP_OPTIONS : STEP_FILENAME;
}

// One step: shows its widget and prompt, acts on the key, and names the next.
Step run_step(Step step, int16_t& key) {
    // key is passed by reference because run_receive_data returns the last value stored in it as
    // the key that left the screen.
    switch (step) {
        case STEP_SOURCE_PATH:
            show_message(SOURCE_PATH_PROMPT);
            key = edit_field(source_path_field);
            if (key == KEY_ESC) return STEP_LEAVE;
            if (key == KEY_SHIFT_TAB) return STEP_BACK;
            // Without an accepted SOURCE file the steps between have nothing to work on, so TAB
            // goes straight to End Receive.
            if (key == KEY_TAB) return source_accepted ? STEP_READ_FROM : STEP_END_RECEIVE;
            return accept_receive_source_path() ? STEP_READ_FROM : STEP_SOURCE_PATH;

        case STEP_READ_FROM:
            key = run_radio_group(read_from_group);
            if (key == KEY_ESC) return STEP_LEAVE;
            if (key == KEY_SHIFT_TAB) return STEP_BACK;
            return choose_drive(key);

        case STEP_FILENAME:
            // filename_step keeps its key to itself and asks to leave only on ESC, so storing ESC
            // beforehand gives the caller the right key. The path step does the same.
            key = KEY_ESC;
            return filename_step();

        case STEP_OUTPUT_PATH:
            key = KEY_ESC;
            return output_path_step();

        case STEP_OPTIONS:
            key = run_radio_group(record_choice_group);
            if (key == KEY_ESC) return STEP_LEAVE;
            // TAB and ENTER both go on, and the item marked at that moment is the choice either
            // way.
            return key == KEY_SHIFT_TAB ? STEP_BACK : STEP_CASE;

        case STEP_CASE:
            key = run_radio_group(case_choice_group);
            if (key == KEY_ESC) return STEP_LEAVE;
            return key == KEY_SHIFT_TAB ? STEP_BACK : STEP_READ;

        case STEP_READ:
            key = run_button(read_button, "ENTER to read NCOA OUTPUT diskette(s) | TAB to next choice");
            if (key == KEY_ESC) return STEP_LEAVE;
            if (key == KEY_SHIFT_TAB) return STEP_BACK;
            return key == KEY_TAB ? STEP_END_RECEIVE : STEP_READING;

        case STEP_READING:
            // The item's position is passed as the choice itself, so the item order in both groups
            // must agree with the RECORDS_ and CASE_ constants.
            return read_ncoa_output(record_choice_group.selected, case_choice_group.selected) ? STEP_END_RECEIVE
                                                                                             : STEP_FILENAME;

        case STEP_END_RECEIVE:
            key = run_button(end_receive_button, "ENTER to return to main menu | TAB to next choice");
            if (key == KEY_SHIFT_TAB) return STEP_BACK;
            // TAB closes the circle to the first step; ENTER and ESC both leave.
            return key == KEY_TAB ? STEP_SOURCE_PATH : STEP_LEAVE;

        case STEP_LEAVE:
        case STEP_BACK:
            break;
    }
    return STEP_LEAVE;
}

void draw_receive_screen() {
    draw_label_bright(receive_title);
    draw_label_bright(source_heading);
    draw_label(source_path_label);
    draw_button(source_path_field);
    draw_label_bright(output_heading);
    draw_label(read_from_label);
    draw_label(filename_label);
    draw_button(filename_field);
    draw_label(output_path_label);
    draw_button(output_path_field);
    draw_radio_group(read_from_group);
    draw_radio_group(record_choice_group);
    draw_radio_group(case_choice_group);
    draw_button(read_button);
    draw_button(end_receive_button);
    draw_number_box(records_box);
    draw_number_box(current_disk_box);
}

// Drops the files and the acceptance of an earlier visit, but output_name, output_path and the
// radio choices keep their values. The drawing comes last because it shows the values set here.
void enter_screen() {
    close_receive_files();
    close_text_file(ncoa_output_file);
    ncoa_output_file = nullptr;
    source_accepted = false;
    forward_path[0] = '\0';
    drive_letter = 'A';
    records_box.value = 0;

    start_source_path(receive_source_path, sizeof receive_source_path, SOURCE_DIRECTORY_MAX);
    draw_receive_screen();
}

}  // namespace

bool open_first_volume() {
    // The user can come back to the path step with a volume still open, so that one is closed
    // before another is opened.
    close_text_file(ncoa_output_file);
    ncoa_output_file = nullptr;
    return open_output_volume();
}

bool read_ncoa_output(int16_t record_choice, int16_t case_choice) {
    // Checked against every file the reading needs, now that they are known.
    if (!open_forward_file()) return false;
    receive_records(record_choice, case_choice);
    source_accepted = false;
    forward_path[0] = '\0';
    // True means that a reading was run, not that it reached the last record: the user can stop it
    // with a key.
    return true;
}

void reset_receive_screen() {
    // The group holds only a pointer to this text, so copying the template back would not restore
    // the caption.
    std::snprintf(read_from_first_text, sizeof read_from_first_text, "Drive A");
    read_from_group = READ_FROM_GROUP;
    record_choice_group = RECORD_CHOICE_GROUP;
    case_choice_group = CASE_CHOICE_GROUP;
    other_drive_directory[0] = '\0';
}

int16_t run_receive_data() {
    const HelpScope help(RECEIVE_HELP_LINES);
    enter_screen();
    // Local to the visit, so Shift-TAB cannot lead back into steps of an earlier one.
    StepTrail<Step> trail;
    Step step = STEP_SOURCE_PATH;
    int16_t key = KEY_ESC;
    while (step != STEP_LEAVE) {
        Step next = run_step(step, key);
        if (next == STEP_BACK) {
            next = trail.back(step);
        } else if (step != STEP_READING && next != step) {
            // Steps that repeat after an error are not recorded, nor is STEP_READING. After Read,
            // then the reading, then End Receive, the latest entry is therefore STEP_READ, and
            // going back does not start another reading by itself.
            trail.left(step);
        }
        step = next;
    }
    return key;
}
