# The README's podman line, word for word as it prints it, run as a user
# runs it: from a checkout whose path has capitals, as many home folders'
# do, with podman's configuration and storage of the test's own, set the way
# a user's are (CONTAINERS_CONF, CONTAINERS_STORAGE_CONF), which the line
# cannot be given. It prints the line, exits 0, and leaves no image and no
# container in the store. docs/image.md gives the same line.
# podman names an image that it takes from a layout after the layout's
# path. Two runs show that this test sees what a line does there: with the
# absolute path that the line once had, it fails in that checkout, since a
# name has no capitals; without --rmi, it leaves an image named after the
# path in the store.
# Usage: podman_line.sh SOURCE_DIR BUILD_DIR
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/readme.sh"
source_dir=$1
build=$2
command -v podman > /dev/null || unavailable "podman is not installed"
command -v runc > /dev/null || unavailable "runc is not installed"

line=$(readme_block "$source_dir/README.md" '^podman run .* oci:')
[ "$(wc -l <<< "$line")" = 1 ] || fail "README.md's podman block is not one line: $line"
grep -qxF -- "$line" "$source_dir/docs/image.md" || fail "docs/image.md does not give the README's podman line: $line"

# The checkout: the build's image where the README's build writes it.
checkout=$scratch/Home/Greet
mkdir -p "$checkout/build"
cp -a "$build/image" "$checkout/build/image"

# podman as the other tests have it (podman_engine: what it needs here,
# and its end), but set up by its configuration files alone, since the line
# takes no option for that: everything podman keeps is here (but for the
# cache of blobs' digests, which podman run by root keeps in
# /var/lib/containers/cache, whatever it is told), its storage
# (vfs, which needs no mounts), its state, its locks (as files, not in the
# shared memory every podman on the host uses), its networks'
# configuration, so that the reset at the end touches none of the host's,
# and runc, because crun refuses this machine's hybrid cgroup layout, with
# its state here too.
podman_engine
mkdir -p "$scratch/bin"
printf '#!/bin/sh\nexec runc --root "%s" "$@"\n' "$scratch/runc" > "$scratch/bin/runc"
chmod 0755 "$scratch/bin/runc"
cat > "$scratch/containers.conf" <<EOF
[engine]
lock_type = "file"
tmp_dir = "$scratch/podman-tmp"
events_logger = "file"
runtime = "runc"
[engine.runtimes]
runc = ["$scratch/bin/runc"]
[network]
network_config_dir = "$scratch/networks"
EOF
cat > "$scratch/storage.conf" <<EOF
[storage]
driver = "vfs"
graphroot = "$scratch/podman"
runroot = "$scratch/podman-run"
EOF
export CONTAINERS_CONF=$scratch/containers.conf CONTAINERS_STORAGE_CONF=$scratch/storage.conf
# And the temporary files podman makes on the way.
mkdir "$scratch/podman-tmp-files"
export TMPDIR=$scratch/podman-tmp-files
engine=(podman)

# Runs LINE in the checkout, with a minute for podman's own work and the run.
run_line() {
    (cd "$checkout" && timeout --kill-after=5 60 sh -c "$1") > "$scratch/out" 2> "$scratch/err"
}

# What the store holds: every image, by name and id, and every container.
store() {
    podman images --all --noheading --format '{{.Repository}}:{{.Tag}} {{.ID}}'
    podman ps --all --noheading --format '{{.ID}} {{.Image}}'
}

[ -z "$(store)" ] || fail "the store is not empty to begin with: $(store)"
status=0
run_line "$line" || status=$?
[ "$status" = 0 ] || fail "the README's line exited $status in $checkout: $(cat "$scratch/err")"
cmp -s "$scratch/out" "$scratch/expected" || fail "the README's line wrote: $(od -c "$scratch/out")"
left=$(store)
[ -z "$left" ] || fail "the README's line left in the store: $left"
echo "$line: in $checkout, the line and exit 0, and nothing left in the store"

# The line as it once was, with the layout by its absolute path.
absolute=${line/oci:build\/image/oci:\$PWD/build/image}
[ "$absolute" != "$line" ] || fail "the README's line does not name oci:build/image"
if run_line "$absolute"; then
    fail "$absolute ran in $checkout, whose path has capitals"
fi
grep -q 'repository name must be lowercase' "$scratch/err" ||
    fail "$absolute failed in $checkout, but not for the capitals: $(cat "$scratch/err")"
echo "with oci:\$PWD: podman refuses the path's capitals"

# The line less --rmi: an image named after the path stays.
kept=${line/ --rmi/}
[ "$kept" != "$line" ] || fail "the README's line has no --rmi"
run_line "$kept" || fail "$kept failed: $(cat "$scratch/err")"
left=$(store)
[[ $left == localhost/build/image:latest\ * ]] || fail "without --rmi, the store holds: ${left:-nothing}"
echo "without --rmi: localhost/build/image:latest stays in the store"
