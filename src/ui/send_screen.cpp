/*
 * Runs the Send Data screen as a loop over steps: a step shows its widget, waits for a key, does
 * the work that key asks for and names the step to go to next. The job passed along carries the
 * paths, the target drive, the analysis and the diskette counts, so a later step works on what an
 * earlier one left in it, and both write steps turn to End Send until the analysis is done. A pass
 * reports to the screen's boxes while it runs, and its outcome picks the next step. A signal ends
 * the loop by an exception instead of a step.
 */
#include "ui/send_screen.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "job/job_files.h"
#include "job/job_record.h"
#include "job/send_job.h"
#include "platform/files/drive_media.h"
#include "platform/files/files.h"
#include "platform/terminal/command_shell.h"
#include "platform/terminal/console.h"
#include "screen/backdrop.h"
#include "screen/choices.h"
#include "screen/prompts.h"
#include "screen/step_trail.h"
#include "screen/text_field.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "send/analysis.h"
#include "send/diskettes.h"
#include "send/field_map_file.h"
#include "send/send_source.h"
#include "send/write_pass.h"
#include "text/ascii_text.h"
#include "ui/choose_fields_screen.h"
#include "ui/drive_choice.h"
#include "ui/order_form_screen.h"
#include "ui/screen_report.h"

// The null pointer closes the list, so a new line of help goes before it. The header declares the
// array without a bound, and code that sees just that declaration cannot take its length with
// sizeof.
const char* const SEND_HELP_LINES[] = {
    "Send Data makes the NCOA INPUT file for the service from your SOURCE file.",
    "Go through the steps in order: SOURCE path, Choose Fields, Write To, the",
    "diskette size, the NCOA INPUT path, Analyze SOURCE, then write the file.",
    "",
    "ENTER      accepts a field or choice, presses the button in focus",
    "TAB        to the next step; in a text field it undoes the typing",
    "Shift-TAB  back to the step you were in before",
    "SPACE      changes a choice (UP and DOWN too), presses a button",
    "ESC        leaves for the main menu; at a diskette prompt, skips",
    "Any key    stops a pass after its current record; ends a message",
    "Text fields: LEFT, RIGHT, HOME, END, DEL and BACKSPACE edit the text",
    "",
    "Files: beside the SOURCE file (list.txt), list.fld keeps the fields you",
    "chose, list.prt a sample of the records, list.jlt the layout that Receive",
    "Data reads, list.ord the order form to print (Display Filled Out Form",
    "writes it). The NCOA INPUT file goes to the path you give (list.fix), the",
    "simulated NCOA OUTPUT file beside it as list.001, list.002, ...",
    "Drives A: and B: are folders (~/.local/share/tarveno/drive_a and drive_b);",
    "H: is your home folder, C: is /; TARVENO_DRIVE_X=folder maps any letter X.",
    nullptr,
};

namespace {

// What the SOURCE path request allows for a current directory.
constexpr size_t SOURCE_DIRECTORY_MAX = 45;
// The longest simulate prompt has 76 characters besides its number: one digit makes 77, two make
// 78 and still fit, three make 79 and lose the last letter.
constexpr size_t PROMPT_MAX = 78;

// A label has to move together with the widget it names: the SOURCE "Path:" starts at column 17 of
// row 9 and ends at 21, and its field starts at column 23 of the same row.
constexpr Label send_title{7, 29, "Create NCOA INPUT File"};
constexpr Label send_source_heading{9, 10, "SOURCE"};
constexpr Label send_source_path_label{9, 17, "Path:"};
constexpr Label send_input_heading{13, 10, "NCOA INPUT"};
constexpr Label write_to_label{14, 10, "Write To:"};
constexpr Label target_path_label{19, 10, "Path:"};

}  // namespace

// The steps down to End Send have a widget; the last two are just answers to run. The numbers give
// no order of travel, since the steps name their successors themselves. The underlying type is
// fixed so that the header can declare the enum without its values.
enum SendScreen::Step : int {
    STEP_SOURCE_PATH = 1,
    STEP_CHOOSE_FIELDS,
    STEP_WRITE_TO,
    STEP_DISKETTE_SIZE,
    STEP_TARGET_PATH,
    STEP_ANALYZE,
    STEP_FORMAT,
    STEP_WRITE_INPUT,
    STEP_SIMULATE,
    STEP_ORDER_FORM,
    STEP_END_SEND,
    STEP_LEAVE,
    STEP_BACK,  // Shift-TAB: the step the user was in before
};

