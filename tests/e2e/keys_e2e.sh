#!/usr/bin/env bash
# Keys as terminals send them: Alt with a key comes as ESC and the key at
# once and is one extended key, which the main menu ignores (read as ESC it
# would end the program); a function key; ESC alone still ends the program
# after the ESC delay. And the cursor: an underline in a text field where
# the terminal can set its shape, the terminal's own shape back at the end,
# and nothing sent where it cannot.
. "$(dirname "$0")/lib.sh"

SEND_PROMPT="ENTER to create diskettes to send to NCOA | TAB to next choice"
RECEIVE_PROMPT="ENTER to read diskettes from NCOA | TAB to next choice"
QUIT_PROMPT="ENTER to exit program | TAB to next choice"
PATH_PROMPT="Type SOURCE path | ENTER to accept"

e2e_start 80 25
e2e_wait_at 25 2 "$SEND_PROMPT"

# Each Alt key on its own: a TAB after it must still find the program, and
# move the focus on by one.
e2e_keys M-f
e2e_keys M-1
e2e_keys M-Q
e2e_keys Tab
e2e_wait_at 25 2 "$RECEIVE_PROMPT"
e2e_keys M-/ M-x Tab
e2e_wait_at 25 2 "$QUIT_PROMPT"
e2e_running || e2e_fail "an Alt key ended the program"

# F1: the help page; any key back to the menu, its focus kept.
e2e_keys F1
e2e_wait_at 25 2 "Hit any key"
e2e_keys Space
e2e_wait_at 25 2 "$QUIT_PROMPT"

e2e_escape
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "ESC ended the program with status $E2E_STATUS"
e2e_expect_shell_usable

# ------------------------------------------------------------ cursor shape

# run_logged TERM LOG [SHAPE]: the binary under script(1), which keeps every
# byte it sends to the terminal at once; into the Send Data screen's path
# field and out. SHAPE: the bytes that must have reached the terminal while
# the field is shown.
run_logged() {
    local term=$1 log=$2 shape=${3:-}
    e2e_forget_status
    e2e_clear_shell
    e2e_type_line "TERM=$term script -qfc $(printf '%q' "$(printf '%q' "$E2E_BINARY")") $(printf '%q' "$log")"
    e2e_wait_at 25 2 "$SEND_PROMPT"
    e2e_keys Enter
    e2e_wait_at 25 2 "$PATH_PROMPT"
    if [[ -n $shape ]]; then
        e2e_wait_until '(($(count_in "$shape" "$log") >= 1))' "no underline cursor reached the terminal in the path field"
    fi
    e2e_escape
    e2e_wait_gone "$PATH_PROMPT"
    e2e_escape
    e2e_wait_until '[[ -s $E2E_STATUSFILE ]]' "the program under script did not end"
    e2e_expect_shell_usable
}

# The number of times bytes occur in a file.
count_in() {
    grep -aoF -- "$1" "$2" | wc -l
}

# tmux's description sets the shape with Ss and gives it back with Se, the
# program falls back on DECSCUSR for tmux where it has neither.
if set_shape=$(tput -T tmux-256color Ss 3 2>/dev/null) && [[ -n $set_shape ]]; then
    reset_shape=$(tput -T tmux-256color Se 2>/dev/null) || reset_shape=$(tput -T tmux-256color Ss 0)
else
    set_shape=$'\e[3 q'
    reset_shape=$'\e[0 q'
fi

log=$E2E_DIR/shape.log
run_logged tmux-256color "$log" "$set_shape"
# The last shape sent is the terminal's own.
sent=$(cat "$log")
[[ ${sent##*"$set_shape"} == *"$reset_shape"* ]] || e2e_fail "the terminal's cursor shape was not given back at the end"

# A terminal that cannot set the shape is sent no shape at all.
log=$E2E_DIR/linux.log
run_logged linux "$log"
! grep -aqE $'\e\\[[0-9]* q' "$log" || e2e_fail "a cursor shape was sent to a terminal that cannot take one"

e2e_pass
