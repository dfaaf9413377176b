# Runs one test, by its exact name, through CTest as the suite registers it,
# from a test folder of its own, and passes when CTest reports it passed:
# neither failed nor skipped. For a fixture whose skip would otherwise go
# unnoticed, since CTest exits 0 when a test is skipped.
# Usage: not_skipped.sh CTEST TEST_DIR TEST_NAME
ctest=$1
test_dir=$2
name=$3
status=0
output=$(timeout --kill-after=1 20 "$ctest" --test-dir "$test_dir" --no-tests=error -R "^$name\$" 2>&1) || status=$?
echo "$output"
if [ "$status" != 0 ] || grep -q 'The following tests did not run' <<< "$output"; then
    echo "FAIL: $name was not reported as passed (exit status $status)" >&2
    exit 1
fi
