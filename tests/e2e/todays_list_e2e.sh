#!/usr/bin/env bash
# A list as it is exported today, the whole way through the screens: UTF-8
# with its byte-order mark, a first line of field names, letters above ASCII
# and doubled quotes, one line in Windows-1252. Send Data takes line 1 for
# names and says so, Choose Fields shows the names and the letters, the NCOA
# INPUT file holds their ASCII forms; the service's answer (the records
# echoed, no address coded) comes back as a FORWARD file that starts with the
# line of names and keeps the list's letters, in upper and lower case and
# then all in capitals. Every file is compared with bytes worked out by hand.
. "$(dirname "$0")/lib.sh"

LISTS=$TARVENO_DRIVE_C/lists
mkdir -p "$LISTS"
printf '\xef\xbb\xbfFirst,Last,Street,City,ST,ZIP\r\n' >"$LISTS/list.txt"
printf 'Jos\xc3\xa9,Pe\xc3\xb1a,12 Oak St,Dover,NH,03820\r\n' >>"$LISTS/list.txt"
printf '\xc3\x89mile,"O""Rourke","4 ""B"" St",keene,NH,03431\r\n' >>"$LISTS/list.txt"
printf 'Zo\xeb,M\xfcller,Stra\xdfe 5,M\xdcNCHEN,NH,03301\r\n' >>"$LISTS/list.txt"
printf '"FIRST","LAST","DELIVERY","CITY","ST","99999-4444",' >"$LISTS/list.fld"

expect_file() {  # expected bytes (printf format), file
    printf "$1" >"$E2E_DIR/expected"
    cmp -s "$E2E_DIR/expected" "$2" || e2e_fail "$2 is not as expected: $(od -c "$2" | head -20)"
}

# ---------------------------------------------------------------- Send Data

e2e_start 80 25
e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA"
e2e_keys Enter
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_type 'lists\list.txt'
e2e_keys Enter
e2e_wait_at 25 2 "SOURCE line 1 holds field names, not a record | Hit any key"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Enter
# The first role's field: its name from line 1, the first record's letters.
e2e_wait_at 25 2 "SPACE, UP or DOWN arrow to choose field | ENTER to accept"
e2e_expect_at 9 29 "      "
e2e_keys Enter
e2e_wait_at 21 4 "Field 1 in line 1: First"
e2e_expect_at 10 29 "José"
e2e_keys Enter
e2e_wait_at 21 4 "Line 1 of the SOURCE file holds field names"
e2e_keys Enter
e2e_wait_at 21 4 "Field 2 in line 1: Last"
e2e_expect_at 12 29 "Peña"
e2e_keys Escape
sleep "$E2E_ESC_SETTLE"
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Tab
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Space Space Enter
e2e_wait_at 25 2 "Type drive letter"
e2e_keys c
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_expect_at 20 11 'c:\list.fix'
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file | TAB to next choice"
e2e_expect_at 11 44 "# Records:               3"
e2e_keys Enter
e2e_wait_at 25 2 "Records written = 3 | Hit any key"
e2e_keys Enter
# First 5, Last 8, Street 9, City 7, State 2, ZIP 5: their ASCII forms.
expect_file 'Jose Pena    12 Oak StDover  NH03820\r\nEmileO"Rourke4 "B" St keene  NH03431\r\nZoe  Muller  Strasse 5MUNCHENNH03301\r\n' "$TARVENO_DRIVE_C/list.fix"
e2e_escape
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"

# ------------------------------------------------------------- Receive Data

# The service's answer: each record echoed, no address coded.
awk '{ sub(/\r$/, ""); printf "%-470s\r\n", $0 }' "$TARVENO_DRIVE_C/list.fix" >"$TARVENO_DRIVE_C/acme.001"

receive() {  # extra keys for the letter case group
    e2e_keys Enter
    e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
    e2e_type 'lists\list.txt'
    e2e_keys Enter
    e2e_wait_at 25 2 "SOURCE line 1 holds field names, not a record | Hit any key"
    e2e_keys Enter
    e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
    e2e_keys Space Space Enter
    e2e_wait_at 25 2 "Type drive letter"
    e2e_keys c
    e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
    e2e_keys Enter
    e2e_wait_at 25 2 "Type 8-character filename from NCOA OUTPUT diskette(s) | ENTER to accept"
    e2e_type 'acme'
    e2e_keys Enter
    e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
    e2e_keys Enter
    e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
    e2e_keys Enter
    e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
    e2e_keys "$@" Enter
    e2e_wait_at 25 2 "ENTER to read NCOA OUTPUT diskette(s) | TAB to next choice"
    e2e_keys Enter
    e2e_wait_at 25 2 "Records processed = 3 | Hit any key"
    e2e_keys Enter
    e2e_wait_at 25 2 "ENTER to return to main menu | TAB to next choice"
    e2e_keys Enter
    e2e_wait_at 25 2 "ENTER to exit program | TAB to next choice"
}

receive
expect_file '\xef\xbb\xbfFirst,Last,Street,City,ST,ZIP\r\n"Jos\xc3\xa9","Pe\xc3\xb1a","12 Oak St","Dover","NH",""\r\n"\xc3\x89mile","O""Rourke","4 ""b"" St","Keene","NH",""\r\n"Zo\xeb","M\xfcller","Stra\xdfe 5","M\xfcnchen","NH",""\r\n' "$LISTS/list.fwd"
# Once more, all in capitals: the letters above ASCII too, in their own bytes.
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA"
receive Space
expect_file '\xef\xbb\xbfFirst,Last,Street,City,ST,ZIP\r\n"JOS\xc3\x89","PE\xc3\x91A","12 OAK ST","DOVER","NH",""\r\n"\xc3\x89MILE","O""ROURKE","4 ""B"" ST","KEENE","NH",""\r\n"ZO\xcb","M\xdcLLER","STRA\xdfE 5","M\xdcNCHEN","NH",""\r\n' "$LISTS/list.fwd"
e2e_escape
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "exit status $E2E_STATUS"
e2e_pass
