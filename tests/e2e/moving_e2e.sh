#!/usr/bin/env bash
# Moving around as terminal users expect: the arrows and Shift-TAB on the
# main menu, Shift-TAB back along the Send Data steps, digits typed into a
# field number on Choose Fields, and F1's page on Receive Data, after which
# the screen is as it was.
. "$(dirname "$0")/lib.sh"

SEND_PROMPT="ENTER to create diskettes to send to NCOA | TAB to next choice"
RECEIVE_PROMPT="ENTER to read diskettes from NCOA | TAB to next choice"
QUIT_PROMPT="ENTER to exit program | TAB to next choice"
PATH_PROMPT="Type SOURCE path | ENTER to accept"
CHOOSE_PROMPT="ENTER to manually set which fields hold address data | TAB to next choice"
GROUP_PROMPT="SPACE to change | ENTER to accept"
FIELD_PROMPT="SPACE, UP or DOWN arrow to choose field | ENTER to accept"

# A list of 40 fields a record: field n of record 1 holds "v<n>".
mkdir -p "$TARVENO_DRIVE_C/lists"
line=v1
for ((n = 2; n <= 40; n++)); do line+=",v$n"; done
printf '%s\r\n%s\r\n' "$line" "$line" >"$TARVENO_DRIVE_C/lists/wide.txt"

e2e_start 80 25
e2e_wait_at 25 2 "$SEND_PROMPT"
e2e_keys Right
e2e_wait_at 25 2 "$RECEIVE_PROMPT"
e2e_keys Left
e2e_wait_at 25 2 "$SEND_PROMPT"
e2e_keys BTab
e2e_wait_at 25 2 "$QUIT_PROMPT"
e2e_keys Right
e2e_wait_at 25 2 "$SEND_PROMPT"

# Send Data: forward two steps, then back to the path.
e2e_keys Enter
e2e_wait_at 25 2 "$PATH_PROMPT"
e2e_type 'lists\wide.txt'
e2e_keys Enter
e2e_wait_at 25 2 "$CHOOSE_PROMPT"
e2e_keys Tab
e2e_wait_at 25 2 "Fields missing: Last or Company, Delivery Addr, City, State, ZIP | Hit any key"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to return to main menu | TAB to next choice"
e2e_keys BTab
e2e_wait_at 25 2 "$CHOOSE_PROMPT"
e2e_keys BTab
e2e_wait_at 25 2 "$PATH_PROMPT"
e2e_expect_at 9 24 'c:\lists\wide.txt'
e2e_keys BTab
sleep 0.3
e2e_expect_at 25 2 "$PATH_PROMPT"

# Choose Fields: 3 then 7 within a second is field 37.
e2e_keys Enter
e2e_wait_at 25 2 "$CHOOSE_PROMPT"
e2e_keys Enter
e2e_wait_at 25 2 "$FIELD_PROMPT"
e2e_keys 3 7
e2e_wait_at 9 5 "37"
e2e_expect_at 9 29 "v37 "
# Above the record's 40 fields: not taken.
e2e_keys 9 9
sleep 0.3
e2e_expect_at 9 5 " 9"
e2e_expect_at 9 29 "v9 "
# To the next role and back with Shift-TAB: the number stays.
e2e_keys Tab
e2e_wait_at 25 2 "$FIELD_PROMPT"
e2e_keys BTab
e2e_keys 1 2
e2e_wait_at 9 5 "12"
e2e_escape
e2e_wait_at 25 2 "$CHOOSE_PROMPT"
e2e_escape
e2e_wait_at 25 2 "$RECEIVE_PROMPT"

# Receive Data: F1 shows its page over the screen; a key gives it back.
e2e_keys Enter
e2e_wait_at 25 2 "$PATH_PROMPT"
before=$(e2e_screen_styled)
e2e_keys F1
e2e_wait_at 25 2 "Hit any key"
e2e_expect_at 3 3 "Receive Data reads the NCOA OUTPUT file"
e2e_keys x
e2e_wait_at 25 2 "$PATH_PROMPT"
after=$(e2e_screen_styled)
[[ $before == "$after" ]] || e2e_fail "the screen after the help page is not the screen before it"
e2e_escape
e2e_wait_at 25 2 "$QUIT_PROMPT"
e2e_escape
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "the program ended with status $E2E_STATUS"
e2e_pass
