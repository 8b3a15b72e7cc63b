# Shared functions of the end-to-end tests: the real tarveno binary in a pane
# of a private tmux server, keys typed with send-keys, the screen read with
# capture-pane.
#
# A test script sources this file with the binary's path as its first
# argument, calls e2e_start, types and checks, and ends with e2e_pass. Any
# failed check prints its reason and the screen, and the script exits 1.
#
# The pane runs a plain bash; e2e_start types the command that runs the
# binary there, so that the shell's own screen comes back when it ends.

set -u

E2E_BINARY=${1:-}
if [[ -z $E2E_BINARY || ! -x $E2E_BINARY ]]; then
    echo "usage: bash $0 <path-to-tarveno-binary> (got '${E2E_BINARY}')" >&2
    exit 2
fi
E2E_BINARY=$(cd "$(dirname "$E2E_BINARY")" && pwd)/$(basename "$E2E_BINARY")

if ! command -v tmux >/dev/null; then
    echo "tmux is needed for the end-to-end tests" >&2
    exit 2
fi

# Everything the test may leave behind goes here.
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tarveno-e2e.XXXXXX")
E2E_SOCKET="tarveno-e2e-$$-${RANDOM}"
E2E_SESSION=e2e
E2E_PIDFILE=$E2E_DIR/tarveno.pid
# The pane's shell writes the status of each command line here.
E2E_STATUSFILE=$E2E_DIR/status
# A test's overall patience for one expected screen.
E2E_TIMEOUT=${E2E_TIMEOUT:-10}
# Longer than the program's ESC delay (25 ms), so that an ESC is read as the
# key alone and not as the start of the next key's sequence.
E2E_ESC_SETTLE=0.15

e2e_tmux() {
    tmux -L "$E2E_SOCKET" -f /dev/null "$@"
}

