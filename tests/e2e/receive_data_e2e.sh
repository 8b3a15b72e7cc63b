#!/usr/bin/env bash
# A whole Receive trip with the real binary: the sample SOURCE file with the
# layout file of its Send trip, and an NCOA OUTPUT file of two diskettes in
# drive A (a folder whose contents are swapped at the prompt for disk 002),
# to the FORWARD file, checked byte for byte.
. "$(dirname "$0")/lib.sh"

EXPECTED=$(cd "$(dirname "$0")/expected" && pwd)
EXAMPLES=$(cd "$(dirname "$0")/../../examples" && pwd)
mkdir -p "$TARVENO_DRIVE_C/lists"
cp "$EXAMPLES/sample.txt" "$TARVENO_DRIVE_C/lists/"
cp "$EXPECTED/sample.jlt" "$TARVENO_DRIVE_C/lists/"

expect_same_file() {
    cmp -s "$1" "$2" || e2e_fail "$2 differs from $1: $(cmp "$1" "$2" 2>&1)"
}

# One NCOA OUTPUT record of 470 columns: the NCOA INPUT record Send Data
# wrote for SOURCE record n (sample.fix, line n), then the service's answer.
#   ncoa_record n code zip_flag apt rrhc std_zip std_zip4 std_state std_city std_delivery
#               new_delivery new_city new_state new_zip new_zip4
ncoa_record() {
    local echo
    echo=$(sed -n "${1}p" "$EXPECTED/sample.fix" | tr -d '\r')
    # echo(200) std_zip(5) zip4(4) dp(2) cd(1) state(2) city(28) city13(13) delivery(48) secondary(30)
    # carrier(4) zcf apt rrhc unread(10) move_type code date(4) new_delivery(48) new_city(13)
    # new_state(2) new_zip(5) new_zip4(4) ndp(2) ncd(1) ncr(4) unread(8) nixie(24) unread(3)
    printf '%-200s%-5s%-4s%-2s%-1s%-2s%-28s%-13s%-48s%-30s%-4s%-1s%-1s%-1s%-10s%-1s%-1s%-4s%-48s%-13s%-2s%-5s%-4s%-2s%-1s%-4s%-8s%-24s%-3s\r\n' \
        "$echo" "$6" "$7" "" "" "$8" "$9" "" "${10}" "" "" "$3" "$4" "$5" "" "" "$2" "" \
        "${11:-}" "${12:-}" "${13:-}" "${14:-}" "${15:-}" "" "" "" "" "" ""
}

# Disk 001: records 1 to 6; disk 002: records 7 to 10.
disk_001() {
    ncoa_record 1 ' ' A ' ' ' ' 03820 4411 NH DOVER '14 LARKSPUR LN'
    ncoa_record 2 M ' ' ' ' ' ' '' '' '' '' '' '88 NEW BRIDGE RD' PORTLAND ME 04101 5555
    ncoa_record 3 ' ' A ' ' ' ' 03301 2208 NH CONCORD '9 PICKEREL POND WAY'
    ncoa_record 4 ' ' ' ' ' ' ' ' 03060 '' NH NASHUA '1 MILL YARD PLZ'
    ncoa_record 5 K A ' ' ' ' 03801 '' NH PORTSMOUTH '88 ELM ST'
    ncoa_record 6 ' ' A ' ' 1 03608 '' NH WALPOLE 'RR 2 BOX 17'
}
disk_002() {
    ncoa_record 7 M A ' ' ' ' '' '' '' '' '' '12 MCDONALD RD' MANCHESTER NH 03104 ''
    ncoa_record 8 ' ' A ' ' ' ' 03870 1234 NH RYE '55 HARBOR VIEW DR'
    ncoa_record 9 ' ' A ' ' ' ' 03755 1120 NH HANOVER 'PO BOX 1120'
    ncoa_record 10 M ' ' ' ' ' ' '' '' '' '' '' '100 21ST ST NW' WASHINGTON DC 20001 0001
}
disk_001 >"$TARVENO_DRIVE_A/acme.001"
[[ $(wc -c <"$TARVENO_DRIVE_A/acme.001") == $((6 * 472)) ]] || e2e_fail "disk 001 is not six records of 470"

e2e_start 80 25
e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA"
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"
e2e_keys Enter
e2e_wait_at 7 30 "Read NCOA OUTPUT File"
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_expect_at 9 22 'c:\ '
e2e_type 'lists\sample.txt'
e2e_keys Enter

# The layout file read; the FORWARD file is made only when the reading starts.
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_expect_at 9 22 'c:\lists\sample.txt'
e2e_expect_at 11 8 "# Records:                10"
[[ ! -e $TARVENO_DRIVE_C/lists/sample.fwd ]] || e2e_fail "the FORWARD file was made on accepting the SOURCE"
e2e_expect_at 14 24 " (X) Drive A "
e2e_keys Enter

e2e_wait_at 25 2 "Type 8-character filename from NCOA OUTPUT diskette(s) | ENTER to accept"
e2e_type acme
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_expect_at 21 9 'a:\acme.001'
e2e_keys Enter
e2e_wait_at 25 2 "Insert disk 001, hit ENTER"
e2e_keys Enter

# Get all records, upper and lower case.
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_expect_at 11 44 " (X) Get all records"
e2e_keys Enter
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_expect_at 14 44 " (X) Make upper & lower case"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to read NCOA OUTPUT diskette(s) | TAB to next choice"
e2e_keys Enter

# The first diskette read, the second one asked for: swap the folder's contents.
e2e_wait_at 25 2 "Insert disk 002, hit ENTER"
e2e_expect_at 19 44 "Current Disk #:             1"
rm "$TARVENO_DRIVE_A/acme.001"
disk_002 >"$TARVENO_DRIVE_A/acme.002"
e2e_keys Enter
e2e_wait_at 25 2 "Records processed = 10 | Hit any key"
e2e_expect_at 19 44 "Current Disk #:             2"
expect_same_file "$EXPECTED/sample.fwd" "$TARVENO_DRIVE_C/lists/sample.fwd"
e2e_keys Enter

e2e_wait_at 25 2 "ENTER to return to main menu | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to exit program | TAB to next choice"
e2e_wait_gone "Read NCOA OUTPUT File"
e2e_escape
e2e_wait_exit
[[ $E2E_STATUS == 0 ]] || e2e_fail "exit status $E2E_STATUS"
expect_same_file "$EXAMPLES/sample.txt" "$TARVENO_DRIVE_C/lists/sample.txt"
e2e_pass
