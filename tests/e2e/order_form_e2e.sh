#!/usr/bin/env bash
# The NCOA Order Form with the real binary: the sample SOURCE file and its
# field map, an analysis for drive A with 720K diskettes, the form left with
# ESC after its second page, then the NCOA INPUT file written and all five
# pages walked through, back to the Send Data screen each time; the form's
# file beside the SOURCE file holds the five pages as the terminal showed
# them, character for character.
. "$(dirname "$0")/lib.sh"

EXAMPLES=$(cd "$(dirname "$0")/../../examples" && pwd)
mkdir -p "$TARVENO_DRIVE_C/lists"
cp "$EXAMPLES/sample.txt" "$EXAMPLES/sample.fld" "$TARVENO_DRIVE_C/lists/"

ORDER_PROMPT="ENTER to fill out NCOA Order Form | TAB to next choice"
END_PROMPT="ENTER to return to main menu | TAB to next choice"
GROUP_PROMPT="SPACE to change | ENTER to accept"

# The kernel's major and minor number, as the form shows them.
VERSION=$(sed -E 's/^([0-9]+)\.([0-9]+).*/\1.\2/' /proc/sys/kernel/osrelease)
[[ $VERSION =~ ^[0-9]+\.[0-9]+$ ]] || e2e_fail "cannot read the kernel's version"

# A number box as drawn: a blank, the value right-aligned in the width (blanks
# for 0), a blank.
box() {
    if (($1 > 0)); then printf ' %*d ' "$2" "$1"; else printf ' %*s ' "$2" ''; fi
}

# A layout line from column 3: the label, then position and length boxes at
# columns 45 and 62.
layout_line() {
    printf '%-42sPosition: %s  Length: %s' "$1" "$(box "$2" 3)" "$(box "$3" 3)"
}

# The pages as the sample job fills them out (its field map sets no Record
# ID, so the record is 101 characters); the first argument is what
# page 2 shows as the number of input diskettes.
expect_page_1() {
    e2e_wait_at 7 8 "INPUT MEDIA"
    e2e_wait_at 25 2 "Hit any key"
    e2e_expect_at 9 8 "[X] IBM PC/XT/AT/PS2/PS1 & Compatible Diskettes:"
    e2e_expect_at 10 8 "┌$(printf '─%.0s' {1..36})┐"
    e2e_expect_at 11 8 '│ Size: 3 1/2"  [X] 720K  [ ] 1.4MB'
    e2e_expect_at 11 45 "│"
    e2e_expect_at 12 8 '│ Size: 5 1/4"  [ ] 360K  [ ] 1.2MB'
    e2e_expect_at 13 8 "└$(printf '─%.0s' {1..36})┘"
    e2e_expect_at 16 8 "│ Operating System: [X] MS-DOS  [ ] PC-DOS  [ ] Unix  Version: $VERSION "
    e2e_expect_at 16 76 "│"
    e2e_expect_at 17 8 "│$(printf '─%.0s' {1..67})│"
    e2e_expect_at 18 8 "│ Mode: [X] Copy  [ ] Backup  [ ] TAR      Code Structure [X] ASCII"
    e2e_expect_at 19 8 "└$(printf '─%.0s' {1..67})┘"
}

expect_page_2() {
    e2e_wait_at 7 8 "INPUT FILE INFORMATION"
    e2e_wait_at 25 2 "Hit any key"
    e2e_expect_at 9 8 "1. Number of Input Diskettes: $(box "$1" 3)"
    e2e_expect_at 11 8 "2. Input File Name:   sample.fix   "
    e2e_expect_at 13 8 "3. File Type: [X] Text (ASCII or EBCDIC)  [ ] dBase III"
    e2e_expect_at 15 8 "4. Record Length:            $(box 101 4)"
    e2e_expect_at 17 8 "5. Number of Records:     $(box 10 7)"
    # Nothing of page 1 is left.
    e2e_expect_at 18 8 "$(printf '%70s' '')"
}

expect_page_3() {
    e2e_wait_at 7 3 "OUTPUT OPTIONS"
    e2e_wait_at 25 2 "Hit any key"
    e2e_expect_at 9 3 "1. NCOA Processing w/ZIP+4 (includes CASS form 3553)       [X] Yes [ ] No"
    e2e_expect_at 11 3 "2. Optional Carrier Route Codes for Standardized Records   [ ] Yes [X] No"
    e2e_expect_at 13 3 "3. Optional Nixie Elimination Footnotes                    [ ] Yes [X] No"
    # 10 records of 470 characters fill a part of one 720K diskette.
    e2e_expect_at 15 3 "4. Output diskettes provided by you?           [?] Yes [?] No  Qty: $(box 1 3)"
    e2e_expect_at 17 3 "5. Optional additional reports:"
    e2e_expect_at 18 3 "     List of NCOA Address Changes                          [?] Yes [?] No"
    e2e_expect_at 19 3 "     List of ZIP+4 non matches                             [?] Yes [?] No"
    e2e_expect_at 20 3 "     List of NCOA Address Changes and ZIP+4 non matches    [?] Yes [?] No"
}

expect_page_4() {
    e2e_wait_at 7 3 "INPUT LAYOUT "
    e2e_wait_at 25 2 "Hit any key"
    e2e_expect_at 9 3 "$(layout_line "1a. Location of PERSONAL NAME Field:" 0 0)"
    e2e_expect_at 10 3 "    If all in one, is [ ] first name first, or  [ ] last name first"
    e2e_expect_at 11 3 "    If delimited, what is the delimiter? [ ] Semicolon [ ] Comma [ ] Other__"
    e2e_expect_at 13 3 "$(layout_line "1b. Location of PREFIX Field:" 1 3)"
    e2e_expect_at 14 3 "$(layout_line "    Location of FIRST NAME Field:" 4 11)"
    e2e_expect_at 15 3 "$(layout_line "    Location of MIDDLE NAME Field:" 0 0)"
    e2e_expect_at 16 3 "$(layout_line "    Location of LAST NAME Field:" 15 13)"
    e2e_expect_at 17 3 "$(layout_line "    Location of SUFFIX Field:" 0 0)"
    e2e_expect_at 19 3 "$(layout_line "1c. Location of COMPANY NAME Field:" 28 24)"
}

