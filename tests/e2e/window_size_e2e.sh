#!/usr/bin/env bash
# Window sizes: at 80x24 the message line takes the place of row 24; a
# smaller window shows what size is needed until it is large enough, and
# keys typed at it are dropped (Ctrl-C still ends the program); every
# resize redraws at once while the program waits for a key.
. "$(dirname "$0")/lib.sh"

SEND_PROMPT="ENTER to create diskettes to send to NCOA | TAB to next choice"
RECEIVE_PROMPT="ENTER to read diskettes from NCOA | TAB to next choice"
RULE=$(printf '─%.0s' {1..78})

# 80x24 from the start: rows 1 to 23 as they are, the prompt on row 24.
e2e_start 80 24
e2e_wait_at 24 2 "$SEND_PROMPT"
e2e_expect_at 1 1 "┌"
e2e_expect_at 1 80 "┐"
e2e_expect_at 1 17 "─ TARVENO 4.03 ─"
e2e_expect_at 3 6 "  Send Data   "
e2e_expect_at 5 2 "$RULE"
e2e_expect_at 23 1 "│"
e2e_expect_at 23 80 "│"
e2e_keys Tab
e2e_wait_at 24 2 "$RECEIVE_PROMPT"

# Larger: the whole screen at the top left, frame bottom back on row 24.
e2e_resize 100 30
e2e_wait_at 25 2 "$RECEIVE_PROMPT"
e2e_wait_at 24 1 "└"
e2e_expect_at 1 1 "┌"
e2e_expect_at 24 80 "┘"
e2e_expect_at 24 81 "$(printf '%20s' '')"
e2e_expect_at 26 1 "$(printf '%80s' '')"

# Too small: the notice, with both sizes.
e2e_resize 60 20
e2e_wait_for "TARVENO needs a window of at least 80x24; this one is 60x20"
e2e_wait_gone "$RECEIVE_PROMPT"
e2e_wait_gone "TARVENO 4.03"

# Keys at the notice do nothing: ENTER would open Receive Data, ESC would
# end the program. The program reads the keys before it redraws for the
# next size, and that size is still too small, so seeing the redrawn notice
# means the keys were read at the notice.
e2e_keys Enter
e2e_keys Escape Escape
e2e_keys Tab
sleep "$E2E_ESC_SETTLE"

# Narrower than the notice itself: it is wrapped, not cut.
e2e_resize 30 12
e2e_wait_at 1 1 "TARVENO needs a window of at"
e2e_wait_at 2 1 "least 80x24; this one is 30x12"
e2e_running || e2e_fail "ESC at the too-small notice ended the program"

# Large enough again: the screen at once, as it was, focus kept.
e2e_resize 80 25
e2e_wait_at 25 2 "$RECEIVE_PROMPT"
e2e_wait_gone "TARVENO needs"
e2e_expect_at 1 1 "┌"
e2e_expect_at 24 80 "┘"
e2e_expect_at 3 25 " Receive Data "
e2e_expect_at 5 2 "$RULE"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to exit program | TAB to next choice"

# And down to 80x24 while it waits: the prompt moves to row 24. (tmux moves
# the old lines up by itself at once: wait for the program's redraw.)
e2e_resize 80 24
e2e_wait_at 1 1 "┌"
e2e_wait_at 23 1 "│"
e2e_expect_at 24 2 "ENTER to exit program | TAB to next choice"
e2e_expect_at 3 63 "     Quit     "

e2e_escape
e2e_wait_exit
e2e_expect_shell_usable

# Ctrl-C ends the program even at the notice, with the terminal given back.
e2e_resize 60 20
e2e_run_in_shell
e2e_wait_for "TARVENO needs a window of at least 80x24; this one is 60x20"
e2e_keys C-c
e2e_wait_exit
e2e_wait_gone "TARVENO needs"
e2e_expect_shell_usable
e2e_pass
