# Docker (Debian's docker.io), a daemon of the test's own with its own data,
# state, socket and pid file and no network of its own: pulling from a
# registry on loopback resolves each platform to that platform's image, and
# the native image, run, prints the line and exits 0. The README's way into a
# daemon without a registry, skopeo's docker-daemon transport, works too.
# Usage: docker.sh BUILD_DIR [ARCHITECTURE[/VARIANT]=BINARY|...]...
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
build=$1
shift
need_tools dockerd docker skopeo python3
here=$(dirname "$0")
layout=$(realpath "$build/image")

start_registry
push_image "$layout" "$registry" || fail "skopeo could not push to $registry"

# The registry speaks plain http, which docker allows only for a registry its
# configuration names as insecure. No bridge, no iptables: nothing of the
# host's network is touched. vfs, which needs no overlay mounts.
cat > "$scratch/docker.json" <<EOF
{"insecure-registries": ["$registry"]}
EOF
socket=unix://$scratch/docker.sock
host_folders_made_here /run/docker /run/containerd
start_daemon dockerd dockerd --data-root "$scratch/docker" --exec-root "$scratch/docker-exec" \
    --pidfile "$scratch/docker.pid" -H "$socket" --config-file "$scratch/docker.json" \
    --iptables=false --ip6tables=false --bridge=none --storage-driver vfs
export DOCKER_HOST=$socket
await_daemon 20 docker info

# Each engine's own wait: a pull or a run that takes longer has hung.
engine_deadline=30
for platform in "$@"; do
    oci=${platform%%=*}
    timeout $engine_deadline docker pull --quiet --platform "linux/$oci" "$registry/greet:latest" > /dev/null \
        2> "$scratch/err" || fail "docker pull --platform linux/$oci: $(cat "$scratch/err")"
    # An image's id is the digest of its configuration, which names its manifest.
    id=$(docker image inspect --format '{{.Id}}' "$registry/greet:latest")
    expected=$(python3 "$here/check_registry.py" digest "$layout" "$oci" config)
    [ "$id" = "$expected" ] || fail "docker pull --platform linux/$oci gave the image $id, expected $expected"
    echo "linux/$oci: docker pulled its own image, $id"
done

# The native image, on no network at all.
timeout $engine_deadline docker pull --quiet --platform linux/amd64 "$registry/greet:latest" > /dev/null \
    2> "$scratch/err" || fail "docker pull: $(cat "$scratch/err")"
status=0
timeout $engine_deadline docker run --rm --network none "$registry/greet:latest" > "$scratch/out" 2> "$scratch/err" ||
    status=$?
[ "$status" = 0 ] || fail "docker run: exit status $status: $(cat "$scratch/err")"
cmp -s "$scratch/out" "$scratch/expected" || fail "docker run wrote: $(od -c "$scratch/out")"
echo "docker run: the line and exit 0"

timeout $engine_deadline skopeo copy --quiet --dest-daemon-host "$socket" \
    "oci:$layout:latest" docker-daemon:greet:latest || fail "skopeo copy to the docker daemon failed"
status=0
timeout $engine_deadline docker run --rm --network none greet > "$scratch/out" 2> "$scratch/err" || status=$?
[ "$status" = 0 ] || fail "docker run of the copied image: exit status $status: $(cat "$scratch/err")"
cmp -s "$scratch/out" "$scratch/expected" || fail "docker run of the copied image wrote: $(od -c "$scratch/out")"
echo "skopeo copy to docker-daemon:, then docker run: the line and exit 0"
