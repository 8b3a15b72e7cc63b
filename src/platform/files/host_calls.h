// What a test may do to the operating system calls of the platform:
// make a chosen call fail with a chosen errno, fix a drive's free space, make
// a drive read-only; and what the platform's calls read of that. Plain C++
// types only, so that test support code may include it; the table itself is
// in platform/files/host_table.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The kinds of call the platform makes, each counted on its own; one row of
// the system-call table each, in the same order.
enum class HostCall {
    open,
    read,
    write,
    close,
    lseek,
    ftruncate,
    fsync,
    fchmod,
    fstat,
    stat,
    statvfs,
    mkdir,
    mkfifo,
    opendir,
    readdir,
    closedir,
    getcwd,
    realpath,
    uname,
    lock,
    openat,
    renameat,
    unlinkat,
};
constexpr size_t HOST_CALL_KINDS = static_cast<size_t>(HostCall::unlinkat) + 1;

// The nth call of that kind from now (1 = the next) fails with error (an
// errno value); times > 1 fails that many calls in a row, times -1 every call
// from the nth on. One failure plan per kind: a new one replaces the old.
// A failed close still releases the descriptor, as Linux does. A planned
// EINTR is retried inside the call, as a real one is: it takes up a planned
// failure but the call goes on (so times -1 with EINTR never ends).
void fail_host_call(HostCall call, int nth, int error, int times = 1);
// Also sets every count of host_call_count back to 0.
void clear_host_call_failures();
// Calls of that kind the platform made since clear_host_call_failures, each
// attempt counted (a planned failure too, a retry after EINTR again).
long host_call_count(HostCall call);
// From now on every call's kind is kept in order, with the text a test
// marks the log with (mark_host_call_log), until clear_host_call_failures:
// for a test of the order of the calls.
struct LoggedCall {
    HostCall call;
    std::string mark;  // a mark of the test's own; empty for a call
};
void log_host_calls();
void mark_host_call_log(const std::string& mark);
const std::vector<LoggedCall>& host_call_log();

// Fixes the free space that the drive's queries report; it then counts down
// by every byte written to files on that drive (and up by what emptying or
// cutting back a file gives back), and a write that does not fit writes what
// fits and fails with ENOSPC.
void set_drive_free_space(char letter, uint64_t bytes);
// The drive's free-space query and creates report a read-only file system
// (EROFS).
void set_drive_read_only(char letter, bool read_only);
void clear_drive_overrides();

// ------------------------------------------------- as the platform sees them

// Asked by each call of the system-call table before it is made: counts the
// call; true (errno set) when a planned failure is its answer.
bool host_call_fails(HostCall call);
// The drive's fixed free space, when a test set one.
bool drive_free_space_fixed(char letter, uint64_t& bytes);
bool drive_read_only(char letter);
// Bytes written to a file on the drive, and bytes that emptying or cutting
// back a file gave back (nothing without a fixed free space).
void take_drive_space(char letter, uint64_t bytes);
void return_drive_space(char letter, uint64_t bytes);
