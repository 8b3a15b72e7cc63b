#!/usr/bin/env bash
# Signals and the keys that terminals turn into signals: SIGTERM, SIGHUP and
# Ctrl-C end the program in order with the terminal given back; Ctrl-Z
# suspends and "fg" redraws the whole screen; Ctrl-S and Ctrl-Q do not
# freeze the output.
. "$(dirname "$0")/lib.sh"

SEND_PROMPT="ENTER to create diskettes to send to NCOA | TAB to next choice"
RECEIVE_PROMPT="ENTER to read diskettes from NCOA | TAB to next choice"
QUIT_PROMPT="ENTER to exit program | TAB to next choice"

# expect_ended_in_order WHAT: the process is gone, the shell has its screen
# and its modes back.
expect_ended_in_order() {
    e2e_wait_exit
    e2e_wait_gone "TARVENO 4.03"
    e2e_wait_for 'e2e$'
    e2e_expect_shell_usable
    # The cursor is visible again.
    [[ $(e2e_tmux display -p -t "$E2E_SESSION" '#{cursor_flag}') == 1 ]] ||
        e2e_fail "$1: the cursor was left hidden"
    [[ $(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on}') == 0 ]] ||
        e2e_fail "$1: the alternate screen was left on"
}

# Its state letter in /proc (T when stopped).
e2e_process_state() {
    local stat
    stat=$(cat "/proc/$(e2e_pid)/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    echo "${stat%% *}"
}

e2e_shell 80 25
for signal in TERM HUP; do
    e2e_run_in_shell
    e2e_wait_at 25 2 "$SEND_PROMPT"
    kill -s "$signal" "$(e2e_pid)"
    expect_ended_in_order "SIG$signal"
done

e2e_run_in_shell
e2e_wait_at 25 2 "$SEND_PROMPT"
e2e_keys C-c
expect_ended_in_order "Ctrl-C"

# Ctrl-S and Ctrl-Q reach the program as keys; the screen keeps changing.
e2e_run_in_shell
e2e_wait_at 25 2 "$SEND_PROMPT"
e2e_keys C-s Tab
e2e_wait_at 25 2 "$RECEIVE_PROMPT"
e2e_keys C-q Tab
e2e_wait_at 25 2 "$QUIT_PROMPT"

# Ctrl-Z: the shell's screen while stopped, the whole screen again after fg.
e2e_keys C-z
e2e_wait_for "Stopped"
e2e_wait_until '[[ $(e2e_process_state) == T ]]' "the binary did not stop"
e2e_wait_gone "$QUIT_PROMPT"
e2e_forget_status
e2e_type_line "fg"
e2e_wait_at 25 2 "$QUIT_PROMPT"
e2e_wait_at 1 1 "┌"
e2e_expect_at 24 80 "┘"
e2e_expect_at 3 6 "  Send Data   "
e2e_keys Tab
e2e_wait_at 25 2 "$SEND_PROMPT"
e2e_escape
expect_ended_in_order "ESC after a suspension"

e2e_pass
