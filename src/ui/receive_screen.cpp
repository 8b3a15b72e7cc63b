/*
 * Runs the Receive Data screen as a chain of steps on one ReadingJob. run calls run_step in a
 * loop; each step acts on its key and names the next, while a StepTrail remembers where Shift-TAB
 * goes. The usual path opens the SOURCE file, settles drive, name and path, opens the first
 * volume, takes the two choices and reads. An empty forward_path stands for no accepted SOURCE
 * file, so enter_screen and a finished reading both clear it. enter_screen must come before the
 * first step, because it binds the path fields to the job's texts.
 */
#include "ui/receive_screen.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "job/job_files.h"
#include "platform/terminal/console.h"
#include "receive/reading_job.h"
#include "receive/reading_pass.h"
#include "receive/reading_rules.h"
#include "receive/receive_source.h"
#include "screen/choices.h"
#include "screen/prompts.h"
#include "screen/step_trail.h"
#include "screen/text_field.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "ui/drive_choice.h"
#include "ui/screen_report.h"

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
    "(list.txt) is read; the FORWARD file list.fwd, the moves report list.mov",
    "(who moved, old address beside new, a CSV file) and the reading's summary",
    "list.sum are written beside it, each replacing an older one only whole.",
    "The NCOA OUTPUT file is name.001, name.002, ... on the drive you choose:",
    "A: and B: are folders (~/.local/share/tarveno/drive_a and drive_b), H: is",
    "your home folder, C: is /; TARVENO_DRIVE_X=folder maps any letter X.",
    nullptr,
};

namespace {

// What the SOURCE path request allows for a current directory.
constexpr size_t SOURCE_DIRECTORY_MAX = 45;

constexpr Label receive_title{7, 30, "Read NCOA OUTPUT File"};
constexpr Label source_heading{9, 8, "SOURCE"};
constexpr Label source_path_label{9, 15, "Path:"};
constexpr Label output_heading{13, 8, "NCOA OUTPUT"};
constexpr Label read_from_label{14, 8, "Read From:"};
constexpr Label filename_label{18, 8, "Filename:"};
constexpr Label output_path_label{20, 8, "Path:"};

}  // namespace

