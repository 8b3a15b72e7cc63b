// What a long pass has written so far: the output files it is filling (one
// for a write pass, one a sink for a reading) and how many whole records each
// holds. When a signal ends the program in the middle of a pass, or while
// its last message waits, the user is told which files are on disk and what
// they hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How a pass writes its output file.
enum class PassOutputKind {
    in_place,   // where it is: cut short, it holds the whole records written
    replacing,  // beside an earlier file of its name, which stays until the pass ends
    new_file,   // beside where it goes, with no earlier file of its name
};
// The outputs a pass writes at a time, each in a slot of its own: slot 0
// for a write pass and for a reading's first sink.
constexpr int PASS_OUTPUTS = 4;
// A new output file of the pass in slot, holding no record yet.
void begin_pass_output(const char* path, PassOutputKind kind = PassOutputKind::in_place, int slot = 0);
// One more whole record handed to the file.
void count_pass_record(int slot = 0);
// The pass has put its files on disk whole, with the records counted.
void finish_pass_output();
// The pass could not put its file in place: the earlier file of that name
// was kept as it was.
void keep_earlier_output(int slot = 0);
// The pass is over (whatever its outcome): nothing to tell any more.
void end_pass_output();
// What to tell, "during a pass; <path> holds <n> whole records", "after a
// pass had finished; <path> holds <n> records", "during a pass; <path>
// was kept as it was" or "during a pass; <path> was not made", each further
// file after a comma ("<path> holds <n> whole records"); false, with out
// empty, when there is nothing.
// host_path: the file as this system names it (the batch commands), else
// as its DOS path with its names on disk.
bool pass_output_report(char* out, size_t out_size, bool host_path = false);
// The line a signal's end leaves (without the program's name): "stopped by
// SIGTERM", and what is on disk when there is something to tell.
std::string signal_stop_line(bool host_path = false);

void reset_pass_progress();
