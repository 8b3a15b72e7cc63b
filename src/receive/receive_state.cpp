/*
 * Holds the one copy of the state that the Receive Data code shares, and puts it back to its start
 * values. The number boxes are copied from constant templates both at start-up and in
 * reset_receive_state, so the two cannot drift apart.
 */
#include "receive/receive_state.h"


ReceiveJob receive_job{};

char receive_source_path[80] = "";
char output_path[83] = "";
char output_name[OUTPUT_NAME_WIDTH + 1] = "";
PathParts receive_source_parts{};
char forward_path[80] = "";

bool receive_names_line = false;
std::string receive_names;

TextFile* forward_file = nullptr;
TextFile* ncoa_output_file = nullptr;
bool source_accepted = false;
char drive_letter = 'A';
char first_item_drive = 'A';

int32_t records_processed = 0;
int32_t volume_number = 0;

namespace {
constexpr NumberBox RECORDS_BOX{11, 8, 7, 0, "%7ld", "# Records:          "};
constexpr NumberBox CURRENT_DISK_BOX{19, 44, 3, 0, "%3ld", "Current Disk #:          "};
}  // namespace

NumberBox records_box = RECORDS_BOX;
NumberBox current_disk_box = CURRENT_DISK_BOX;

void reset_receive_state() {
    // Closing comes before clearing the pointers, which are the only handles kept here. The SOURCE
    // file is not part of this state and is not closed here.
    close_text_file(forward_file);
    close_text_file(ncoa_output_file);
    forward_file = nullptr;
    ncoa_output_file = nullptr;
    receive_job = ReceiveJob{};
    receive_names_line = false;
    receive_names.clear();
    receive_source_path[0] = '\0';
    output_path[0] = '\0';
    output_name[0] = '\0';
    receive_source_parts = PathParts{};
    forward_path[0] = '\0';
    source_accepted = false;
    drive_letter = 'A';
    first_item_drive = 'A';
    records_processed = 0;
    volume_number = 0;
    records_box = RECORDS_BOX;
    current_disk_box = CURRENT_DISK_BOX;
}
