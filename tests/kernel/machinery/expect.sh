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
# A command that skipped (77: a tool it needs is missing, or the boot whose
# console it reads did not run) shows nothing either way: the skip is passed
# on, where it is not what was expected. Under GREET_REQUIRE_TOOLS=1 such a
# command fails by itself instead.
if [ "$status" = 77 ] && [ "$want" != 77 ]; then
    echo "SKIP: the command skipped (77), so it could not fail as expected"
    exit 77
fi
if [ "$status" != "$want" ]; then
    echo "EXPECTED: status $want, not $status"
    exit 1
fi
# Matched from a here-string, not a pipe: under pipefail, a grep -q that
# stops at its first match can make printf, still writing the lines after
# it, die of SIGPIPE, and the match false (kernel/machinery/early-reader-*).
if ! grep -Eq -- "$pattern" <<< "$output"; then
    echo "EXPECTED: a line matching: $pattern"
    exit 1
fi
exit 0
