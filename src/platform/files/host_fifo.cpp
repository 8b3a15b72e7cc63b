/*
 * Makes a FIFO that only its owner may read or write, refusing a null path before any system call.
 */
#include "platform/files/host_fifo.h"

#include "platform/files/host_table.h"

bool create_fifo(const char* host_path) { return host_path != nullptr && host_mkfifo(host_path, 0600) == 0; }
