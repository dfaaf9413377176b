# Daemons a test starts for itself, after common.sh: each runs from the
# scratch folder, with its own storage, state and socket there, listening on
# loopback only, and is stopped by its pid when the test ends, however it
# ends. Whatever a daemon mounted under the scratch folder is unmounted before
# the folder is removed.

daemon_pids=()
daemon_names=()
host_folders=()

# The user's runtime folder, of the test's own: skopeo and podman look for a
# registry's credentials there (and podman, run by a normal user, keeps its
# state there), and without one in /run/containers/UID/, which a normal user
# cannot even look into where root's podman made /run/containers (mode 0700).
mkdir -m 0700 "$scratch/run"
export XDG_RUNTIME_DIR=$scratch/run

# Folders on the host that an engine makes where no option moves them
# (dockerd's /run/docker/plugins, the containerd shims' sockets under
# /run/containerd/s): each given that does not exist yet is removed at the
# end, with what it holds below it, if that is only empty folders. The tests
# that use them share CTest's lock on them, so none removes another's.
host_folders_made_here() {
    local folder
    for folder in "$@"; do
        [ -e "$folder" ] || host_folders+=("$folder")
    done
}

# Stops every daemon in the reverse order of their start: SIGTERM, five
# seconds to go, then SIGKILL. Then the mounts under the scratch folder,
# deepest first, and the folder itself.
stop_daemons() {
    local i pid waited
    for ((i = ${#daemon_pids[@]} - 1; i >= 0; i--)); do
        pid=${daemon_pids[i]}
        kill -TERM "$pid" 2> /dev/null || continue
        for ((waited = 0; waited < 50; waited++)); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2> /dev/null; then
            echo "${daemon_names[i]} (pid $pid) did not stop in 5 s: killed" >&2
            kill -KILL "$pid" 2> /dev/null || true
        fi
        wait "$pid" 2> /dev/null || true
    done
    # /proc/mounts escapes a space in a path as \040; mktemp's names have none.
    awk -v root="$scratch/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r |
        while read -r mount; do umount -l "$mount" 2> /dev/null || true; done
    local folder
    for folder in "${host_folders[@]}"; do
        [ -d "$folder" ] && find "$folder" -depth -type d -empty -delete 2> /dev/null
        [ -e "$folder" ] && echo "left on the host, not empty: $folder" >&2
    done
    rm -rf "$scratch"
}
trap stop_daemons EXIT

# Starts NAME, a daemon, in the background with its output in
# $scratch/NAME.log; the command follows NAME.
start_daemon() {
    local name=$1
    shift
    "$@" > "$scratch/$name.log" 2>&1 &
    daemon_pids+=($!)
    daemon_names+=("$name")
}

# Waits up to SECONDS for COMMAND to succeed, while the last daemon started
# is alive; unavailable (the engine cannot start here) if it does not.
await_daemon() {
    local seconds=$1 pid=${daemon_pids[-1]} name=${daemon_names[-1]} tries
    shift
    for ((tries = 0; tries < seconds * 10; tries++)); do
        "$@" > /dev/null 2>&1 && return 0
        kill -0 "$pid" 2> /dev/null || unavailable "$name cannot start here: $(tail -n 5 "$scratch/$name.log")"
        sleep 0.1
    done
    unavailable "$name did not answer within $seconds s: $(tail -n 5 "$scratch/$name.log")"
}

# Starts containerd with its root, state and sockets in the scratch folder,
# no network listener and the CRI plugin off, and waits until it answers;
# sets ctr, the client command that talks to it.
start_containerd() {
    local socket=$scratch/containerd.sock
    cat > "$scratch/containerd.toml" <<TOML
version = 2
root = "$scratch/containerd/root"
state = "$scratch/containerd/state"
disabled_plugins = ["io.containerd.grpc.v1.cri"]
[grpc]
  address = "$socket"
[ttrpc]
  address = "$socket.ttrpc"
[plugins."io.containerd.internal.v1.opt"]
  path = "$scratch/containerd/opt"
TOML
    host_folders_made_here /run/containerd
    start_daemon containerd containerd --config "$scratch/containerd.toml"
    ctr=(ctr --address "$socket")
    await_daemon 20 "${ctr[@]}" version
}

# A TCP port on 127.0.0.1 that nothing listens on.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Starts Debian's registry (distribution) on 127.0.0.1 at a free port, its
# storage under the scratch folder, and sets registry to its HOST:PORT. A port
# that something else took first makes it exit: then another port, thrice.
start_registry() {
    command -v docker-registry > /dev/null || unavailable "docker-registry is not installed"
    command -v curl > /dev/null || unavailable "curl is not installed"
    local attempt tries
    for attempt in 1 2 3; do
        registry=127.0.0.1:$(free_port)
        cat > "$scratch/registry.yml" <<EOF
version: 0.1
log:
  level: warn
storage:
  filesystem:
    rootdirectory: $scratch/registry
http:
  addr: $registry
EOF
        start_daemon registry docker-registry serve "$scratch/registry.yml"
        for ((tries = 0; tries < 100; tries++)); do
            kill -0 "${daemon_pids[-1]}" 2> /dev/null || continue 2
            curl -fsS --max-time 1 "http://$registry/v2/" > /dev/null 2>&1 && return 0
            sleep 0.1
        done
        unavailable "the registry did not answer within 10 s: $(tail -n 5 "$scratch/registry.log")"
    done
    unavailable "the registry cannot start here: $(tail -n 5 "$scratch/registry.log")"
}

# Pushes the layout's tag latest, every platform, to REGISTRY/greet:latest,
# as the README's publish line does.
push_image() {
    timeout 60 skopeo copy --quiet --all --preserve-digests --dest-tls-verify=false \
        "oci:$1:latest" "docker://$2/greet:latest"
}

# podman with everything of its own under the scratch folder: storage (vfs,
# which needs no mounts), runc's state, and its temporary folder, which holds
# its locks (as files, not in the shared memory every podman on the host
# uses) and its containers' exit files. runc, because crun refuses this
# machine's hybrid cgroup layout. The limits, no higher than this shell's,
# which a root without CAP_SYS_RESOURCE cannot raise, are in the
# containers.conf too, for `kube play`, which takes no --ulimit; ulimits
# holds them as `run` takes them. Sets engine to the command.
podman_engine() {
    local nofile nproc tool list
    # Run by a normal user, podman maps the image's owners into a user
    # namespace with newuidmap and newgidmap, from the ranges of ids that
    # /etc/subuid and /etc/subgid give the user.
    if [ "$(id -u)" != 0 ]; then
        for tool in newuidmap newgidmap; do
            command -v "$tool" > /dev/null ||
                unavailable "podman run by a normal user needs $tool (package uidmap), which is not installed"
        done
        for list in /etc/subuid /etc/subgid; do
            grep -qE "^($(id -un)|$(id -u)):" "$list" 2> /dev/null ||
                unavailable "podman run by a normal user needs a range of ids for $(id -un) in $list, which has none"
        done
    fi
    nofile=$(ulimit -n)
    nproc=$(ulimit -u)
    [ "$nofile" = unlimited ] || [ "$nofile" -gt 1024 ] && nofile=1024
    [ "$nproc" = unlimited ] || [ "$nproc" -gt 1024 ] && nproc=1024
    ulimits=(--ulimit "nofile=$nofile:$nofile" --ulimit "nproc=$nproc:$nproc")
    # The networks too are the test's own: stop_podman's system reset
    # removes every network in podman's network folder, which would
    # otherwise be the machine's (/etc/cni/net.d), with a user's own in it.
    cat > "$scratch/containers.conf" <<EOC
[containers]
default_ulimits = ["nofile=$nofile:$nofile", "nproc=$nproc:$nproc"]
[engine]
lock_type = "file"
[network]
network_config_dir = "$scratch/networks"
EOC
    export CONTAINERS_CONF=$scratch/containers.conf
    engine=(podman --root "$scratch/podman" --runroot "$scratch/podman-run" --tmpdir "$scratch/podman-tmp"
            --storage-driver vfs --runtime runc --runtime-flag "root=$scratch/runc")
    trap stop_podman EXIT
}

# Removes every pod and container podman made here, then kills by its pid
# any of their processes that outlived that (conmon, and the container's
# first process), then the daemons.
stop_podman() {
    timeout 30 "${engine[@]}" pod rm --all --force --time 0 > /dev/null 2>&1 || true
    timeout 30 "${engine[@]}" rm --all --force --time 0 > /dev/null 2>&1 || true
    local pidfile pid
    for pidfile in $(find "$scratch/podman-run" \( -name conmon.pid -o -name pidfile \) 2> /dev/null); do
        pid=$(cat "$pidfile" 2> /dev/null) || continue
        [ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null && echo "podman left pid $pid: killed" >&2
    done
    timeout 30 "${engine[@]}" system reset --force > /dev/null 2>&1 || true
    stop_daemons
}
