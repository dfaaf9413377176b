# A fixture for the daemon machinery that must fail: a daemon that ignores
# SIGTERM, holds a mount under the scratch folder and never answers. Writes
# the daemon's pid and the scratch folder to REPORT, so that the caller can
# see that both are gone afterwards.
# Usage: daemon_fixture.sh REPORT
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
mkdir "$scratch/mount"
mount -t tmpfs fixture "$scratch/mount"
start_daemon stubborn bash -c 'trap "" TERM; exec sleep 600'
echo "${daemon_pids[-1]} $scratch" > "$1"
await_daemon 1 false
echo "FAIL: await_daemon returned for a daemon that never answered" >&2
exit 1
