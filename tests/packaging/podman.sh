# A real engine runs the image straight from the layout: podman, with runc,
# picks the host's platform out of the index and runs /greet. As the
# container's entry point, greet is process 1 of its PID namespace, so a
# pipe whose reader has gone makes it exit 2 rather than die by SIGPIPE.
# Pulled from a registry on loopback instead, it runs the same.
# Usage: podman.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
build=$1
command -v podman > /dev/null || unavailable "podman is not installed"
command -v runc > /dev/null || unavailable "runc is not installed"
command -v python3 > /dev/null || unavailable "python3 is not installed"

# Everything of its own, removed with the scratch folder; no network.
podman_engine
layout=$(realpath "$build/image")
# podman names the image it takes from a layout after the path it is given,
# and a name has no capitals: the layout is given from the build folder,
# whose own path may have some, as the README's line gives it.
cd "$layout/.."
image=oci:image:latest

# The engine's own work, making a container from an image, may take a
# while on a fresh store, and has a minute; starting it attached runs the
# program, which has the suite's deadline.
# Makes a container of IMAGE with the OPTIONS given; prints its id.
create_container() {
    local image=$1
    shift
    rm -f "$scratch/cid"
    timeout --kill-after=5 60 "${engine[@]}" create --quiet --network=none "${ulimits[@]}" \
        --cidfile "$scratch/cid" "$@" "$image" > /dev/null 2> "$scratch/err" ||
        fail "podman create $image: exit status $?: $(cat "$scratch/err")"
    cat "$scratch/cid"
}

# Runs IMAGE and checks that it printed the line and exited 0.
run_to_the_line() {
    local id status=0
    id=$(create_container "$1")
    deadline "${engine[@]}" start --attach "$id" > "$scratch/out" 2> "$scratch/err" || status=$?
    [ "$status" = 0 ] || fail "podman start of $1: exit status $status (124: still running after 5 s): $(cat "$scratch/err")"
    cmp -s "$scratch/out" "$scratch/expected" || fail "podman start of $1 wrote: $(od -c "$scratch/out")"
}

run_to_the_line "$image"
echo "podman: the line and exit 0"

# With the passthrough log driver the container's standard output is this
# script's: a pipe whose reading end is closed before the container starts.
id=$(create_container "$image" --log-driver=passthrough)
python3 - "$scratch/status" timeout --kill-after=1 5 "${engine[@]}" start --attach "$id" <<'PYTHON' ||
import os, subprocess, sys
read, write = os.pipe()
os.close(read)
status = subprocess.run(sys.argv[2:], stdout=write, stderr=subprocess.PIPE).returncode
open(sys.argv[1], "w").write(str(status))
PYTHON
    fail "could not run podman on a broken pipe"
status=$(cat "$scratch/status")
[ "$status" = 2 ] || fail "podman run on a broken pipe: exit status $status, expected 2"
echo "podman run on a broken pipe: exit 2, as process 1 of the container"

# Pulled from a registry on loopback, as users get it: the host's own image
# out of the pushed index, which runs as the layout's does.
command -v skopeo > /dev/null || unavailable "skopeo is not installed"
start_registry
push_image "$layout" "$registry" || fail "skopeo could not push to $registry"
# Nothing kept from the runs above, which would stand in for what is pulled.
"${engine[@]}" rmi --all --force > /dev/null
timeout 60 "${engine[@]}" pull --quiet --tls-verify=false "$registry/greet:latest" > /dev/null 2> "$scratch/err" ||
    fail "podman pull from $registry: $(cat "$scratch/err")"
# Pulled by the index's digest, which the build wrote; the image is amd64's,
# its id the digest of amd64's configuration.
read -r digest id <<< "$("${engine[@]}" image inspect --format '{{.Digest}} {{.Id}}' "$registry/greet:latest")"
expected=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["manifests"][0]["digest"])' \
    "$layout/index.json")
[ "$digest" = "$expected" ] || fail "podman pulled the index $digest, the build's is $expected"
expected=$(python3 "$(dirname "$0")/check_registry.py" digest "$layout" amd64 config)
[ "sha256:$id" = "$expected" ] || fail "podman pulled the image sha256:$id, expected amd64's, $expected"
run_to_the_line "$registry/greet:latest"
echo "podman pull from the registry, then run: the index $digest, amd64's image, the line and exit 0"
