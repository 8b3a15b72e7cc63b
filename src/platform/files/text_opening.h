// Opening and closing text files, and whether one has failed.
#pragma once

#include "platform/files/text_files.h"

// Null on failure (also for a target that is no regular file), with the
// reason in last_open_failure(); device errors go to the critical-error
// handler first. A file opened to write is this run's alone while it is
// open: another run's open of it, to write or to read, fails as busy.
TextFile* open_text_file(const char* path, FileMode mode);
// Flushes and closes; false when a write failed, also at this close. A file
// written is on the disk itself (synced, and its folder after its name) when
// this returns. A file being replaced is put in place here, and false means
// the old file is still there and nothing of the new one is (or, rarely,
// that its folder could not be synced after the rename). Null is allowed
// (true).
bool close_text_file(TextFile* file);
// Closes without keeping what was written when the file was opened to
// replace: the temporary file is removed, the old file untouched. For the
// other modes the same as close_text_file. Null is allowed.
void discard_text_file(TextFile* file);
// Closes every file still open (at shut-down): files written keep their
// whole lines (the unterminated end is dropped), files being replaced are
// discarded. A handle still held stays safe to pass to close_text_file,
// which then only frees it (false for a file that was being replaced);
// reads and writes through it fail.
void close_all_text_files();
// Whether path leads to a file the program holds open (compared as files:
// the same device and inode), so that nothing is written over one.
bool is_open_text_file(const char* path);
// True after a read or write error on this file.
bool text_file_error(const TextFile* file);
// What was written so far handed out and on the disk itself, the file still
// open: its close then only puts it in place (a file being replaced) or
// closes it, so that a set of files can take their places one after
// another, in an order that never mixes two runs. False when a write or the
// sync failed.
bool settle_text_file(TextFile* file);
// Claims the file at path, which the job about to begin will write (a
// replacement), before anything of the job is done: of jobs that start
// together exactly one has the claim, and the others are refused at once
// (false, last_open_failure() busy). The claim is this run's until
// release_text_file_claims (or the shut-down); its own opens of the file are
// not refused by it.
bool claim_text_file(const char* path);
void release_text_file_claims();
// Removes the file at path, where there is one (a link: the file it leads
// to), the removal on the disk itself when this returns; true also when
// there was none. False when it could not be removed.
bool remove_text_file(const char* path);

// Why the last open_text_file returned null.
enum class OpenFailure {
    none,
    refused,        // not there, no access, no regular file, a device error...
    busy,           // another run of the program writes the file now
    several_names,  // a name fits several on disk that differ only in case
    too_long,       // the path is longer than the system takes
};
OpenFailure last_open_failure();
