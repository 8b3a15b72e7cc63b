#!/usr/bin/env bash
# The whole trip without the service, as the README walks it: the sample
# SOURCE file and its field map, Send Data's analysis and a simulated NCOA
# OUTPUT file on drive A over two diskettes, then Receive Data from those two
# diskettes to the FORWARD file and the reading's summary. The simulated
# records and the FORWARD file are compared byte for byte with files worked
# out apart from the program, from the rules of the simulated answers and of
# the FORWARD file.
#
# Drive A is a file system of one page (4096 bytes), so that the ten
# simulated records of 472 bytes need two diskettes; the test moves each
# diskette's file out of the drive and back as the prompts ask. Where no such
# file system can be mounted (not root), the trip runs on one diskette.
. "$(dirname "$0")/lib.sh"

EXPECTED=$(cd "$(dirname "$0")/expected" && pwd)
EXAMPLES=$(cd "$(dirname "$0")/../../examples" && pwd)
LISTS=$TARVENO_DRIVE_C/lists
mkdir -p "$LISTS" "$TARVENO_DRIVE_A" "$E2E_DIR/disk1" "$E2E_DIR/disk2"
cp "$EXAMPLES/sample.txt" "$EXAMPLES/sample.fld" "$LISTS/"

SMALL_DRIVE=0
if mount -t tmpfs -o size=4096 tarveno-e2e "$TARVENO_DRIVE_A" 2>/dev/null; then
    SMALL_DRIVE=1
    trap 'umount "$TARVENO_DRIVE_A" 2>/dev/null; e2e_cleanup' EXIT
else
    echo "note: no small file system for drive A here; the trip goes on one diskette"
fi

expect_same_file() {
    cmp -s "$1" "$2" || e2e_fail "$2 differs from $1: $(cmp "$1" "$2" 2>&1)"
}

# ---------------------------------------------------------------- Send Data

e2e_start 80 25
e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA"
e2e_keys Enter
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_type 'lists\sample.txt'
e2e_keys Enter
# The field map holds the roles a job needs: TAB passes Choose Fields by.
e2e_wait_at 25 2 "ENTER to manually set which fields hold address data"
e2e_keys Tab
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_expect_at 20 11 'a:\sample.fix'
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to exit to DOS to format diskettes | TAB to next choice"
e2e_expect_at 11 44 "# Records:              10"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file on 1 diskettes | TAB to next choice"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to write simulated NCOA OUTPUT file on 1 diskettes | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "Insert next formatted diskette, Hit ENTER | ESC to skip"
e2e_keys Enter
if ((SMALL_DRIVE)); then
    # Eight records fill the first diskette; it comes out, an empty one goes in.
    e2e_wait_at 25 2 "Insert next formatted diskette, Hit ENTER | ESC to skip"
    [[ $(wc -c <"$TARVENO_DRIVE_A/sample.001") == $((8 * 472)) ]] || e2e_fail "diskette 1 does not hold 8 records"
    mv "$TARVENO_DRIVE_A/sample.001" "$E2E_DIR/disk1/"
    e2e_keys Enter
    e2e_wait_at 25 2 "Records written = 10 | Hit any key"
    mv "$TARVENO_DRIVE_A/sample.002" "$E2E_DIR/disk2/"
    cat "$E2E_DIR/disk1/sample.001" "$E2E_DIR/disk2/sample.002" >"$E2E_DIR/simulated"
else
    e2e_wait_at 25 2 "Records written = 10 | Hit any key"
    mv "$TARVENO_DRIVE_A/sample.001" "$E2E_DIR/disk1/"
    cp "$E2E_DIR/disk1/sample.001" "$E2E_DIR/simulated"
fi
expect_same_file "$EXPECTED/trip.ncoa" "$E2E_DIR/simulated"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to fill out NCOA Order Form | TAB to next choice"
e2e_escape
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"

# ------------------------------------------------------------- Receive Data

e2e_keys Enter
e2e_wait_at 7 30 "Read NCOA OUTPUT File"
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_type 'lists\sample.txt'
e2e_keys Enter
e2e_wait_at 11 8 "# Records:                10"
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "Type 8-character filename from NCOA OUTPUT diskette(s) | ENTER to accept"
e2e_type 'sample'
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_expect_at 21 9 'a:\sample.001'
e2e_keys Enter
e2e_wait_at 25 2 "Insert disk 001, hit ENTER"
cp "$E2E_DIR/disk1/sample.001" "$TARVENO_DRIVE_A/"
e2e_keys Enter
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to read NCOA OUTPUT diskette(s) | TAB to next choice"
e2e_keys Enter
if ((SMALL_DRIVE)); then
    e2e_wait_at 25 2 "Insert disk 002, hit ENTER"
    rm "$TARVENO_DRIVE_A/sample.001"
    cp "$E2E_DIR/disk2/sample.002" "$TARVENO_DRIVE_A/"
    e2e_keys Enter
