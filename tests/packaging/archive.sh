# The release's image tar: its index.json names it (the OCI ref name and
# containerd's image name, the build's GREET_IMAGE_NAME and the version) and
# each image carries its version, licence, title and time; skopeo reads it as
# an oci-archive, podman loads it under its name (in localhost/ where the
# name has no registry, as podman puts every such name), and containerd's ctr
# imports it under the name as it is, each seeing the same index digest.
# Where docs/release.md publishes the digest for this set of platforms and
# every executable is one docs/release.md publishes, the digest is that one.
# Usage: archive.sh SOURCE_DIR BUILD_DIR VERSION DEFAULT_EPOCH IMAGE_NAME NAME|BINARY|CXX_COMPILER...
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/published.sh"
notes=$1/docs/release.md
build=$2
version=$3
default_epoch=$4
epoch=${SOURCE_DATE_EPOCH:-$default_epoch}
image_name=$5
shift 5
name=$image_name:$version
archive=$build/dist/greet-$version-oci.tar
# podman keeps a name whose first component is a registry (a host with a dot
# or a port, or localhost) as it is, and puts any other under localhost/.
first=${image_name%%/*}
if [[ $image_name == */* && ( $first == *.* || $first == *:* || $first == localhost ) ]]; then
    loaded=$name
else
    loaded=localhost/$name
fi
command -v python3 > /dev/null || unavailable "python3 is not installed"
command -v skopeo > /dev/null || unavailable "skopeo is not installed"
command -v podman > /dev/null || unavailable "podman is not installed"

# The annotations, and the index digest, from the tar itself.
digest=$(python3 - "$archive" "$version" "$name" "$epoch" <<'PYTHON'
import datetime, json, sys, tarfile
archive, version, name, epoch = sys.argv[1:]
created = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
tar = tarfile.open(archive)
def blob(descriptor):
    return json.load(tar.extractfile("blobs/sha256/" + descriptor["digest"].split(":")[1]))
entries = json.load(tar.extractfile("index.json"))["manifests"]
if len(entries) != 1:
    sys.exit(f"index.json holds {len(entries)} descriptors")
wanted = {"org.opencontainers.image.ref.name": version, "io.containerd.image.name": name}
if entries[0].get("annotations") != wanted:
    sys.exit(f"index.json's descriptor is annotated {entries[0].get('annotations')}, expected {wanted}")
wanted = {"org.opencontainers.image.version": version, "org.opencontainers.image.licenses": "MIT",
          "org.opencontainers.image.title": "greet", "org.opencontainers.image.created": created}
for descriptor in blob(entries[0])["manifests"]:
    if blob(descriptor).get("annotations") != wanted:
        sys.exit(f"{descriptor['platform']}: annotated {blob(descriptor).get('annotations')}, expected {wanted}")
print(entries[0]["digest"])
PYTHON
) || fail "the image tar: $digest"
echo "index.json names $name, tag $version; every image its version, licence, title and time"

# skopeo: the index as it reads it from the archive.
index=$(timeout 60 skopeo inspect --raw "oci-archive:$archive") || fail "skopeo cannot read $archive"
[ "sha256:$(printf '%s' "$index" | sha256sum | cut -d' ' -f1)" = "$digest" ] ||
    fail "skopeo reads another index than $digest"
timeout 60 skopeo copy --quiet --all "oci-archive:$archive" "oci:$scratch/copied:$version" ||
    fail "skopeo copy --all from the archive failed"
echo "skopeo: reads index $digest and copies every image"

# podman: loaded into storage of its own, removed with the scratch folder.
podman_engine
timeout 60 "${engine[@]}" load --quiet -i "$archive" > "$scratch/loaded" 2>&1 || fail "podman load: $(cat "$scratch/loaded")"
grep -qx "Loaded image: $loaded" "$scratch/loaded" || fail "podman load: $(cat "$scratch/loaded"), expected $loaded"
listed=$("${engine[@]}" images --format '{{.Repository}}:{{.Tag}} {{.Digest}}')
[ "$listed" = "$loaded $digest" ] || fail "podman's store holds $listed, expected $loaded $digest alone"
echo "podman load: $loaded, index $digest, and nothing else"

# containerd: a daemon of this test's own, with its folders and its socket
# here and no network listener, stopped by its pid whatever happens.
if have containerd && have ctr; then
    start_containerd
    timeout 60 "${ctr[@]}" images import --all-platforms "$archive" > /dev/null ||
        fail "ctr images import failed"
    imported=$(timeout 10 "${ctr[@]}" images list | awk -v n="$name" '$1 == n { print $3 }')
    [ "$imported" = "$digest" ] || fail "ctr lists $name as ${imported:-nothing}, expected $digest"
    echo "ctr images import: $name, index $digest"
fi

# The published digest, for the same platforms and the same executables.
configured_platforms "$notes" "$@"
published=$(published_index "$notes" "${names[@]}")
if [ -z "$published" ]; then
    echo "docs/release.md publishes no index digest for ${names[*]}: not compared"
elif [ "$published_binaries" = 0 ] || [ "$epoch" != "$default_epoch" ]; then
    echo "not every executable is one docs/release.md publishes, or SOURCE_DATE_EPOCH is another: not compared"
else
    [ "$digest" = "$published" ] || fail "index $digest; docs/release.md publishes $published for ${names[*]}"
    echo "index $digest, as docs/release.md publishes for ${names[*]}"
fi
