# The daemon machinery the engine tests share (daemons.sh), proven on a
# fixture that must fail: a daemon that never answers makes its test skip
# (exit 77), or fail under GREET_REQUIRE_TOOLS=1, within seconds; and
# either way the daemon, which ignores SIGTERM, is killed by its pid, the
# mount under the scratch folder is undone and the folder removed.
# Usage: daemon_machinery.sh
source "$(dirname "$0")/common.sh"
[ "$(id -u)" = 0 ] || unavailable "the fixture mounts a tmpfs, which needs root"
fixture=$(dirname "$0")/daemon_fixture.sh

for case in "77 0" "1 1"; do
    read -r expected require <<< "$case"
    status=0
    GREET_REQUIRE_TOOLS=$require timeout 20 bash "$fixture" "$scratch/report" > "$scratch/out" 2>&1 || status=$?
    [ "$status" = "$expected" ] ||
        fail "GREET_REQUIRE_TOOLS=$require: the fixture exited $status, expected $expected: $(cat "$scratch/out")"
    read -r pid folder < "$scratch/report"
    ! kill -0 "$pid" 2> /dev/null || { kill -KILL "$pid"; fail "the fixture's daemon, pid $pid, outlived it"; }
    ! grep -q " $folder/" /proc/mounts || fail "the fixture left a mount under $folder"
    [ ! -e "$folder" ] || fail "the fixture left $folder"
    echo "GREET_REQUIRE_TOOLS=$require: exit $expected; no daemon, mount or folder left"
done
