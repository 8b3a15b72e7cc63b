// The signals a terminal program has to answer. The handlers only set flags
// and wake the key wait; what the flags ask is done outside them, in
// handle_signal_events. A crash signal gives the terminal back and is raised
// again.
#pragma once

namespace terminal_internal {

// Before newterm: ncurses installs its own handlers only where it finds the
// default action.
void install_signal_handlers();
void restore_signal_handlers();
// A child's signals as the shell would have them: default actions, none
// blocked.
void default_signal_handlers();
// Empties the wake pipe: a signal after that leaves a byte in it again.
void drain_wake_pipe();
void close_wake_pipe();
// What the signal handlers left to do, outside of them.
void handle_signal_events();

}  // namespace terminal_internal
