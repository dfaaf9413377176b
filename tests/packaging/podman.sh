# A real engine runs the image straight from the layout: podman, with runc,
# picks the host's platform out of the index and runs /hello. As the
# container's entry point, hello is process 1 of its PID namespace, so a
# pipe whose reader has gone makes it exit 2 rather than die by SIGPIPE.
# Usage: podman.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
build=$1
command -v podman > /dev/null || unavailable "podman is not installed"
command -v runc > /dev/null || unavailable "runc is not installed"
command -v python3 > /dev/null || unavailable "python3 is not installed"


# Storage of its own, removed with the scratch folder. runc, because crun
# refuses this machine's hybrid cgroup layout; no network; limits no higher
# than the current ones, which a root without CAP_SYS_RESOURCE cannot raise.
nofile=$(ulimit -n)
nproc=$(ulimit -u)
[ "$nofile" = unlimited ] || [ "$nofile" -gt 1024 ] && nofile=1024
[ "$nproc" = unlimited ] || [ "$nproc" -gt 1024 ] && nproc=1024
engine=(podman --root "$scratch/root" --runroot "$scratch/runroot" --storage-driver vfs)
create=(create --quiet --runtime runc --network=none
        --ulimit "nofile=$nofile:$nofile" --ulimit "nproc=$nproc:$nproc")
image=oci:$(realpath "$build/image"):latest
cleanup() {
    "${engine[@]}" rm --all --force > /dev/null 2>&1 || true
    "${engine[@]}" system reset --force > /dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The engine's own work, making the container from the layout, may take a
# while on a fresh store, and has a minute; starting it attached runs the
# program, which has the suite's deadline. Prints the container's id.
container() {
    rm -f "$scratch/cid"
    timeout --kill-after=5 60 "${engine[@]}" "${create[@]}" --cidfile "$scratch/cid" "$@" "$image" > /dev/null ||
        fail "podman create: exit status $?"
    cat "$scratch/cid"
}

id=$(container)
status=0
deadline "${engine[@]}" start --attach "$id" > "$scratch/out" 2> "$scratch/err" || status=$?
[ "$status" = 0 ] || fail "podman start: exit status $status (124: still running after 5 s): $(cat "$scratch/err")"
cmp -s "$scratch/out" "$scratch/expected" || fail "podman start wrote: $(od -c "$scratch/out")"
echo "podman: the line and exit 0"

# With the passthrough log driver the container's standard output is this
# script's: a pipe whose reading end is closed before the container starts.
id=$(container --log-driver=passthrough)
python3 - "$scratch/status" timeout --kill-after=1 5 "${engine[@]}" start --attach "$id" <<'PYTHON' ||
import os, subprocess, sys
read, write = os.pipe()
os.close(read)
status = subprocess.run(sys.argv[2:], stdout=write, stderr=subprocess.PIPE).returncode
open(sys.argv[1], "w").write(str(status))
PYTHON
    fail "could not run podman on a broken pipe"
status=$(cat "$scratch/status")
[ "$status" = 2 ] || fail "podman on a broken pipe: exit status $status, expected 2"
echo "podman on a broken pipe: exit 2, as process 1 of the container"