// After the drive group was left with ENTER or TAB: the next step.
SendScreen::Step SendScreen::choose_drive(SendJob& send, int16_t key) {
    // No drive was settled, so the group runs again. Naming the step it came from also keeps run
    // from putting it on the trail.
    if (!drive_chosen(write_to_group, key, write_to_first_drive, write_to_first_text, send.target_drive,
                      other_drive_directory, sizeof other_drive_directory)) {
        return STEP_WRITE_TO;
    }
    // Neither a size nor a count means anything for such a drive, so both widgets are taken off
    // the screen and the size step is passed over.
    if (!is_diskette_drive(send.target_drive)) {
        erase_radio_group(diskette_size_group);
        erase_number_box(diskettes_box);
        return STEP_TARGET_PATH;
    }
    // Drawn again here because an earlier choice of another kind of drive may have erased them.
    draw_radio_group(diskette_size_group);
    draw_number_box(diskettes_box);
    return STEP_DISKETTE_SIZE;
}

// Writes into the job's own path buffer, which draw has bound to the path field, so edit_field
// opens on the proposal. It needs the drive, its directory and the SOURCE name to be settled
// first, and takes the field's width as its limit.
void SendScreen::propose_target_path(SendJob& send) {
    propose_drive_path(send.input_file_path, sizeof send.input_file_path, send.target_drive, other_drive_directory,
                       send.source_parts.name, ".fix", target_path_field.width);
}

// The diskettes the file needs, worked out and shown.
void SendScreen::show_diskettes_needed(SendJob& send) {
    compute_diskettes_needed(send);
    // The counts in the job are brought up to date for any drive; just the drawing is skipped,
    // since choose_drive has erased the box.
    if (!is_diskette_drive(send.target_drive)) return;
    diskettes_box.value = send.input_diskettes;
    draw_number_box(diskettes_box);
}

// The SOURCE path accepted: made full and lower case, and the SOURCE file
// opened, its fields counted and its field-map file read; false after the
// message.
bool SendScreen::accept_send_source_path(SendJob& send) {
    if (!accept_source_path_text(send.send_source_path, sizeof send.send_source_path, SEND_SOURCE_PATH_WIDTH)) {
        return false;
    }
    // The text was changed in place when it was accepted, so the field is drawn again to show the
    // path really used.
    draw_button(send_source_path_field);
    // The count on the screen belonged to the SOURCE before this one; the new one has no analysis
    // yet to work it out from.
    diskettes_box.value = 0;
    draw_number_box(diskettes_box);
    ScreenReport report{&send_records_box, nullptr};
    return open_send_source(send, report);
}

// Serves both write passes. A finished NCOA INPUT file therefore goes on to the order form, past
// Simulate, which the user reaches with TAB on the write button. When a file cannot be created,
// the user lands on the NCOA INPUT button after either pass.
SendScreen::Step SendScreen::after_pass(PassOutcome outcome) {
    switch (outcome) {
        case PassOutcome::program_ending:
            // A signal: the program leaves in order, as from a key wait.
            throw ProgramShutdown{};
        case PassOutcome::completed:
            return STEP_ORDER_FORM;
        case PassOutcome::cannot_create:
            return STEP_WRITE_INPUT;
        case PassOutcome::abandoned:
            break;
    }
    return STEP_END_SEND;
}

// TAB on Choose Fields moves on only with the roles a job needs; the user
// is told which are missing.
SendScreen::Step SendScreen::past_choose_fields(const SendJob& send) {
    if (required_roles_present(send.record)) return STEP_WRITE_TO;
    char message[SCRATCH_LINE_SIZE];
    std::snprintf(message, sizeof message, "Fields missing: %s | Hit any key", missing_roles(send.record).c_str());
    show_message_wait(message);
    return STEP_END_SEND;
}