// The numbers only tell the steps apart; run_step names each successor, so the order here decides
// nothing. STEP_LEAVE and STEP_BACK are answers to run and have no widget.
enum ReceiveScreen::Step : int {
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

// The reports of the screen's steps: the counts in its boxes.
ScreenReport ReceiveScreen::screen_report() { return ScreenReport{&records_box, &current_disk_box}; }

// Step 1 after ENTER: the SOURCE path made full, the SOURCE file and its
// layout file opened and read, the FORWARD file named.
bool ReceiveScreen::accept_receive_source_path(ReadingJob& reading) {
    if (!accept_source_path_text(reading.receive_source_path, sizeof reading.receive_source_path,
                                 RECEIVE_SOURCE_PATH_WIDTH)) {
        return false;
    }
    draw_button(source_path_field);
    ScreenReport report = screen_report();
    return open_receive_source(reading, report);
}

// After the drive group was left: the next step.
ReceiveScreen::Step ReceiveScreen::choose_drive(ReadingJob& reading, int16_t key) {
    if (!drive_chosen(read_from_group, key, first_item_drive, read_from_first_text, reading.drive_letter,
                      other_drive_directory, sizeof other_drive_directory)) {
        return STEP_READ_FROM;
    }
    if (!is_diskette_drive(reading.drive_letter)) {
        // The disk number belongs to diskette drives only.
        erase_number_box(current_disk_box);
    } else {
        draw_number_box(current_disk_box);
    }
    return STEP_FILENAME;
}

void ReceiveScreen::propose_output_path(ReadingJob& reading) {
    // The suffix .001 belongs to the first volume of the set, so the name SMITH is proposed as
    // SMITH.001 on the chosen drive.
    propose_drive_path(reading.output_path, sizeof reading.output_path, reading.drive_letter, other_drive_directory,
                       output_name, ".001", OUTPUT_PATH_WIDTH);
}

ReceiveScreen::Step ReceiveScreen::filename_step(ReadingJob& reading) {
    show_message("Type 8-character filename from NCOA OUTPUT diskette(s) | ENTER to accept");
    const int16_t key = edit_field(filename_field);
    if (key == KEY_ESC) return STEP_LEAVE;
    if (key == KEY_SHIFT_TAB) return STEP_BACK;
    if (output_name[0] == '\0') {
        show_message_wait("NCOA OUTPUT filename empty | Hit any key");
        return STEP_FILENAME;
    }
    // The suffix is added later, so a name typed as LIST.001 is cut to LIST at its first point and
    // the field drawn again.
    if (char* point = std::strchr(output_name, '.')) {
        *point = '\0';
        draw_button(filename_field);
    }
    // TAB keeps the path as it stands, including one the user has edited; ENTER replaces it with a
    // fresh proposal.
    if (key == KEY_ENTER) propose_output_path(reading);
    return STEP_OUTPUT_PATH;
}

ReceiveScreen::Step ReceiveScreen::output_path_step(ReadingJob& reading) {
    show_message(PATH_CHANGE_PROMPT);
    const int16_t key = edit_field(output_path_field);
    if (key == KEY_ESC) return STEP_LEAVE;
    if (key == KEY_SHIFT_TAB) return STEP_BACK;
    if (reading.output_path[0] == '\0') {
        show_message_wait("NCOA OUTPUT path empty | Hit any key");
        return STEP_FILENAME;
    }
    // TAB opens nothing, and so goes past the choices and Read straight to End Receive.
    if (key == KEY_TAB) return STEP_END_RECEIVE;
    // The notice is for diskette drives; with another drive the left side is false and the volume
    // is opened at once. ESC at the notice gives up the opening, not the screen.
    if (is_diskette_drive(reading.drive_letter) && show_notice(Notice{NoticeKind::insert_disk, 1}) == KEY_ESC) {
        return STEP_FILENAME;
    }
    ScreenReport report = screen_report();
    // The choices come only once the first volume is open; a failure goes back to the file name.
    return open_first_volume(reading, report) ? STEP_OPTIONS : STEP_FILENAME;
}

// The reading with the choices made; the SOURCE path is to be accepted
// again for another.
ReceiveScreen::Step ReceiveScreen::reading_step(ReadingJob& reading) {
    // The choices are copied only now, just before the reading, so changes made after going back
    // with Shift-TAB still count.
    reading.record_choice = record_choice_group.selected;
    reading.case_choice = case_choice_group.selected;
    ScreenReport report = screen_report();
    const bool read = read_ncoa_output(reading, report);
    // A signal: the program leaves in order, as from a key wait.
    if (report.program_ending()) throw ProgramShutdown{};
    if (!read) return STEP_FILENAME;
    // With this empty, TAB on the SOURCE path goes to End Receive instead of Read From until ENTER
    // has accepted a path again.
    reading.forward_path[0] = '\0';
    return STEP_END_RECEIVE;
}

// One step: shows its widget and prompt, acts on the key, and names the next.
ReceiveScreen::Step ReceiveScreen::run_step(ReadingJob& reading, Step step, int16_t& key) {
    switch (step) {
        case STEP_SOURCE_PATH:
            show_message(SOURCE_PATH_PROMPT);
            key = edit_field(source_path_field);
            if (key == KEY_ESC) return STEP_LEAVE;
            if (key == KEY_SHIFT_TAB) return STEP_BACK;
            // The SOURCE and layout files were read for the path when the
            // FORWARD file is named.
            if (key == KEY_TAB) return reading.forward_path[0] != '\0' ? STEP_READ_FROM : STEP_END_RECEIVE;
            return accept_receive_source_path(reading) ? STEP_READ_FROM : STEP_SOURCE_PATH;

        case STEP_READ_FROM:
            key = run_radio_group(read_from_group);
            if (key == KEY_ESC) return STEP_LEAVE;
            if (key == KEY_SHIFT_TAB) return STEP_BACK;
            return choose_drive(reading, key);

        case STEP_FILENAME:
            // filename_step keeps its key to itself and leaves the screen only on ESC, so ESC is
            // stored beforehand as the key run will return; output_path_step is treated alike.
            key = KEY_ESC;
            return filename_step(reading);

        case STEP_OUTPUT_PATH:
            key = KEY_ESC;
            return output_path_step(reading);

        case STEP_OPTIONS:
            key = run_radio_group(record_choice_group);
            if (key == KEY_ESC) return STEP_LEAVE;
            return key == KEY_SHIFT_TAB ? STEP_BACK : STEP_CASE;

        case STEP_CASE:
            key = run_radio_group(case_choice_group);
            if (key == KEY_ESC) return STEP_LEAVE;
            return key == KEY_SHIFT_TAB ? STEP_BACK : STEP_READ;

        case STEP_READ:
            key = run_button(read_button, "ENTER to read NCOA OUTPUT diskette(s) | TAB to next choice");
            if (key == KEY_ESC) return STEP_LEAVE;
            if (key == KEY_SHIFT_TAB) return STEP_BACK;
            // TAB goes past the reading without starting it; ENTER goes to STEP_READING, which
            // waits for no key of its own before it begins.
            return key == KEY_TAB ? STEP_END_RECEIVE : STEP_READING;

        case STEP_READING:
            return reading_step(reading);

        case STEP_END_RECEIVE:
            key = run_button(end_receive_button, "ENTER to return to main menu | TAB to next choice");
            if (key == KEY_SHIFT_TAB) return STEP_BACK;
            // TAB closes the circle to the first step; ENTER and ESC both leave, and run returns
            // whichever it was.
            return key == KEY_TAB ? STEP_SOURCE_PATH : STEP_LEAVE;

        // run stops at STEP_LEAVE and swaps STEP_BACK for the trail's answer, so neither is run as
        // a step.
        case STEP_LEAVE:
        case STEP_BACK:
            break;
    }
    return STEP_LEAVE;
}

void ReceiveScreen::draw_receive_screen(ReadingJob& reading) {
    // Both path fields start with a null text and edit the job's own buffers, so they must be
    // bound before they are drawn or edited.
    source_path_field.text = reading.receive_source_path;
    output_path_field.text = reading.output_path;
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

void ReceiveScreen::enter_screen(ReadingJob& reading) {
    // What an earlier visit left open is closed before the path is set anew; the cleared
    // forward_path then makes the user accept a SOURCE file before TAB leads to the drive.
    close_reading_files(reading);
    reading.forward_path[0] = '\0';
    reading.drive_letter = 'A';
    records_box.value = 0;

    start_source_path(reading.receive_source_path, sizeof reading.receive_source_path, SOURCE_DIRECTORY_MAX);
    draw_receive_screen(reading);
}

int16_t ReceiveScreen::run(ReadingJob& reading) {
    const HelpScope help(RECEIVE_HELP_LINES);
    enter_screen(reading);
    StepTrail<Step> trail;
    Step step = STEP_SOURCE_PATH;
    int16_t key = KEY_ESC;
    while (step != STEP_LEAVE) {
        Step next = run_step(reading, step, key);
        if (next == STEP_BACK) {
            next = trail.back(step);
        } else if (step != STEP_READING && next != step) {
            // A step goes on the trail when a different one follows it. STEP_READING stays off,
            // because going back to it would start the reading again without a key press. A step
            // that names itself again, such as STEP_SOURCE_PATH after a refused path, is not
            // recorded either, so one Shift-TAB does not land on the step the user is already in.
            trail.left(step);
        }
        step = next;
    }
    return key;
}
