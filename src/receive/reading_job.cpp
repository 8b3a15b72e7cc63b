/*
 * Closes the job's four files and nulls each handle, which marks it closed.
 */
#include "receive/reading_job.h"

void close_reading_files(ReadingJob& reading) {
    for (TextFile** file :
         {&reading.source_file, &reading.forward_file, &reading.moves_file, &reading.ncoa_output_file}) {
        close_text_file(*file);
        *file = nullptr;
    }
}