// The steps: each shows its widget and prompt, acts on the key, and names
// the next. key: the key that ended the step, 0 when it took none. ESC
// leaves the screen, Shift-TAB goes back, from every step but End Send.
bool SendScreen::leaves(int16_t key, Step& next) {
    // next is written for these two keys and otherwise left as it was, so a caller may read it
    // only after a true answer.
    if (key == KEY_ESC) next = STEP_LEAVE;
    if (key == KEY_SHIFT_TAB) next = STEP_BACK;
    return key == KEY_ESC || key == KEY_SHIFT_TAB;
}

SendScreen::Step SendScreen::source_path_step(SendJob& send, int16_t& key) {
    show_message(SOURCE_PATH_PROMPT);
    key = edit_field(send_source_path_field);
    Step next = STEP_LEAVE;
    if (leaves(key, next)) return next;
    // TAB accepts no path. It goes on when a SOURCE is already open from an earlier ENTER; without
    // one the steps that work on it are passed over.
    if (key == KEY_TAB) return send.source_file != nullptr ? STEP_CHOOSE_FIELDS : STEP_END_SEND;
    return accept_send_source_path(send) ? STEP_CHOOSE_FIELDS : STEP_SOURCE_PATH;
}

SendScreen::Step SendScreen::choose_fields_step(SendJob& send, int16_t& key) {
    key = run_button(choose_fields_button,
                     "ENTER to manually set which fields hold address data | TAB to next choice");
    Step next = STEP_LEAVE;
    if (leaves(key, next)) return next;
    if (key == KEY_TAB) return past_choose_fields(send);
    // From here key is the one that ended those screens, so ESC there comes back to this button
    // instead of leaving Send Data.
    key = choose_fields_screen.run(send);
    // Roles may have changed, whichever key ended the screens.
    fit_layout_to_roles(send);
    draw(send);
    if (key == KEY_ESC) return STEP_CHOOSE_FIELDS;
    // Reached only when the screens were not left with ESC, so a choice broken off does not
    // replace the field map on disk.
    write_field_map(send);
    return STEP_WRITE_TO;
}

SendScreen::Step SendScreen::diskette_size_step(SendJob& send, int16_t& key) {
    key = run_radio_group(diskette_size_group);
    // Taken before the key is looked at, so the size shown is the size in the job even when the
    // user goes back or leaves.
    send.diskette_size = diskette_size_group.selected;
    Step next = STEP_LEAVE;
    if (leaves(key, next)) return next;
    // Before the analysis there is nothing to count from; the format and write steps work the
    // number out again when they are entered.
    if (key == KEY_ENTER && send.analysis_done) show_diskettes_needed(send);
    return STEP_TARGET_PATH;
}

SendScreen::Step SendScreen::target_path_step(SendJob& send, int16_t& key) {
    propose_target_path(send);
    show_message(PATH_CHANGE_PROMPT);
    key = edit_field(target_path_field);
    if (key == KEY_SHIFT_TAB) return STEP_BACK;
    return key == KEY_ESC ? STEP_LEAVE : STEP_ANALYZE;
}

SendScreen::Step SendScreen::analyze_step(SendJob& send, int16_t& key) {
    key = run_button(analyze_button, "ENTER to analyze SOURCE file | TAB to next choice");
    Step next = STEP_LEAVE;
    if (leaves(key, next)) return next;
    // TAB may pass the button only when an analysis is already there to use. It goes to the format
    // button for any drive, while a finished analysis goes there for diskettes alone.
    if (key == KEY_TAB) return send.analysis_done ? STEP_FORMAT : STEP_END_SEND;
    ScreenReport report{&send_records_box, nullptr};
    switch (analyze_source(send, report)) {
        case AnalysisOutcome::completed:
            return is_diskette_drive(send.target_drive) ? STEP_FORMAT : STEP_WRITE_INPUT;
        case AnalysisOutcome::interrupted:
            return STEP_ANALYZE;
        case AnalysisOutcome::program_ending:
            throw ProgramShutdown{};
        case AnalysisOutcome::not_rewound:
            break;
    }
    return STEP_END_SEND;
}

SendScreen::Step SendScreen::format_step(SendJob& send, int16_t& key) {
    // The shell text quotes the counts in the job, so they are worked out before the button can be
    // pressed.
    show_diskettes_needed(send);
    key = run_button(format_button, "ENTER to exit to DOS to format diskettes | TAB to next choice");
    Step next = STEP_LEAVE;
    if (leaves(key, next)) return next;
    if (key != KEY_TAB) format_diskettes_shell(send);
    return STEP_WRITE_INPUT;
}

