#!/bin/bash
# Every writable object of the program is process state that the README's
# table "What is global, and why" names: fails on one it does not name, and
# on one it names that is gone.
# Usage: process_state.sh README LIBRARY-OR-BINARY...
set -euo pipefail
readme=$1
shift

# The objects in writable sections, by their names in the code: no
# anonymous namespaces, a function's parameters left out of its statics.
found=$(for file in "$@"; do
    objdump -t -C "$file" | awk '
        / O / {
            section = ""
            for (i = 1; i <= NF; i++) if ($i ~ /^\./) { section = $i; at = i; break }
            if (section !~ /^\.(bss|data|tbss|tdata)/ || section ~ /rel\.ro/) next
            name = ""
            for (j = at + 2; j <= NF; j++) name = name (j > at + 2 ? " " : "") $j
            print name
        }'
done | grep -v -E '^(\.hidden |std::|__gnu_cxx|guard variable|typeinfo|vtable|DW\.ref|completed\.)|@' \
     | sed -E 's/\(anonymous namespace\):://g; s/\([^()]*\)::/()::/g' | sort -u)

# The README's table: the backticked names of its first column.
named=$(awk '/^\*\*What is global, and why\.\*\*/ { on = 1; next } on && /^\*\*/ { exit } on && /^\| `/' "$readme" \
    | cut -d'|' -f2 | grep -o '`[^`]*`' | tr -d '`' | sort -u)

unnamed=$(comm -23 <(echo "$found") <(echo "$named"))
gone=$(comm -13 <(echo "$found") <(echo "$named"))
status=0
if [ -n "$unnamed" ]; then
    echo "writable objects the README's table does not name:"
    echo "$unnamed" | sed 's/^/  /'
    status=1
fi
if [ -n "$gone" ]; then
    echo "the README's table names objects the program no longer has:"
    echo "$gone" | sed 's/^/  /'
    status=1
fi
[ $status -eq 0 ] && echo "process state: $(echo "$found" | wc -l) objects, each named in the README"
exit $status