fi
e2e_wait_at 25 2 "Records processed = 10 | Hit any key"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to return to main menu | TAB to next choice"
expect_same_file "$EXPECTED/trip.fwd" "$LISTS/sample.fwd"

# The summary of the reading, beside the SOURCE file.
summary=$LISTS/sample.sum
[[ -f $summary ]] || e2e_fail "no reading summary"
expect_summary_line() {
    grep -qxF -- "$1"$'\r' "$summary" || e2e_fail "the summary lacks \"$1\": $(cat "$summary")"
}
count_line() { printf '  %-40s %10s' "$1" "$2"; }
# A file by its path here, then the DOS path the screens took, the line
# going on in its column where it is long.
expect_summary_file() {  # LABEL PATH DOS
    local named
    named=$(tr -d '\r' <"$summary" | awk -v label="$1" '
        found && /^                    / { printf "%s", substr($0, 21); next }
        found { exit }
        index($0, label) == 1 { found = 1; printf "%s", substr($0, 21) }')
    [[ $named == "$2 ($3)" || $named == "$2($3)" ]] ||
        e2e_fail "the summary names $1 as \"$named\", not $2 ($3): $(cat "$summary")"
}
expect_summary_line "TARVENO 4.03 reading summary"
expect_summary_file 'SOURCE file ' "$LISTS/sample.txt" 'c:\lists\sample.txt'
expect_summary_file 'FORWARD file ' "$LISTS/sample.fwd" 'c:\lists\sample.fwd'
expect_summary_file 'Moves report ' "$LISTS/sample.mov" 'c:\lists\sample.mov'
if ((SMALL_DRIVE)); then
    expect_summary_file 'NCOA OUTPUT files ' "$TARVENO_DRIVE_A/sample.001 to $TARVENO_DRIVE_A/sample.002 (2 files)" \
        'a:\sample.001 to a:\sample.002'
else
    expect_summary_file 'NCOA OUTPUT file ' "$TARVENO_DRIVE_A/sample.001" 'a:\sample.001'
fi
expect_summary_line "  All 10 records of the layout file were handled."
expect_summary_line "$(count_line handled 10)"
expect_summary_line "$(count_line 'written to the FORWARD file' 10)"
expect_summary_line "$(count_line 'not moved, address coded' 4)"
expect_summary_line "$(count_line 'moved, new address given (M)' 4)"
expect_summary_line "$(count_line 'moved, no new address (K)' 2)"
expect_summary_line "$(count_line total 10)"
expect_summary_line "$(count_line 'besides: with Nixie footnotes' 3)"
expect_summary_line "$(count_line 'written to the moves report' 6)"
expect_summary_line "Moves by answer"
expect_summary_line "$(count_line 'moved, new address (M)' 4)"
expect_summary_line "$(count_line 'moved, no forwarding address (K)' 2)"
# The simulated moves were filed in January and February 1991.
expect_summary_line "Moves by month filed, the 48 months to 1991-02"
expect_summary_line "  1991-01          4 $(printf '%050d' 0 | tr 0 '#')"
expect_summary_line "  1991-02          2 $(printf '%025d' 0 | tr 0 '#')"
# The moves report beside it: the six that moved, old address and new.
(( $(wc -l <"$LISTS/sample.mov") == 7 )) || e2e_fail "the moves report: $(cat "$LISTS/sample.mov")"
grep -c ',"moved, new address","M",' "$LISTS/sample.mov" | grep -qx 4 ||
    e2e_fail "the moves report does not hold the four moves with a new address"
awk '{ sub(/\r$/, ""); if (length($0) > 80) exit 1 }' "$summary" || e2e_fail "a summary line is longer than 80"

e2e_escape
e2e_wait_at 25 2 "ENTER to exit program | TAB to next choice"
e2e_escape
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "exit status $E2E_STATUS"
expect_same_file "$EXAMPLES/sample.txt" "$LISTS/sample.txt"
e2e_pass