SendScreen::Step SendScreen::write_input_step(SendJob& send, int16_t& key) {
    show_diskettes_needed(send);
    if (!send.analysis_done) return STEP_END_SEND;
    char prompt[SCRATCH_LINE_SIZE];
    if (is_diskette_drive(send.target_drive)) {
        std::snprintf(prompt, sizeof prompt, "ENTER to write NCOA INPUT file on %ld diskettes | TAB to next choice",
                      static_cast<long>(send.input_diskettes));
    } else {
        std::snprintf(prompt, sizeof prompt, "ENTER to write NCOA INPUT file | TAB to next choice");
    }
    // The prompt is built anew at every visit because the drive, and with it the count, may have
    // changed since the last one.
    key = run_button(write_input_button, prompt);
    Step next = STEP_LEAVE;
    if (leaves(key, next)) return next;
    if (key == KEY_TAB) return STEP_SIMULATE;
    ScreenReport report{&send_records_box, nullptr};
    return after_pass(write_pass(send, WritePassKind::ncoa_input, report));
}

SendScreen::Step SendScreen::simulate_step(SendJob& send, int16_t& key) {
    if (!send.analysis_done) return STEP_END_SEND;
    char prompt[PROMPT_MAX + 1];
    const bool diskettes = is_diskette_drive(send.target_drive);
    if (diskettes) {
        // The one diskettes box is borrowed for the OUTPUT count while this button waits.
        diskettes_box.value = send.output_diskettes;
        draw_number_box_focused(diskettes_box);
        // With three or more digits the prompt's last letters fall away.
        if (std::snprintf(prompt, sizeof prompt,
                          "ENTER to write simulated NCOA OUTPUT file on %ld diskettes | TAB to next choice",
                          static_cast<long>(send.output_diskettes)) < 0) {
            prompt[0] = '\0';
        }
    } else {
        std::snprintf(prompt, sizeof prompt, "ENTER to write simulated NCOA OUTPUT file | TAB to next choice");
    }
    key = run_button(simulate_button, prompt);
    // The INPUT count is put back before the key is looked at, so it stands again whichever way
    // the step is left.
    if (diskettes) {
        diskettes_box.value = send.input_diskettes;
        draw_number_box(diskettes_box);
    }
    Step next = STEP_LEAVE;
    if (leaves(key, next)) return next;
    if (key == KEY_TAB) return STEP_ORDER_FORM;
    ScreenReport report{&send_records_box, nullptr};
    return after_pass(write_pass(send, WritePassKind::simulated, report));
}

SendScreen::Step SendScreen::order_form_step(SendJob& send, int16_t& key) {
    key = run_button(order_form_button, "ENTER to fill out NCOA Order Form | TAB to next choice");
    Step next = STEP_LEAVE;
    if (leaves(key, next)) return next;
    if (key != KEY_TAB) {
        order_form_screen.show(send);
        blank_work_area();
        draw(send);
    }
    return STEP_END_SEND;
}

SendScreen::Step SendScreen::run_step(SendJob& send, Step step, int16_t& key) {
    switch (step) {
        case STEP_SOURCE_PATH:
            return source_path_step(send, key);
        case STEP_CHOOSE_FIELDS:
            return choose_fields_step(send, key);
        // The braces are needed: next is initialised inside this case, and the labels below could
        // not jump over it.
        case STEP_WRITE_TO: {
            key = run_radio_group(write_to_group);
            Step next = STEP_LEAVE;
            return leaves(key, next) ? next : choose_drive(send, key);
        }
        case STEP_DISKETTE_SIZE:
            return diskette_size_step(send, key);
        case STEP_TARGET_PATH:
            return target_path_step(send, key);
        case STEP_ANALYZE:
            return analyze_step(send, key);
        case STEP_FORMAT:
            return format_step(send, key);
        case STEP_WRITE_INPUT:
            return write_input_step(send, key);
        case STEP_SIMULATE:
            return simulate_step(send, key);
        case STEP_ORDER_FORM:
            return order_form_step(send, key);
        case STEP_END_SEND:
            key = run_button(end_send_button, "ENTER to return to main menu | TAB to next choice");
            // ESC leaves here just as ENTER does, and TAB closes the circle back to the SOURCE
            // path.
            if (key == KEY_SHIFT_TAB) return STEP_BACK;
            return key == KEY_TAB ? STEP_SOURCE_PATH : STEP_LEAVE;
        // run never passes these two in: its loop stops at the first and turns the second into a
        // real step.
        case STEP_LEAVE:
        case STEP_BACK:
            break;
    }
    return STEP_LEAVE;
}

