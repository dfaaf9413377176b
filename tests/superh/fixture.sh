# Runs one fixture of the T-bit check under its platform's emulator, with the
# suite's deadline, then the check on it, and passes when the two agree:
#   set    the fixture tests T before each branch: it must compute right,
#          and the check must pass it;
#   stale  the loop of the SH compiler's fault: where it computes wrong, this
#          compiler has the fault, and the check must fail it for that alone,
#          naming each conditional branch that tests a stale T; where it
#          computes right (a compiler without the fault), the check must pass
#          it. So the platform's row can name another compiler and nothing
#          here changes.
# The fixture exits 0 when it computes right and 3 when it does not (a
# status neither qemu nor a signal gives).
# Usage: fixture.sh set|stale EMULATOR CPU COMPILER FIXTURE
source "$(dirname "$0")/../packaging/common.sh"
kind=$1
emulator=$2
cpu=$3
compiler=$4
fixture=$5
command -v python3 > /dev/null || unavailable "python3 is not installed"
command -v "$emulator" > /dev/null || unavailable "$emulator is not installed (qemu-user)"

[ -f "$fixture" ] || fail "$fixture does not exist"
status=0
deadline "$emulator" -cpu "$cpu" "$fixture" || status=$?
case $status in
    0) computes=right ;;
    3) computes=wrong ;;
    *) fail "$fixture exited with status $status under $emulator, neither 0 (right) nor 3 (wrong)" ;;
esac
echo "$fixture computes $computes under $emulator -cpu $cpu"

verdict=0
python3 "$(dirname "$0")/t_bit.py" "$compiler" "$fixture" > "$scratch/report" 2>&1 || verdict=$?
cat "$scratch/report"
# No objdump for SH: the check has said so, and skips.
[ "$verdict" = 77 ] && exit 77

if [ "$computes" = right ]; then
    [ "$verdict" = 0 ] || fail "$fixture computes right, but the check fails it (exit $verdict)"
    echo "as expected: it computes right, and the check passes it"
    exit 0
fi
[ "$kind" = stale ] || fail "$fixture computes wrong under $emulator, though it tests T before each branch"
[ "$verdict" = 1 ] || fail "$fixture computes wrong, but the check passes it (exit $verdict)"
stale='^FAIL: .+: 0x[0-9a-f]+: b[tf](\.s|/s)? 0x[0-9a-f]+ branches on a T that nothing has set since '
grep -Eq "$stale" "$scratch/report" || fail "the check names no branch on a stale T"
others=$(grep '^FAIL: ' "$scratch/report" | grep -Ev "$stale" || true)
[ -z "$others" ] || fail "the check fails $fixture for another reason too"
echo "as expected: it computes wrong, and the check names its branch on a stale T"
