#!/usr/bin/env bash
# A contacts export whose quoted streets hold line breaks (LF in one, CR LF
# in another), through Send Data as a user walks it: Choose Fields shows each
# record whole, its street's break as a blank, and stops after the third;
# the analysis counts three records and the NCOA INPUT file holds one line
# each. A list whose quote never closes is refused at the line it opens on.
. "$(dirname "$0")/lib.sh"

LISTS=$TARVENO_DRIVE_C/lists
mkdir -p "$LISTS"
{
    printf '"First Name","Last Name","Mailing Street","Mailing City","Mailing State/Province","Mailing Zip/Postal Code"\r\n'
    printf '"Ann","Lee","12 Oak St","Boston","MA","02134"\r\n'
    printf '"Bo","Kim","9 Elm St\nApt 4","Salem","MA","01970"\r\n'
    printf '"Cy","Ng","7 Pine Rd\r\nUnit 2","Lynn","MA","01901"\r\n'
} >"$LISTS/ml.csv"
{
    printf 'First,Last,Street,City,ST,ZIP\r\n'
    printf 'Ann,Lee,12 Oak St,Boston,MA,02134\r\n'
    printf 'Bo,Kim,"9 Elm St,Salem,MA,01970\r\n'
    printf 'Cy,Ng,7 Pine Rd,Lynn,MA,01901\r\n'
} >"$LISTS/open.csv"

e2e_start 80 25
e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA"
e2e_keys Enter
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_type 'lists\ml.csv'
e2e_keys Enter
e2e_wait_at 25 2 "SOURCE line 1 holds field names, not a record | Hit any key"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Enter
e2e_wait_at 25 2 "SPACE, UP or DOWN arrow to choose field | ENTER to accept"
# To See Next Record, past the twelve roles and the ZIP box.
for _ in $(seq 13); do e2e_keys Tab; done
e2e_wait_at 25 2 "SPACE to see next record in file | TAB or ENTER to next choice"
e2e_keys Space
e2e_wait_at 22 7 "Record #:        2"
e2e_expect_at 15 29 "9 Elm St Apt 4 "
e2e_keys Space
e2e_wait_at 22 7 "Record #:        3"
e2e_expect_at 15 29 "7 Pine Rd Unit 2 "
e2e_expect_at 17 29 "Lynn "
e2e_keys Space
e2e_wait_at 25 2 "No more records | Hit any key"
e2e_keys Enter
e2e_escape
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Tab
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Space Space Enter
e2e_wait_at 25 2 "Type drive letter"
e2e_keys c
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_expect_at 20 11 'c:\ml.fix'
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file | TAB to next choice"
e2e_expect_at 11 44 "# Records:               3"
e2e_keys Enter
e2e_wait_at 25 2 "Records written = 3 | Hit any key"
e2e_keys Enter
printf 'AnnLee12 Oak St       BostonMA02134\r\nBo Kim9 Elm St Apt 4  Salem MA01970\r\nCy Ng 7 Pine Rd Unit 2Lynn  MA01901\r\n' >"$E2E_DIR/expected"
cmp -s "$E2E_DIR/expected" "$TARVENO_DRIVE_C/ml.fix" || e2e_fail "ml.fix is not as expected: $(od -c "$TARVENO_DRIVE_C/ml.fix" | head -20)"

# A quote that no later line closes: refused where it opens, nothing sent.
e2e_escape
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"
e2e_keys Left
e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA"
e2e_keys Enter
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_keys Home
for _ in $(seq 20); do e2e_keys Delete; done
e2e_type 'lists\open.csv'
e2e_keys Enter
e2e_wait_at 25 2 "SOURCE line 1 holds field names, not a record | Hit any key"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Tab
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "SOURCE line 3 opens a quote that no later line closes | Hit any key"
e2e_keys Enter
[[ ! -e $TARVENO_DRIVE_C/open.fix ]] || e2e_fail "open.fix was written"
e2e_escape
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"
e2e_escape
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "exit status $E2E_STATUS"
e2e_pass
