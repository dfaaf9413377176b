# Runs a command, with a deadline of five seconds, and passes when it exits
# with the expected status: for checking what a test program itself reports,
# which CTest would otherwise read as the outcome.
# Usage: exit_status.sh EXPECTED COMMAND [ARGUMENT...]
expected=$1
shift
status=0
timeout --kill-after=1 5 "$@" || status=$?
if [ "$status" != "$expected" ]; then
    echo "FAIL: exit status $status, expected $expected: $*" >&2
    exit 1
fi
echo "exit status $status, as expected"
