// What the parts of Receive Data share: the job as the layout file gave it,
// the files of a reading, and the screen state that lasts from one visit of
// the screen to the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "job/job.h"
#include "job/layout_reader.h"
#include "platform/files/files.h"
#include "screen/widgets.h"

extern ReceiveJob receive_job;

// A full SOURCE path longer than the field is refused rather than cut, so
// that another file is never opened in its place.
constexpr size_t RECEIVE_SOURCE_PATH_WIDTH = 51;
constexpr size_t OUTPUT_PATH_WIDTH = 27;
constexpr size_t OUTPUT_NAME_WIDTH = 8;

// The texts of the three fields: the SOURCE path (a full path once
// accepted), the NCOA OUTPUT path, the 8-character file name. The buffers
// hold a built path before drawing cuts it to the field's width.
extern char receive_source_path[80];
extern char output_path[83];
extern char output_name[OUTPUT_NAME_WIDTH + 1];
// The accepted SOURCE path's parts and the FORWARD file made from them.
extern PathParts receive_source_parts;
extern char forward_path[80];

// The SOURCE file starts with a line of field names (its text as read),
// which the reading copies to the FORWARD file.
extern bool receive_names_line;
extern std::string receive_names;

extern TextFile* forward_file;      // null while closed
extern TextFile* ncoa_output_file;  // null while closed
// The SOURCE and layout files were opened and read for the current path,
// and the FORWARD file's path made from it.
extern bool source_accepted;
// The drive the NCOA OUTPUT file is read from, and the one item 0 of the
// Read From group stands for ("Other" rewrites it).
extern char drive_letter;
extern char first_item_drive;

// The reading: records handled so far (skipped ones included) and the
// number of the NCOA OUTPUT file being read, which current_disk_box shows.
extern int32_t records_processed;
extern int32_t volume_number;

extern NumberBox records_box;
extern NumberBox current_disk_box;

// The state above as at program start. Files still held are closed (one
// already shut at shut-down is only given back).
void reset_receive_state();
