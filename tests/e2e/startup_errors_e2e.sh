#!/usr/bin/env bash
# Start-up where no screen can be shown: standard input or output not a
# terminal, TERM unset or unknown, or a terminal that cannot move its cursor
# (TERM=dumb). Each ends at once with a message on standard error and a
# non-zero status, and leaves the terminal as it was.
. "$(dirname "$0")/lib.sh"

# No terminal at all (as under CI): no hang.
status=0
timeout 10 "$E2E_BINARY" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
((status != 124)) || e2e_fail "without a terminal the binary hung"
((status != 0)) || e2e_fail "without a terminal the binary exited 0"
grep -q "terminal" "$E2E_DIR/err" || e2e_fail "no message on stderr without a terminal: '$(cat "$E2E_DIR/err")'"
[[ ! -s $E2E_DIR/out ]] || e2e_fail "output on stdout without a terminal: '$(cat "$E2E_DIR/out")'"

# expect_refusal 'command line' 'message': run in the pane's shell.
expect_refusal() {
    local command=$1 message=$2
    e2e_forget_status
    e2e_clear_shell
    e2e_type_line "$command"
    e2e_wait_until '[[ -s $E2E_STATUSFILE ]]' "'$command' did not end"
    e2e_wait_for "$message"
    local status
    status=$(cat "$E2E_STATUSFILE")
    [[ $status != 0 ]] || e2e_fail "'$command' exited with status 0"
    e2e_expect_shell_usable
}

e2e_shell 80 25
binary=$(printf '%q' "$E2E_BINARY")
# Only standard input, or only standard output, redirected.
expect_refusal "$binary </dev/null" "tarveno: standard input and output must be a terminal"
expect_refusal "$binary >$(printf '%q' "$E2E_DIR/screen.out")" "tarveno: standard input and output must be a terminal"
expect_refusal "TERM=no-such-terminal $binary" 'tarveno: the terminal type "no-such-terminal" (TERM) is not known to terminfo'
expect_refusal "env -u TERM $binary" "tarveno: TERM is not set"
expect_refusal "TERM=dumb $binary" 'tarveno: the terminal type "dumb" (TERM) cannot move the cursor'

# The whole message is one line that names what is needed.
e2e_forget_status
e2e_clear_shell
e2e_type_line "TERM=dumb $binary 2>$(printf '%q' "$E2E_DIR/dumb.err")"
e2e_wait_until '[[ -s $E2E_STATUSFILE ]]' "TERM=dumb did not end"
[[ $(cat "$E2E_STATUSFILE") != 0 ]] || e2e_fail "TERM=dumb exited with status 0"
expected='tarveno: the terminal type "dumb" (TERM) cannot move the cursor; TARVENO needs a terminal with cursor addressing (terminfo "cup")'
[[ $(cat "$E2E_DIR/dumb.err") == "$expected" ]] || e2e_fail "TERM=dumb said: '$(cat "$E2E_DIR/dumb.err")'"
[[ $(wc -l <"$E2E_DIR/dumb.err") == 1 ]] || e2e_fail "TERM=dumb wrote more than one line"
e2e_expect_shell_usable

e2e_pass