expect_page_5() {
    e2e_wait_at 7 3 "INPUT LAYOUT (Continued)"
    e2e_wait_at 25 2 "Hit any key"
    e2e_expect_at 9 3 "$(layout_line "2. Location of DELIVERY ADDRESS Field:" 52 19)"
    e2e_expect_at 11 3 "3. Does file contain SECONDARY ADDRESS Field?   [X] Yes  [ ] No "
    e2e_expect_at 12 3 "$(layout_line "   Location of SECONDARY ADDRESS Field:" 71 9)"
    e2e_expect_at 14 3 "$(layout_line "4. Location of CITY Field:" 80 10)"
    e2e_expect_at 16 3 "$(layout_line "5. Location of STATE Field:" 90 2)"
    e2e_expect_at 18 3 "$(layout_line "6. Location of ZIP CODE/ZIP+4 CODE Field:" 92 10)"
    e2e_expect_at 20 3 "$(layout_line "7. Location of RECORD ID:" 0 0)"
    e2e_expect_at 22 3 "8. Record delimiter: [X] Carriage Return & Line Feed..."
}

# The work area of the page on the terminal (rows 6 to 23, columns 2 to 79)
# as the form's file holds it: a blank for column 1, no blanks at the end.
capture_page() {
    local row=0 line work
    while IFS= read -r line; do
        ((++row >= 6 && row <= 23)) || continue
        work=" ${line:1:78}"
        printf '%s\n' "${work%"${work##*[! ]}"}"
    done < <(e2e_screen) >"$E2E_DIR/page.$1"
}

# The Send Data screen drawn again, the focus on End Send.
expect_send_screen() {
    e2e_wait_at 25 2 "$END_PROMPT"
    e2e_expect_at 7 29 "Create NCOA INPUT File"
    e2e_expect_at 11 44 "# Records:              10"
    e2e_expect_at 20 44 "  Display Filled Out Form  "
    e2e_expect_at 17 10 " ( ) Other   "
    e2e_expect_at 17 27 " (X) 720K "
}

e2e_start 80 25
e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA"
e2e_keys Enter
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_type 'lists\sample.txt'
e2e_keys Enter
# The field map beside the SOURCE file sets the roles: Choose Fields is passed by.
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Tab
e2e_wait_at 25 2 "$GROUP_PROMPT"
e2e_keys Enter
e2e_wait_at 25 2 "$GROUP_PROMPT"
e2e_keys Space Space Space
e2e_wait_at 17 27 " (X) 720K "
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to exit to DOS to format diskettes | TAB to next choice"
e2e_expect_at 11 44 "# Records:              10"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file on 1 diskettes | TAB to next choice"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to write simulated NCOA OUTPUT file on 1 diskettes | TAB to next choice"
e2e_keys Tab
e2e_wait_at 25 2 "$ORDER_PROMPT"

# Before anything is written the form has no input diskettes; ESC after
# page 2 ends it there.
e2e_keys Enter
expect_page_1
e2e_keys Enter
expect_page_2 0
e2e_escape
expect_send_screen
e2e_expect_at 7 3 "      "

# Round again to write the NCOA INPUT file on drive A; the pass ends on the
# form's button.
e2e_keys Tab
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Tab
e2e_wait_at 25 2 "$GROUP_PROMPT"
e2e_keys Enter
e2e_wait_at 25 2 "$GROUP_PROMPT"
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to exit to DOS to format diskettes | TAB to next choice"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file on 1 diskettes | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "Insert next formatted diskette, Hit ENTER | ESC to skip"
e2e_keys Enter
e2e_wait_at 25 2 "Records written = 10 | Hit any key"
e2e_keys Enter
e2e_wait_at 25 2 "$ORDER_PROMPT"
[[ -s $TARVENO_DRIVE_A/sample.fix ]] || e2e_fail "no NCOA INPUT file on drive A"

# All five pages, any key after each.
e2e_keys Enter
expect_page_1
capture_page 1
e2e_keys Space
expect_page_2 1
capture_page 2
e2e_keys x
expect_page_3
capture_page 3
e2e_keys Enter
expect_page_4
capture_page 4
e2e_keys Tab
expect_page_5
capture_page 5
e2e_keys Enter
expect_send_screen
# The form's file: the pages as shown, CR LF, a form feed between pages.
for page in 1 2 3 4 5; do
    ((page > 1)) && printf '\f'
    sed 's/$/\r/' "$E2E_DIR/page.$page"
done >"$E2E_DIR/expected.ord"
cmp -s "$E2E_DIR/expected.ord" "$TARVENO_DRIVE_C/lists/sample.ord" ||
    e2e_fail "sample.ord is not the pages as shown: $(diff "$E2E_DIR/expected.ord" "$TARVENO_DRIVE_C/lists/sample.ord" | head -n 20)"

# ESC leaves the screen, and ESC at the menu the program.
e2e_escape
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"
e2e_escape
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "exit status $E2E_STATUS"
cmp -s "$EXAMPLES/sample.txt" "$TARVENO_DRIVE_C/lists/sample.txt" || e2e_fail "the SOURCE file changed"
e2e_pass
