// The signals a terminal program has to answer. The handlers only set flags
// and wake the key wait; what the flags ask is done outside them, by the
// terminal (its signal methods are declared with the class in
// terminal_internal.h). A crash signal gives the terminal back and is raised
// again.
#pragma once

namespace terminal_internal {

// A child's signals as the shell would have them: default actions, none
// blocked.
void default_signal_handlers();
// Empties the wake pipe: a signal after that leaves a byte in it again.
void drain_wake_pipe();
void close_wake_pipe();

}  // namespace terminal_internal
