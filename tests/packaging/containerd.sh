# containerd (Debian's), a daemon of the test's own with its own root, state
# and socket, the CRI plugin off: importing a tar of the image layout keeps
# every platform and names the image; running it prints the line and exits
# 0; pulling from a registry on loopback over plain http gives the same
# index.
# Usage: containerd.sh BUILD_DIR [ARCHITECTURE[/VARIANT]=BINARY|...]...
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
build=$1
shift
need_tools containerd ctr runc skopeo python3
layout=$(realpath "$build/image")
index=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["manifests"][0]["digest"])' \
    "$layout/index.json")
expected_platforms=$(printf 'linux/%s\n' "${@%%=*}" | LC_ALL=C sort | paste -sd,)

start_registry
push_image "$layout" "$registry" || fail "skopeo could not push to $registry"

start_containerd

engine_deadline=30
# NAME names the index DIGEST for exactly the configured platforms.
check_listed() {
    local name=$1 how=$2 line
    line=$("${ctr[@]}" images ls | awk -v name="$name" '$1 == name')
    [ -n "$line" ] || fail "$how: no image named $name: $("${ctr[@]}" images ls -q | paste -sd' ')"
    read -r _ type digest _ _ platforms _ <<< "$line"
    [ "$digest" = "$index" ] || fail "$how: $name is $digest, the build's index is $index"
    [ "$platforms" = "$expected_platforms" ] || fail "$how: $name holds $platforms, expected $expected_platforms"
    echo "$how: $name, the index $digest, of $platforms"
}

# The layout's tag is a bare tag, latest; the name before it is given.
tar -C "$layout" -cf "$scratch/image.tar" .
timeout $engine_deadline "${ctr[@]}" images import --all-platforms --base-name localhost/greet \
    "$scratch/image.tar" > /dev/null || fail "ctr images import failed"
check_listed localhost/greet:latest "ctr images import"

# Its own folders for the run's pipes and runc's state; no network but
# loopback in the container's own namespace.
status=0
timeout $engine_deadline "${ctr[@]}" run --rm --fifo-dir "$scratch/fifo" --runc-root "$scratch/runc" \
    localhost/greet:latest "greet-$$" > "$scratch/out" 2> "$scratch/err" || status=$?
[ "$status" = 0 ] || fail "ctr run: exit status $status: $(cat "$scratch/err")"
cmp -s "$scratch/out" "$scratch/expected" || fail "ctr run wrote: $(od -c "$scratch/out")"
echo "ctr run: the line and exit 0"

timeout $engine_deadline "${ctr[@]}" images pull --plain-http --all-platforms "$registry/greet:latest" \
    > /dev/null || fail "ctr images pull from $registry failed"
check_listed "$registry/greet:latest" "ctr images pull"
