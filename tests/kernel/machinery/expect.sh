#!/usr/bin/env bash
# Runs a command that must fail in a known way: passes when it exits with
# STATUS and its output has a line matching PATTERN (grep -E), so that a
# fixture which fails for another reason (a missing file, say) does not pass.
#
#   expect.sh STATUS PATTERN COMMAND...
set -uo pipefail
want=$1 pattern=$2
shift 2
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" != "$want" ]; then
    echo "EXPECTED: status $want, not $status"
    exit 1
fi
if ! printf '%s\n' "$output" | grep -Eq -- "$pattern"; then
    echo "EXPECTED: a line matching: $pattern"
    exit 1
fi
exit 0
