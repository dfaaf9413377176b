# The Kubernetes manifests: the Pod and the Job agree, and the Pod, pointed
# at the image pushed to a registry on loopback, runs under podman's
# `kube play` as a cluster node would run it: its container's log holds
# exactly the line, and it exits 0.
# Usage: kubernetes.sh SOURCE_DIR BUILD_DIR
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source_dir=$1
build=$2
need_tools podman runc skopeo python3
python3 -c 'import yaml' 2> /dev/null || unavailable "python3-yaml is not installed"
# podman builds the Pod's infra image itself, around catatonit.
[ -x /usr/libexec/podman/catatonit ] || unavailable "catatonit is not installed"
here=$(dirname "$0")
manifests=$source_dir/deploy/kubernetes
layout=$(realpath "$build/image")

python3 "$here/check_kubernetes.py" "$manifests/greet-pod.yaml" "$manifests/greet-job.yaml"

start_registry
push_image "$layout" "$registry" || fail "skopeo could not push to $registry"
index=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["manifests"][0]["digest"])' \
    "$layout/index.json")
# The manifest as it is, but for the image: this build's, by its digest.
sed "s|^\( *image: \).*|\1$registry/greet@$index|" "$manifests/greet-pod.yaml" > "$scratch/greet-pod.yaml"

# The limits, which kube play cannot be given, are in podman_engine's
# containers.conf.
podman_engine
# Run by a normal user, podman sets the Pod's cpu and memory limits only in a
# cgroup v2 tree whose cpu and memory controllers the user was given (as a
# systemd user session delegates them); cgroup v1 gives a user none.
if [ "$(id -u)" != 0 ]; then
    layout=v1
    [ "$(stat -fc %T /sys/fs/cgroup)" = cgroup2fs ] && layout=v2
    cgroup=$(awk -F: '$1 == 0 { print $3 }' /proc/self/cgroup)
    controllers=$(cat "/sys/fs/cgroup$cgroup/cgroup.controllers" 2> /dev/null) || true
    for controller in cpu memory; do
        [[ " $controllers " == *" $controller "* ]] ||
            unavailable "podman run by a normal user cannot set the Pod's $controller limit: cgroup $layout" \
                "here gives this user no $controller controller"
    done
fi

timeout 60 "${engine[@]}" kube play --quiet --tls-verify=false --network none "$scratch/greet-pod.yaml" \
    > /dev/null 2> "$scratch/err" || fail "podman kube play: $(cat "$scratch/err")"
# The container is named after the Pod and itself.
status=$(timeout 5 "${engine[@]}" wait greet-greet) || fail "the Pod's container did not end within 5 s"
[ "$status" = 0 ] || fail "the Pod's container exited $status"
"${engine[@]}" logs greet-greet > "$scratch/out" 2> "$scratch/err" || fail "podman logs: $(cat "$scratch/err")"
cmp -s "$scratch/out" "$scratch/expected" || fail "the Pod's log holds: $(od -c "$scratch/out")"
settings=$("${engine[@]}" inspect --format '{{.Config.User}} {{.HostConfig.ReadonlyRootfs}} {{.HostConfig.SecurityOpt}}' greet-greet)
[ "$settings" = "65534:65534 true [no-new-privileges]" ] ||
    fail "the Pod's container ran as user, read-only, options: $settings"
echo "podman kube play: the Pod's log holds the line, and it exited 0, as 65534 on a read-only root"
# The Pod's infra container would run on: the Pod goes, as it would on a node.
timeout 30 "${engine[@]}" kube down "$scratch/greet-pod.yaml" > /dev/null || fail "podman kube down failed"
