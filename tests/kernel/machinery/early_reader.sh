#!/usr/bin/env bash
# Shows what a reader that stops early does to a check under pipefail:
# a line that matches, then a hundred thousand more, piped by printf to a
# grep -q, which exits at its first match, so that printf, still writing,
# dies of SIGPIPE and pipefail makes the pipeline false though the line
# matched. Exits 1, saying so, where the pipeline is false (which is what
# kernel/machinery/early-reader-under-pipefail-fails expects), and 0 where
# it found the line.
set -uo pipefail
output=$(echo 'the line'; seq 100000)
if printf '%s\n' "$output" | grep -q '^the line$'; then
    echo "the pipeline found the line"
    exit 0
fi
echo "the pipeline is false (statuses ${PIPESTATUS[*]}), though its first line matches"
exit 1