void SendScreen::enter_screen(SendJob& send) {
    begin_send_job(send, SEND_SIMULATION_SEED);
    start_source_path(send.send_source_path, sizeof send.send_source_path, SOURCE_DIRECTORY_MAX);
    // Drawn last, because drawing binds the two text fields to this job's buffers, and the first
    // step edits one of them.
    draw(send);
}

void SendScreen::draw(SendJob& send) {
    // The fields keep these pointers after drawing, so the job must outlive their use; a run on
    // another job binds them anew.
    send_source_path_field.text = send.send_source_path;
    target_path_field.text = send.input_file_path;
    const bool diskettes = is_diskette_drive(send.target_drive);
    blank_work_area();
    draw_label_bright(send_title);
    draw_label_bright(send_source_heading);
    draw_label(send_source_path_label);
    draw_button(send_source_path_field);
    draw_button(choose_fields_button);
    draw_label_bright(send_input_heading);
    draw_label(target_path_label);
    draw_button(target_path_field);
    draw_label(write_to_label);
    draw_radio_group(write_to_group);
    if (diskettes) draw_radio_group(diskette_size_group);
    draw_button(analyze_button);
    send_records_box.value = send.record.record_count;
    draw_number_box(send_records_box);
    if (diskettes) draw_number_box(diskettes_box);
    draw_button(format_button);
    draw_button(write_input_button);
    draw_button(simulate_button);
    draw_button(order_form_button);
    draw_button(end_send_button);
}

void SendScreen::format_diskettes_shell(SendJob& send) {
    clear_screen();
    char line[SCRATCH_LINE_SIZE];
    set_text_position(2, 6);
    std::snprintf(line, sizeof line, "For NCOA INPUT, format %ld diskette(s)", static_cast<long>(send.input_diskettes));
    put_text(line);
    set_text_position(4, 6);
    std::snprintf(line, sizeof line, "For Simulated NCOA OUTPUT, format %ld diskette(s)",
                  static_cast<long>(send.output_diskettes));
    put_text(line);
    const std::vector<std::string> lines = formatting_instructions(send.target_drive);
    // The instructions start at row 6, under the two counts. With three of them row ends at 9, the
    // "exit" line stands at 10 and the shell's cursor at 13.
    int16_t row = 6;
    for (const std::string& text : lines) {
        set_text_position(row++, 6);
        // The row holds 75 characters from column 6.
        put_text(text.substr(0, 75).c_str());
    }
    set_text_position(static_cast<int16_t>(row + 1), 6);
    put_text("To return to TARVENO, type \"exit\"");
    set_text_position(static_cast<int16_t>(row + 4), 1);
    show_cursor();
    // The user's own shell; when it cannot be started the program just goes on.
    run_command_shell();
    hide_cursor();
    // The shell had the whole screen, so the frame comes back first and this screen's widgets on
    // top of it.
    redraw_main_screen();
    draw(send);
}

void SendScreen::run(SendJob& send) {
    const HelpScope help(SEND_HELP_LINES);
    enter_screen(send);
    StepTrail<Step> trail;
    Step step = STEP_SOURCE_PATH;
    while (step != STEP_LEAVE) {
        // Reset each round, so a step that takes no key is told apart from one the user left.
        int16_t key = 0;
        Step next = run_step(send, step, key);
        if (next == STEP_BACK) {
            next = trail.back(step);
        } else if (key != 0 && next != step) {
            // A step goes on the trail only if a key ended it and it led elsewhere. Writing
            // without an analysis, for one, passes on with key 0; were it recorded, Shift-TAB from
            // End Send would land on it and be sent straight back.
            trail.left(step);
        }
        step = next;
    }
}
