/*
 * Turns a null path or a failed host_mkfifo into false.
 */
#include "platform/host_fifo.h"

#include "platform/host_table.h"

bool create_fifo(const char* host_path) { return host_path != nullptr && host_mkfifo(host_path, 0600) == 0; }
