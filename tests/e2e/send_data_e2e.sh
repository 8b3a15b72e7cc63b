#!/usr/bin/env bash
# A whole Send trip with the real binary: the sample SOURCE file, the
# fields chosen by keys on both Choose Fields screens, the analysis and its
# counts, then the NCOA INPUT file written to drive A and to an other drive,
# every file the trip writes checked byte for byte.
. "$(dirname "$0")/lib.sh"

EXPECTED=$(cd "$(dirname "$0")/expected" && pwd)
EXAMPLES=$(cd "$(dirname "$0")/../../examples" && pwd)
mkdir -p "$TARVENO_DRIVE_C/lists"
cp "$EXAMPLES/sample.txt" "$TARVENO_DRIVE_C/lists/"

expect_same_file() {
    cmp -s "$1" "$2" || e2e_fail "$2 differs from $1: $(cmp "$1" "$2" 2>&1)"
}

# Presses UP n times on a role's field number, then ENTER.
choose() {
    local i
    for ((i = 0; i < $1; i++)); do e2e_keys Up; done
    e2e_keys Enter
}

e2e_start 80 25
e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA"
e2e_keys Enter
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_expect_at 9 24 'c:\ '
e2e_type 'lists\sample.txt'
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_expect_at 9 24 'c:\lists\sample.txt'

# Choose Fields, screen 1: the roles by keys, the values of record 1 beside them.
e2e_keys Enter
e2e_wait_at 6 4 "INPUT FIELDS"
e2e_wait_at 25 2 "SPACE, UP or DOWN arrow to choose field | ENTER to accept"
choose 1   # Prefix
choose 2   # First
choose 0   # Middle
choose 3   # Last or Both
choose 0   # Suffix
choose 4   # Company
choose 5   # Delivery Addr
choose 6   # Secondary Addr
choose 7   # City
choose 8   # State
choose 9   # ZIP
choose 10  # Record ID
e2e_wait_at 25 2 "Return only 5 digit ZIP, ignore ZIP+4? | SPACE to change | ENTER to accept"
e2e_expect_at 10 5 " 2"
e2e_expect_at 10 29 "Harriet"
e2e_expect_at 15 29 "14 Larkspur Lane"
e2e_expect_at 19 29 "03820-4411"
e2e_keys Enter
e2e_wait_at 25 2 "SPACE to see next record in file | TAB or ENTER to next choice"
e2e_keys Space
e2e_wait_at 10 29 "Bartholomew"
e2e_expect_at 16 29 "Apt 3B"
e2e_expect_at 22 7 "Record #:        2"
e2e_keys Tab
e2e_wait_at 25 2 "Accept fields specified above | TAB to next choice"
e2e_keys Enter

# Screen 2: no return codes for this job.
e2e_wait_at 7 4 "ZIP & CARRIER ROUTE"
e2e_expect_at 22 7 "Record #:        1"
for i in $(seq 13); do e2e_keys Enter; done
e2e_wait_at 25 2 "SPACE to see next record in file | TAB or ENTER to next choice"
e2e_keys Tab
e2e_wait_at 25 2 "Accept fields as specified above | TAB to next choice"
e2e_keys Enter

# Back on Send Data: the field map is saved; drive A, 1.2M, the proposed path.
e2e_wait_at 7 29 "Create NCOA INPUT File"
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
expect_same_file "$EXPECTED/sample.fld" "$TARVENO_DRIVE_C/lists/sample.fld"
e2e_keys Enter
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_expect_at 20 11 'a:\sample.fix'
e2e_keys Enter

# Analyze SOURCE: the counts on screen.
e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to exit to DOS to format diskettes | TAB to next choice"
e2e_expect_at 11 44 "# Records:              10"
e2e_expect_at 12 44 "# Diskettes Needed:      1"

# Write NCOA INPUT File on drive A.
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file on 1 diskettes | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "Insert next formatted diskette, Hit ENTER | ESC to skip"
e2e_keys Enter
e2e_wait_at 25 2 "Records written = 10 | Hit any key"
expect_same_file "$EXPECTED/sample.fix" "$TARVENO_DRIVE_A/sample.fix"
expect_same_file "$EXPECTED/sample.prt" "$TARVENO_DRIVE_C/lists/sample.prt"
expect_same_file "$EXPECTED/sample.jlt" "$TARVENO_DRIVE_C/lists/sample.jlt"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to fill out NCOA Order Form | TAB to next choice"

# Round again to Write To, and an other drive by its letter: H, the home folder.
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to return to main menu | TAB to next choice"
e2e_keys Tab
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Tab
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Up Enter
e2e_wait_at 25 2 "Type drive letter"
e2e_keys h
e2e_wait_at 15 10 " (X) Drive H "
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_expect_at 20 11 'h:\sample.fix'
e2e_expect_at 14 27 "          "
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file | TAB to next choice"
rm "$TARVENO_DRIVE_C/lists/sample.prt" "$TARVENO_DRIVE_C/lists/sample.jlt"
e2e_keys Enter
e2e_wait_at 25 2 "Records written = 10 | Hit any key"
expect_same_file "$EXPECTED/sample.fix" "$HOME/sample.fix"
expect_same_file "$EXPECTED/sample.prt" "$TARVENO_DRIVE_C/lists/sample.prt"
expect_same_file "$EXPECTED/sample.jlt" "$TARVENO_DRIVE_C/lists/sample.jlt"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to fill out NCOA Order Form | TAB to next choice"

# ESC leaves the screen, and ESC at the menu the program.
e2e_escape
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"
e2e_wait_gone "Create NCOA INPUT File"
e2e_escape
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "exit status $E2E_STATUS"
expect_same_file "$EXAMPLES/sample.txt" "$TARVENO_DRIVE_C/lists/sample.txt"
e2e_pass
