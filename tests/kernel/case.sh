#!/usr/bin/env bash
# One case of a cases boot (boot.sh), read from the console it left:
#
#   case.sh CONSOLE_LOG CASE
#
# passes when the harness (init/) reported "CASE ok"; for the terminal case
# the line must also have come out on the console, exactly, between its two
# reports.
# With no log (the boot skipped) it skips (77), or fails where
# GREET_REQUIRE_TOOLS=1.
set -uo pipefail
log=$1 name=$2
. "$(dirname "$0")/common.sh"

[ -e "$log" ] || skip "no console log at $log: the boot did not run"

report=$(grep -a -m 1 -o "greet-kernel: $name \(ok\|FAIL.*\)\$" "$log")
[ -n "$report" ] || fail "the boot did not report $name"
echo "$report"
[ "$report" = "greet-kernel: $name ok" ] || exit 1

if [ "$name" = terminal ]; then
    between=$(awk '/greet-kernel: terminal begin$/ { on = 1; next } /greet-kernel: terminal / { on = 0 } on' "$log")
    [ "$between" = "Hello, World!" ] || fail "the console showed, between the reports: $between"
fi
exit 0
