#!/usr/bin/env bash
# A spreadsheet's save of a list, as a user walks it through Send Data: the
# names line is found by its names, TAB takes the roles they give, the
# analysis says what the service cannot use ("Check: ..."), and the NCOA
# INPUT file holds the state in words as its code and the ZIPs with their
# lost zeros.
. "$(dirname "$0")/lib.sh"

LISTS=$TARVENO_DRIVE_C/lists
mkdir -p "$LISTS"
{
    printf 'Name,Address,City,State,Zip,\r\n'
    printf 'Ann Lee,12 Oak St,Boston,MA,2134,\r\n'
    printf 'Bo Kim,9 Elm St,Salem,Massachusetts,19701234,\r\n'
    printf 'Di Fox,,Keene,NH,TBD,\r\n'
} >"$LISTS/sheet.csv"

e2e_start 80 25
e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA"
e2e_keys Enter
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_type 'lists\sheet.csv'
e2e_keys Enter
e2e_wait_at 25 2 "SOURCE line 1 holds field names, not a record | Hit any key"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Tab
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Space Space Enter
e2e_wait_at 25 2 "Type drive letter"
e2e_keys c
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_expect_at 20 11 'c:\sheet.fix'
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "Check: 1 record has no delivery address, first on line 4 | Hit any key"
e2e_keys Enter
e2e_wait_at 25 2 "Check: 1 record has a ZIP that is no ZIP, first on line 4 | Hit any key"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file | TAB to next choice"
e2e_expect_at 11 44 "# Records:               3"
e2e_keys Enter
e2e_wait_at 25 2 "Records written = 3 | Hit any key"
e2e_keys Enter
# Last 7, Delivery 9, City 6, State 2, ZIP 10.
printf 'Ann Lee12 Oak StBostonMA02134     \r\nBo Kim 9 Elm St Salem MA01970-1234\r\nDi Fox          Keene NHTBD       \r\n' >"$E2E_DIR/expected"
cmp -s "$E2E_DIR/expected" "$TARVENO_DRIVE_C/sheet.fix" ||
    e2e_fail "sheet.fix is not as expected: $(od -c "$TARVENO_DRIVE_C/sheet.fix" | head -20)"
e2e_escape
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"
e2e_escape
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "exit status $E2E_STATUS"
e2e_pass
