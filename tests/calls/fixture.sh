# Runs the check of the call sites (call_sites.py) on a fixture that must
# fail it, and passes when it fails for that fixture's reason alone:
#   trap     the program with a nop where its trap goes
#            (tests/trap/nop/trap_arch.hpp): every exit call it names, each
#            followed by something other than the trap;
#   replay   a SPARC register fixture, which counts in the instruction
#            right before a trap (tests/kernel/register/sparc_replay.hpp):
#            that trap, named with the counting instruction before it, and
#            no fault but of the instruction before a trap.
# Usage: fixture.sh trap|replay COMPILER FIXTURE
source "$(dirname "$0")/../packaging/common.sh"
kind=$1
compiler=$2
fixture=$3
command -v python3 > /dev/null || unavailable "python3 is not installed"
[ -f "$fixture" ] || fail "$fixture does not exist"

verdict=0
python3 "$(dirname "$0")/call_sites.py" "$compiler" "$fixture" > "$scratch/report" 2>&1 || verdict=$?
cat "$scratch/report"
# No objdump that reads the file: the check has said so, and skips.
[ "$verdict" = 77 ] && exit 77
[ "$verdict" = 1 ] || fail "the check passes $fixture (exit $verdict)"

case $kind in
trap)
    reason='^FAIL: .+: 0x[0-9a-f]+: .+, an exit call, is not followed by the trap: it runs on into '
    named=$reason ;;
replay)
    reason='^FAIL: .+: 0x[0-9a-f]+: ta 0x(10|6d): the instruction before it, which the kernel replays, is '
    named="${reason}0x[0-9a-f]+: (inc %o5|add %o5, 1, %o5), " ;;
*) fail "unknown kind $kind" ;;
esac
# Matched in the report's file, whole: no reader that stops early.
grep -Eq "$named" "$scratch/report" || fail "the check does not name what $fixture is made to show"
grep '^FAIL: ' "$scratch/report" > "$scratch/faults" || true
others=$(grep -Ev "$reason" "$scratch/faults" || true)
[ -z "$others" ] || fail "the check fails $fixture for another reason too"
echo "as expected: the check fails $fixture for that reason alone"
