// The files a reading needs and holds, which none of its outputs is ever
// written over, and the NCOA OUTPUT files it reads, never one of its
// outputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "job/pass_report.h"
#include "receive/reading_job.h"
#include "receive/reading_summary.h"

// Whether path is a file the reading needs or holds, or one of the job's
// own (compared as files, not spellings): the SOURCE file, the layout file,
// the field-map and record sample files, the NCOA OUTPUT file at
// output_path and the later ones of its name in its folder, or any file the
// program has open.
bool reading_needs_file(const ReadingJob& reading, const char* path);

// An output file of a reading as its sink keeps it: written beside its
// place, to replace an earlier file of its name only when the reading ends,
// and counted in its slot among the pass's outputs.
class SinkFile {
public:
    SinkFile(TextFile*& file, const char* path) : file(file), path(path) {}

    // Checked against every file the reading needs, its summary and also
    // (another output, or null), and opened; false after the notice saying
    // why not (such a file, another run writing it).
    bool open(const ReadingJob& reading, PassReport& report, const char* also = nullptr);
    // Closed without writing, as when the reading never began.
    void discard();
    // The pass's output in slot, holding no line yet; one more line in it.
    void begin(int output_slot);
    void count_line() const;
    // The reading's end: on the disk itself, then in its place; or given up,
    // the earlier file kept as it was.
    bool settle();
    bool put_in_place();
    void give_up();
    bool is(const char* other) const;
    // Which file of its name is on disk once the reading ended.
    OutputOnDisk on_disk(bool in_place) const;

private:
    TextFile*& file;
    const char* path;
    int slot = 0;
};

// Opens the NCOA OUTPUT file at output_path as ncoa_output_file (never the
// FORWARD file or the moves report being written); false after the notice
// saying why not.
bool open_output_volume(ReadingJob& reading, PassReport& report);

// The NCOA OUTPUT path of volume number: output_path with number as its
// extension (a:\acme.001 gives a:\acme.002 whatever the first one's was).
void numbered_output_path(const ReadingJob& reading, char* out, size_t out_size, int32_t number);
