#!/usr/bin/env bash
# The main screen at 80x25 in colour: frame, title, buttons and rule where
# they belong, the prompt of the focused button, TAB round the ring, the
# help page and back, and ESC giving the shell its screen back.
. "$(dirname "$0")/lib.sh"

SEND_PROMPT="ENTER to create diskettes to send to NCOA | TAB to next choice"
RECEIVE_PROMPT="ENTER to read diskettes from NCOA | TAB to next choice"
QUIT_PROMPT="ENTER to exit program | TAB to next choice"

e2e_start 80 25
e2e_wait_at 25 2 "$SEND_PROMPT"

# Frame: corners, edges, the rule under the buttons.
e2e_expect_at 1 1 "┌"
e2e_expect_at 1 80 "┐"
e2e_expect_at 24 1 "└"
e2e_expect_at 24 80 "┘"
e2e_expect_at 24 2 "$(printf '─%.0s' {1..78})"
for row in 2 3 4 6 12 23; do
    e2e_expect_at "$row" 1 "│"
    e2e_expect_at "$row" 80 "│"
done
e2e_expect_at 5 2 "$(printf '─%.0s' {1..78})"

# Title bar over the top edge, the three buttons on row 3 (bars of 14 cells).
e2e_expect_at 1 17 "─ TARVENO 4.03 ─"
e2e_expect_at 3 6 "  Send Data   "
e2e_expect_at 3 25 " Receive Data "
e2e_expect_at 3 63 "     Quit     "

# Colours: the frame bright white on blue, the focused button and the title
# white on cyan, the other buttons black on light grey.
e2e_style_at 3 "  Send Data"
[[ $E2E_BG == 46 ]] || e2e_fail "focused Send Data is not on cyan (bg $E2E_BG)"
e2e_style_at 3 " Receive Data"
[[ $E2E_BG == 47 && $E2E_FG == 30 ]] || e2e_fail "Receive Data is not black on light grey (fg $E2E_FG bg $E2E_BG)"
e2e_style_at 1 " TARVENO 4.03"
[[ $E2E_BG == 46 ]] || e2e_fail "the title bar is not on cyan (bg $E2E_BG)"
e2e_style_at 2 "│"
[[ $E2E_BG == 44 ]] || e2e_fail "the frame is not on blue (bg $E2E_BG)"

# TAB goes round the ring; the prompt and the focus colours follow.
e2e_keys Tab
e2e_wait_at 25 2 "$RECEIVE_PROMPT"
e2e_style_at 3 " Receive Data"
[[ $E2E_BG == 46 ]] || e2e_fail "focused Receive Data is not on cyan (bg $E2E_BG)"
e2e_style_at 3 "  Send Data"
[[ $E2E_BG == 47 ]] || e2e_fail "Send Data kept the focus colours (bg $E2E_BG)"
e2e_keys Tab
e2e_wait_at 25 2 "$QUIT_PROMPT"
e2e_keys Tab
e2e_wait_at 25 2 "$SEND_PROMPT"
e2e_keys Tab
e2e_wait_at 25 2 "$RECEIVE_PROMPT"

# F1: the help page; any key brings the main screen back, focus kept.
e2e_keys F1
e2e_wait_at 3 3 "TARVENO converts a comma-delimited ASCII file (the SOURCE file, ex-"
e2e_wait_for "SOURCE file -> NCOA INPUT file -> NCOA -> NCOA OUTPUT file -> FORWARD file"
e2e_wait_at 25 2 "Hit any key"
e2e_keys x
e2e_wait_at 25 2 "$RECEIVE_PROMPT"
e2e_wait_gone "TARVENO converts"
e2e_expect_at 3 25 " Receive Data "
e2e_expect_at 5 2 "$(printf '─%.0s' {1..78})"
e2e_style_at 3 " Receive Data"
[[ $E2E_BG == 46 ]] || e2e_fail "the focus left Receive Data after the help page (bg $E2E_BG)"

# ESC ends the program: its process is gone and the shell's screen is back.
e2e_escape
e2e_wait_exit
e2e_wait_gone "$RECEIVE_PROMPT"
e2e_wait_for 'e2e$'
e2e_expect_shell_usable

e2e_pass
