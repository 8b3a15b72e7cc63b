#!/usr/bin/env bash
# SIGTERM in the middle of a long reading: the program leaves with the status
# 143 and one line naming the FORWARD file and the moves report and the whole
# records each holds; the files hold exactly those, and the reading's summary
# says it was stopped.
# The NCOA OUTPUT file is the program's own simulated one for a list of
# 2,000,000 records, written whole on the hard drive.
. "$(dirname "$0")/lib.sh"

RECORDS=2000000
joined_screen() { e2e_tmux capture-pane -p -J -t "$E2E_SESSION"; }

mkdir -p "$HOME/lists"
awk -v n=$RECORDS 'BEGIN { for (i = 0; i < n; i++) printf "Name%d,%d Main St,Dover,NH,03820\n", i, i % 9000 }' \
    >"$HOME/lists/big.txt"
printf '"LAST","DELIVERY","CITY","ST","99999",' >"$HOME/lists/big.fld"
# An earlier summary, which this reading must replace.
printf 'an older summary\r\n' >"$HOME/lists/big.sum"

e2e_shell 80 25
e2e_run_in_shell -C "$HOME/lists"
e2e_send_to_analyze big.txt
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to write NCOA INPUT file | TAB to next choice" 60
e2e_keys Tab
e2e_wait_at 25 2 "ENTER to write simulated NCOA OUTPUT file | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "Records written = $RECORDS | Hit any key" 120
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to fill out NCOA Order Form | TAB to next choice"
e2e_escape
e2e_wait_at 25 2 "ENTER to read diskettes from NCOA | TAB to next choice"
e2e_keys Enter
e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
e2e_type 'big.txt'
e2e_keys Enter
e2e_wait_at 25 2 "SPACE to change | ENTER to accept" 60
e2e_expect_at 11 8 "# Records:           $RECORDS"
# NCOA OUTPUT on Other drive H, the name the simulated file was given.
e2e_keys Space Space Enter h
e2e_wait_at 14 25 "(X) Drive H"
e2e_keys Enter
e2e_wait_at 25 2 "Type 8-character filename from NCOA OUTPUT diskette(s) | ENTER to accept"
e2e_type big
e2e_keys Enter
e2e_wait_at 25 2 "Make changes if necessary to path | ENTER to accept"
e2e_keys Enter
# Get all records, upper and lower case; then the reading.
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
e2e_keys Enter
e2e_wait_at 25 2 "ENTER to read NCOA OUTPUT diskette(s) | TAB to next choice"
e2e_keys Enter
e2e_wait_until 'e2e_screen | grep -qE "Records processed = [1-9]"' "the reading did not start" 30
kill -s TERM "$(e2e_pid)"
e2e_wait_exit
e2e_wait_until 'joined_screen | grep -qE "tarveno: stopped by SIGTERM during a pass; h:.lists.big.fwd holds [0-9]+ whole records, h:.lists.big.mov holds [0-9]+ whole records"' \
    "no line said where the reading stopped"
[[ $E2E_STATUS == 143 ]] || e2e_fail "SIGTERM during a reading gave the status $E2E_STATUS"
held=$(joined_screen | grep -o 'big.fwd holds [0-9]*' | grep -o '[0-9]*$')
lines=$(wc -l <"$HOME/lists/big.fwd")
[[ $held == "$lines" ]] || e2e_fail "the line says $held whole records, the FORWARD file holds $lines lines"
echo "stopped after $held records" >&2
(( held > 0 && held < RECORDS )) || e2e_fail "the reading was not stopped in its middle ($held records)"
[[ $(tail -c 2 "$HOME/lists/big.fwd" | od -An -c | tr -d ' ') == '\r\n' ]] ||
    e2e_fail "the FORWARD file ends in part of a line"
# The moves report: its line of names and the rows it was said to hold,
# fewer than the records read (a row is a record the service did not code
# as not moved).
rows=$(joined_screen | grep -o 'big.mov holds [0-9]*' | grep -o '[0-9]*$')
[[ $(wc -l <"$HOME/lists/big.mov") == $((rows + 1)) ]] ||
    e2e_fail "the line says $rows rows, the moves report holds $(wc -l <"$HOME/lists/big.mov") lines"
(( rows > 0 && rows < held )) || e2e_fail "the moves report holds $rows rows of $held records"
head -n 1 "$HOME/lists/big.mov" | grep -q '^"SOURCE Line","Record ID",' || e2e_fail "the moves report has no line of names"
[[ $(tail -c 2 "$HOME/lists/big.mov" | od -An -c | tr -d ' ') == '\r\n' ]] ||
    e2e_fail "the moves report ends in part of a line"
# Its first lines are the list's first records, whole.
head -n 1 "$HOME/lists/big.fwd" | grep -q '^"Name0",' || e2e_fail "the FORWARD file does not start with record 1"
grep -q "The program was stopped by SIGTERM after record $held\." "$HOME/lists/big.sum" ||
    e2e_fail "the summary does not say SIGTERM stopped the reading: $(cat "$HOME/lists/big.sum")"
grep -q "an older summary" "$HOME/lists/big.sum" && e2e_fail "the older summary was kept"
ls "$HOME/lists" | grep -vqE '^big\.(txt|fld|jlt|prt|sum|fwd|mov|001)$' &&
    e2e_fail "a file was left behind: $(ls "$HOME/lists")"

e2e_pass
