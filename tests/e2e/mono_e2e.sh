#!/usr/bin/env bash
# The monochrome scheme: with NO_COLOR set, and on a terminal without
# colours, the main screen is drawn without any colour, the bars in reverse
# video and the focus in bright normal video; without NO_COLOR the same
# terminal shows colours.
. "$(dirname "$0")/lib.sh"

SEND_PROMPT="ENTER to create diskettes to send to NCOA | TAB to next choice"

expect_monochrome() {
    local what=$1
    e2e_wait_at 25 2 "$SEND_PROMPT"
    e2e_wait_at 3 25 " Receive Data "
    local codes
    codes=$(e2e_colour_codes | sort -u | tr '\n' ' ')
    [[ -z $codes ]] || e2e_fail "$what: colour codes on the screen: $codes"
    # The focused button stands out: bright normal video among buttons in
    # reverse video.
    e2e_style_at 3 "  Send Data"
    ((E2E_REVERSE == 0 && E2E_BOLD == 1)) || e2e_fail "$what: the focused button is not bright normal video"
    e2e_style_at 3 " Receive Data"
    ((E2E_REVERSE == 1)) || e2e_fail "$what: a button is not in reverse video"
    e2e_style_at 1 " TARVENO 4.03"
    ((E2E_REVERSE == 1)) || e2e_fail "$what: the title bar is not in reverse video"
    # Frame light grey on black, the message line a light bar.
    e2e_style_at 2 "│"
    ((E2E_REVERSE == 0)) || e2e_fail "$what: the frame is in reverse video"
    e2e_style_at 25 "ENTER"
    ((E2E_REVERSE == 1)) || e2e_fail "$what: the message line is not in reverse video"
}

# NO_COLOR on a colour terminal.
e2e_start 80 25 NO_COLOR=1
expect_monochrome "NO_COLOR=1"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"
[[ -z $(e2e_colour_codes) ]] || e2e_fail "NO_COLOR=1: colours after TAB"
e2e_style_at 3 " Receive Data"
((E2E_REVERSE == 0)) || e2e_fail "NO_COLOR=1: the focus did not move to Receive Data"
e2e_style_at 3 "  Send Data"
((E2E_REVERSE == 1)) || e2e_fail "NO_COLOR=1: Send Data kept the look of the focus"
e2e_escape
e2e_wait_exit

# An empty NO_COLOR does not count: colours as usual.
e2e_run_in_shell NO_COLOR=
e2e_wait_at 25 2 "$SEND_PROMPT"
e2e_wait_at 3 25 " Receive Data "
e2e_style_at 3 "  Send Data"
[[ $E2E_BG == 46 ]] || e2e_fail "NO_COLOR empty: the focused button is not on cyan (bg $E2E_BG)"
e2e_escape
e2e_wait_exit

# A terminal type without colours.
e2e_run_in_shell TERM=vt100
expect_monochrome "TERM=vt100"
e2e_escape
e2e_wait_exit
e2e_expect_shell_usable

e2e_pass
