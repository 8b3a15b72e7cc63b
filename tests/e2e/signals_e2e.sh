#!/usr/bin/env bash
# Signals and the keys that terminals turn into signals: SIGTERM, SIGHUP and
# Ctrl-C end the program in order with the terminal given back, with the
# status 128 + the signal's number and one line that says so (and where a
# long pass stopped); Ctrl-Z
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

# expect_stopped_by NAME STATUS
expect_stopped_by() {
    [[ $E2E_STATUS == "$2" ]] || e2e_fail "$1 gave the status $E2E_STATUS, not $2"
    e2e_wait_for "tarveno: stopped by $1"
}

e2e_shell 80 25
for signal in TERM:143 HUP:129; do
    e2e_run_in_shell
    e2e_wait_at 25 2 "$SEND_PROMPT"
    kill -s "${signal%%:*}" "$(e2e_pid)"
    expect_ended_in_order "SIG${signal%%:*}"
    expect_stopped_by "SIG${signal%%:*}" "${signal##*:}"
done

e2e_run_in_shell
e2e_wait_at 25 2 "$SEND_PROMPT"
e2e_keys C-c
expect_ended_in_order "Ctrl-C"
expect_stopped_by SIGINT 130

# A signal in the middle of a long write pass: the file is written beside
# its place, so the last good one stays as it was, the line says so, and
# nothing of the cut pass is left.
joined_screen() { e2e_tmux capture-pane -p -J -t "$E2E_SESSION"; }
mkdir -p "$HOME/lists"
awk 'BEGIN { for (i = 0; i < 3000000; i++) printf "Name%d,%d Main St,Dover,NH,03820\n", i, i % 9000 }' \
    >"$HOME/lists/big.txt"
printf '"LAST","DELIVERY","CITY","ST","99999",' >"$HOME/lists/big.fld"
printf 'the last good NCOA INPUT file\r\n' >"$HOME/lists/big.fix"
cp "$HOME/lists/big.fix" "$E2E_DIR/good.fix"
e2e_run_in_shell -C "$HOME/lists"
e2e_send_to_analyze big.txt
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file | TAB to next choice" 60
e2e_keys Enter
e2e_wait_until 'e2e_screen | grep -qE "Records written = [1-9]"' "the write pass did not start" 30
kill -s TERM "$(e2e_pid)"
e2e_wait_exit
e2e_wait_until 'joined_screen | grep -qE "tarveno: stopped by SIGTERM during a pass; h:.lists.big.fix was kept as it was"' \
    "no line said where the pass stopped"
[[ $E2E_STATUS == 143 ]] || e2e_fail "SIGTERM during a pass gave the status $E2E_STATUS"
cmp -s "$E2E_DIR/good.fix" "$HOME/lists/big.fix" || e2e_fail "the last good big.fix was not kept"
[[ -e $HOME/lists/big.jlt ]] && e2e_fail "a cut-short pass wrote a layout file"
[[ -z $(compgen -G "$HOME/lists/*.~*") ]] || e2e_fail "a temporary file was left: $(compgen -G "$HOME/lists/*.~*")"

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
