// The operating system calls of the platform. Every file-system call (and
// the kernel's name) goes through one table of function pointers, and
// through the failures a test planned with platform/files/host_calls.h, so that a
// fault that needs a broken disk or missing permissions can be made without
// either. The terminal's own tty, poll and curses calls are not here. Only
// src/platform/ includes this header.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/utsname.h>

#include <cstddef>
#include <cstdint>

#include "platform/files/host_calls.h"

// One row per HostCall, in the same order.
struct HostTable {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*close)(int fd);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
    int (*fchmod)(int fd, mode_t mode);
    int (*fstat)(int fd, struct stat* status);
    int (*stat)(const char* path, struct stat* status);
    int (*statvfs)(const char* path, struct statvfs* status);
    int (*mkdir)(const char* path, mode_t mode);
    int (*mkfifo)(const char* path, mode_t mode);
    DIR* (*opendir)(const char* path);
    struct dirent* (*readdir)(DIR* dir);
    int (*closedir)(DIR* dir);
    char* (*getcwd)(char* buffer, size_t size);
    // resolved holds PATH_MAX bytes.
    char* (*realpath)(const char* path, char* resolved);
    int (*uname)(struct utsname* names);
    // fcntl's open-file-description locks: F_OFD_SETLK and F_OFD_GETLK.
    int (*lock)(int fd, int command, struct flock* lock);
    // Within the folder open as dir: files made and renamed there whatever
    // the folder is called meanwhile.
    int (*openat)(int dir, const char* name, int flags, mode_t mode);
    int (*renameat)(int from_dir, const char* from, int to_dir, const char* to);
    int (*unlinkat)(int dir, const char* name, int flags);
};

static_assert(sizeof(HostTable) == HOST_CALL_KINDS * sizeof(int (*)(int)),
              "every HostCall has its row in HostTable, and no more");

// The real calls; a test may swap an entry.
extern HostTable host_table;

// The calls as the platform makes them: a planned failure first (-1 or null
// with errno set), else the table's entry. A call cut short by a signal
// (EINTR) is made again here, so that no caller has to; a planned EINTR is
// retried the same way.
int host_open(const char* path, int flags, mode_t mode);
ssize_t host_read(int fd, void* buffer, size_t size);
// A write to a file on drive letter: charged to the drive's fixed free space
// when a test set one (what does not fit is not written; ENOSPC once full).
ssize_t host_write(char letter, int fd, const void* data, size_t size);
// Never made again: Linux has released the descriptor whatever close
// reports, and a retry could close one that another open has just reused.
// EINTR therefore counts as closed (0).
int host_close(int fd);
off_t host_lseek(int fd, off_t offset, int whence);
int host_ftruncate(int fd, off_t length);
int host_fsync(int fd);
int host_fchmod(int fd, mode_t mode);
int host_fstat(int fd, struct stat* status);
int host_stat(const char* path, struct stat* status);
int host_statvfs(const char* path, struct statvfs* status);
int host_mkdir(const char* path, mode_t mode);
int host_mkfifo(const char* path, mode_t mode);
DIR* host_opendir(const char* path);
struct dirent* host_readdir(DIR* dir);
int host_closedir(DIR* dir);
char* host_getcwd(char* buffer, size_t size);
char* host_realpath(const char* path, char* resolved);
int host_uname(struct utsname* names);
// The other run's lock is no failure to retry: EWOULDBLOCK is an answer.
int host_lock(int fd, int command, struct flock* lock);
int host_openat(int dir, const char* name, int flags, mode_t mode);
int host_renameat(int from_dir, const char* from, int to_dir, const char* to);
int host_unlinkat(int dir, const char* name, int flags);
