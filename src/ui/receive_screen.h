// The Receive Data screen: the SOURCE file with its layout file, the drive,
// name and path of the NCOA OUTPUT file, the record and letter-case
// choices, and the reading that writes the FORWARD file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "job/drive_paths.h"
#include "receive/reading_job.h"
#include "receive/reading_rules.h"
#include "screen/choices.h"
#include "screen/widgets.h"
#include "ui/drive_choice.h"
#include "ui/screen_report.h"

// The page F1 shows on the screen.
extern const char* const RECEIVE_HELP_LINES[];

class ReceiveScreen {
public:
    ReceiveScreen() = default;
    // The widgets point into the object's own texts.
    ReceiveScreen(const ReceiveScreen&) = delete;
    ReceiveScreen& operator=(const ReceiveScreen&) = delete;

    // Runs the screen on the job until the user leaves it; the key that left
    // it (ESC, or the key that left End Receive). The job keeps what the
    // screen showed, the screen its choices, for the next visit.
    int16_t run(ReadingJob& reading);

private:
    enum Step : int;

    ScreenReport screen_report();
    bool accept_receive_source_path(ReadingJob& reading);
    Step choose_drive(ReadingJob& reading, int16_t key);
    void propose_output_path(ReadingJob& reading);
    Step filename_step(ReadingJob& reading);
    Step output_path_step(ReadingJob& reading);
    Step reading_step(ReadingJob& reading);
    Step run_step(ReadingJob& reading, Step step, int16_t& key);
    void draw_receive_screen(ReadingJob& reading);
    void enter_screen(ReadingJob& reading);

    static constexpr size_t OUTPUT_NAME_WIDTH = 8;

    char read_text[29] = "    Read NCOA OUTPUT File   ";
    char end_receive_text[29] = "         End Receive        ";
    // Item 0 of the drive group stands for whichever drive "Other" last chose.
    char read_from_first_text[DRIVE_ITEM_SIZE] = "Drive A";
    // The drive item 0 stands for ("Other" rewrites it).
    char first_item_drive = 'A';
    // The current directory of an other drive, taken when it was chosen.
    char other_drive_directory[OTHER_DIRECTORY_MAX + 1] = "";
    // The 8-character file name from the diskette label.
    char output_name[OUTPUT_NAME_WIDTH + 1] = "";

    // The SOURCE and NCOA OUTPUT path fields edit the job's paths: bound to
    // them on every draw.
    Button source_path_field{9, 21, static_cast<uint16_t>(RECEIVE_SOURCE_PATH_WIDTH), nullptr};
    RadioGroup read_from_group{14, 24, 0, 3, 0, {read_from_first_text, "Drive B", "Other  ", nullptr}};
    Button filename_field{18, 27, static_cast<uint16_t>(OUTPUT_NAME_WIDTH), output_name};
    Button output_path_field{21, 8, static_cast<uint16_t>(OUTPUT_PATH_WIDTH), nullptr};
    RadioGroup record_choice_group{
        11, 44, 24, 2, 0, {RECORD_CHOICES[RECORDS_ALL], RECORD_CHOICES[RECORDS_GOOD_ONLY], nullptr, nullptr}};
    RadioGroup case_choice_group{14, 44, 24, 2, 0, {CASE_CHOICES[CASE_MIXED], CASE_CHOICES[CASE_UPPER], nullptr, nullptr}};
    Button read_button{17, 44, 0, read_text};
    Button end_receive_button{21, 44, 0, end_receive_text};
    NumberBox records_box{11, 8, 7, 0, "%7ld", "# Records:          "};
    NumberBox current_disk_box{19, 44, 3, 0, "%3ld", "Current Disk #:          "};
};
