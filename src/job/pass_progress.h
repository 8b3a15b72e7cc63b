// What a long pass has written so far: the output file it is filling and
// how many whole records that file holds. When a signal ends the program in
// the middle of a pass, the user is told where the pass stopped.
#pragma once

#include <cstddef>
#include <cstdint>

// A new output file of the pass, holding no record yet.
void begin_pass_output(const char* path);
// One more whole record handed to the file.
void count_pass_record();
// The pass is over (whatever its outcome): nothing is cut short any more.
void end_pass_output();
// "<path> holds <n> whole records" when a pass is in progress; false, with
// out empty, when none is.
bool pass_output_report(char* out, size_t out_size);

void reset_pass_progress();