e2e_cleanup() {
    # Only this test's own server.
    e2e_tmux kill-server >/dev/null 2>&1 || true
    rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

# A clean, private environment: UTF-8, home, data folder and every drive in
# the test's folder, nothing of the caller's drive mappings.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE NO_COLOR ESCDELAY LINES COLUMNS
for name in $(compgen -e); do
    if [[ $name == TARVENO_DRIVE_* ]]; then unset "$name"; fi
done
export HOME=$E2E_DIR/home
export XDG_DATA_HOME=$E2E_DIR/data
export TARVENO_DRIVE_A=$E2E_DIR/drive_a
export TARVENO_DRIVE_B=$E2E_DIR/drive_b
export TARVENO_DRIVE_C=$E2E_DIR/drive_c
export SHELL=/bin/bash
mkdir -p "$HOME" "$XDG_DATA_HOME" "$TARVENO_DRIVE_A" "$TARVENO_DRIVE_B" "$TARVENO_DRIVE_C"

# ------------------------------------------------------------------ failing

e2e_screen() {
    e2e_tmux capture-pane -p -t "$E2E_SESSION" 2>/dev/null
}

e2e_fail() {
    echo "FAIL: $*" >&2
    echo "---- screen ($(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_width}x#{pane_height}' 2>/dev/null)) ----" >&2
    e2e_screen | cat -n >&2
    echo "---- end of screen ----" >&2
    exit 1
}

e2e_pass() {
    echo "PASS: $(basename "$0")"
    exit 0
}

# ------------------------------------------------------------------ starting

# e2e_shell [cols] [rows]: a session of that size (default 80x25) running a
# plain bash with the prompt "e2e$ ".
e2e_shell() {
    local cols=${1:-80} rows=${2:-25}
    # No status line: it would take a row of the pane.
    e2e_tmux start-server \; set-option -g status off \; \
        set-option -g default-terminal tmux-256color \; \
        new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" -c "$TARVENO_DRIVE_C" \
        "env PS1='e2e\$ ' PROMPT_COMMAND='echo \$? >\"$E2E_STATUSFILE\"' bash --norc --noprofile" ||
        e2e_fail "tmux could not start a session"
    e2e_resize "$cols" "$rows"
    e2e_wait_for 'e2e$'
}

# e2e_start [cols] [rows] [NAME=value ...]: the shell, then the binary in it
# with the given environment. Its process id goes to $E2E_PIDFILE.
e2e_start() {
    local cols=${1:-80} rows=${2:-25}
    shift $(($# < 2 ? $# : 2))
    e2e_shell "$cols" "$rows"
    e2e_run_in_shell "$@"
}

# e2e_run_in_shell [NAME=value ...]: types the command that runs the binary
# (through env, so "-u NAME" works too). The launcher execs it, so the binary
# is the shell's job itself: Ctrl-Z stops it and "fg" goes on with it.
e2e_run_in_shell() {
    local launcher=$E2E_DIR/run-tarveno word
    {
        echo '#!/bin/bash'
        printf 'echo $$ >%q\n' "$E2E_PIDFILE"
        printf 'exec env'
        for word in "$@" "$E2E_BINARY"; do printf ' %q' "$word"; done
        echo
    } >"$launcher"
    chmod +x "$launcher"
    rm -f "$E2E_PIDFILE" "$E2E_STATUSFILE"
    e2e_clear_shell
    e2e_type_line "$(printf '%q' "$launcher")"
    e2e_wait_until '[[ -s $E2E_PIDFILE ]]' "the binary did not start"
}

# Before a stopped binary is continued with "fg": the status the shell
# noted for the stop is not the binary's exit status.
e2e_forget_status() {
    rm -f "$E2E_STATUSFILE"
}

e2e_clear_shell() {
    e2e_tmux send-keys -t "$E2E_SESSION" C-l
    e2e_tmux clear-history -t "$E2E_SESSION"
}

e2e_pid() {
    cat "$E2E_PIDFILE" 2>/dev/null
}

e2e_running() {
    local pid
    pid=$(e2e_pid) || return 1
    [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null
}

# ------------------------------------------------------------------ typing

# e2e_keys KEY...: tmux key names (Tab, Enter, F1, BTab, Up, C-c) or text.
e2e_keys() {
    e2e_tmux send-keys -t "$E2E_SESSION" "$@"
}

# Text typed as it is, no key names.
e2e_type() {
    e2e_tmux send-keys -t "$E2E_SESSION" -l "$1"
}

e2e_type_line() {
    e2e_type "$1"
    e2e_keys Enter
}

e2e_escape() {
    e2e_keys Escape
    sleep "$E2E_ESC_SETTLE"
}

e2e_resize() {
    e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2" >/dev/null ||
        e2e_fail "tmux could not resize the window to $1x$2"
}

# ------------------------------------------------------------------ reading

# e2e_row N: row N (1-based) of the pane as text.
e2e_row() {
    e2e_screen | sed -n "${1}p"
}

# e2e_text_at ROW COL LENGTH: characters of the pane, blank-padded past the
# end of the row.
e2e_text_at() {
    local line
    line=$(e2e_row "$1")$(printf '%200s' '')
    printf '%s' "${line:$(($2 - 1)):$3}"
}

# The pane with its colours and attributes (escape sequences).
e2e_screen_styled() {
    e2e_tmux capture-pane -p -e -t "$E2E_SESSION"
}

# ------------------------------------------------------------------ waiting

# e2e_wait_until 'bash condition' 'reason' [seconds]: polls the condition.
e2e_wait_until() {
    local condition=$1 reason=$2 limit=${3:-$E2E_TIMEOUT}
    local deadline=$((SECONDS + limit))
    while ! eval "$condition"; do
        if ((SECONDS > deadline)); then
            e2e_fail "$reason (waited ${limit}s)"
        fi
        sleep 0.05
    done
}

# e2e_wait_for TEXT [seconds]: TEXT appears anywhere on the pane.
e2e_wait_for() {
    local text=$1
    e2e_wait_until 'e2e_screen | grep -qF -- "$text"' "\"$text\" did not appear" "${2:-$E2E_TIMEOUT}"
}

# e2e_wait_gone TEXT [seconds]: TEXT is no longer on the pane.
e2e_wait_gone() {
    local text=$1
    e2e_wait_until '! e2e_screen | grep -qF -- "$text"' "\"$text\" stayed on the screen" "${2:-$E2E_TIMEOUT}"
}

# e2e_wait_at ROW COL TEXT [seconds]: TEXT stands at that place.
e2e_wait_at() {
    local row=$1 col=$2 text=$3 limit=${4:-$E2E_TIMEOUT}
    local deadline=$((SECONDS + limit)) found
    for (( ; ; )); do
        found=$(e2e_text_at "$row" "$col" "${#text}")
        [[ $found == "$text" ]] && return 0
        if ((SECONDS > deadline)); then
            e2e_fail "\"$text\" is not at row $row, column $col: found \"$found\" (waited ${limit}s)"
        fi
        sleep 0.05
    done
}

# e2e_expect_at ROW COL TEXT: the screen shows it now.
e2e_expect_at() {
    local found
    found=$(e2e_text_at "$1" "$2" "${#3}")
    [[ $found == "$3" ]] || e2e_fail "expected \"$3\" at row $1, column $2, found \"$found\""
}

# e2e_send_to_analyze SOURCE: from the main menu's Send Data, the SOURCE
# file (its field map holds the roles: TAB past Choose Fields) to Other
# drive H under the proposed path; returns at the Analyze SOURCE prompt.
e2e_send_to_analyze() {
    e2e_wait_at 25 2 "ENTER to create diskettes to send to NCOA | TAB to next choice"
    e2e_keys Enter
    e2e_wait_at 25 2 "Type SOURCE path | ENTER to accept"
    e2e_type "$1"
    e2e_keys Enter Tab Space Space Enter h
    e2e_wait_at 25 2 "SPACE to change | ENTER to accept"
    e2e_keys Enter Enter
    e2e_wait_at 25 2 "ENTER to analyze SOURCE file | TAB to next choice"
}

# e2e_wait_exit [seconds]: the binary's process is gone and the shell has
# its prompt back; sets E2E_STATUS to the binary's exit status.
e2e_wait_exit() {
    e2e_wait_until '! e2e_running' "the binary is still running" "${1:-$E2E_TIMEOUT}"
    e2e_wait_until '[[ -s $E2E_STATUSFILE ]]' "the shell did not come back" "${1:-$E2E_TIMEOUT}"
    E2E_STATUS=$(cat "$E2E_STATUSFILE")
}

# e2e_expect_shell_usable: the shell in the pane reads and echoes a command
# line again: its terminal is back in its own modes.
e2e_expect_shell_usable() {
    local word="ok-$RANDOM"
    e2e_type_line "echo $word | tr a-z A-Z"
    e2e_wait_for "echo $word"
    e2e_wait_for "${word^^}"
}

# e2e_style_at ROW TEXT: the look of the first TEXT on pane row ROW, as the
# terminal was told to draw it; sets E2E_FG and E2E_BG (SGR colour codes,
# "default" when none: 30-37/90-97, 40-47/100-107, or "5;N" for 256 colours),
# E2E_BOLD and E2E_REVERSE (0 or 1).
E2E_SGR=$'\e\\[([0-9;]*)m'

e2e_style_at() {
    local row=$1 text=$2 line codes='' n=0
    [[ $(e2e_row "$row") == *"$text"* ]] || e2e_fail "\"$text\" is not on row $row"
    # tmux carries the state from row to row: every code before the text counts.
    while IFS= read -r line; do
        n=$((n + 1))
        if ((n < row)); then
            codes+=$line
            continue
        fi
        local rest=$line
        while [[ -n $rest ]]; do
            if [[ $rest =~ ^$E2E_SGR ]]; then
                codes+=${BASH_REMATCH[0]}
                rest=${rest:${#BASH_REMATCH[0]}}
            elif [[ $(e2e_strip_styles "$rest") == "$text"* ]]; then
                break
            else
                rest=${rest:1}
            fi
        done
        break
    done < <(e2e_screen_styled)
    E2E_FG=default E2E_BG=default E2E_BOLD=0 E2E_REVERSE=0
    local -a list
    local i p
    while [[ $codes =~ $E2E_SGR ]]; do
        codes=${codes#*"${BASH_REMATCH[0]}"}
        IFS=';' read -r -a list <<<"${BASH_REMATCH[1]:-0}"
        for ((i = 0; i < ${#list[@]}; i++)); do
            p=${list[i]}
            case $p in
            0 | '') E2E_FG=default E2E_BG=default E2E_BOLD=0 E2E_REVERSE=0 ;;
            1) E2E_BOLD=1 ;;
            22) E2E_BOLD=0 ;;
            7) E2E_REVERSE=1 ;;
            27) E2E_REVERSE=0 ;;
            3[0-7] | 9[0-7]) E2E_FG=$p ;;
            39) E2E_FG=default ;;
            4[0-7] | 10[0-7]) E2E_BG=$p ;;
            49) E2E_BG=default ;;
            38 | 48)
                if [[ $p == 38 ]]; then E2E_FG="${list[i + 1]:-};${list[i + 2]:-}"; else E2E_BG="${list[i + 1]:-};${list[i + 2]:-}"; fi
                i=$((i + 2))
                ;;
            esac
        done
    done
}

e2e_strip_styles() {
    local rest=$1 out=''
    while [[ $rest =~ $E2E_SGR ]]; do
        out+=${rest%%"${BASH_REMATCH[0]}"*}
        rest=${rest#*"${BASH_REMATCH[0]}"}
    done
    printf '%s' "$out$rest"
}

# The colour codes (SGR 30-38, 40-48, 90-107) the pane uses anywhere, one a
# line; nothing when it is drawn without colours.
e2e_colour_codes() {
    local screen params p
    screen=$(e2e_screen_styled)
    local -a list
    while [[ $screen =~ $E2E_SGR ]]; do
        screen=${screen#*"${BASH_REMATCH[0]}"}
        IFS=';' read -r -a list <<<"${BASH_REMATCH[1]}"
        for p in "${list[@]}"; do
            case $p in 3[0-8] | 4[0-8] | 9[0-7] | 10[0-7]) echo "$p" ;; esac
        done
    done
}
