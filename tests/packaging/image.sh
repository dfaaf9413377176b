# The image target writes a valid OCI layout whose one layer holds only
# /hello, and that /hello runs as the only file in an otherwise empty root.
# Usage: image.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
build=$1
command -v python3 > /dev/null || unavailable "python3 is not installed"

cmake --build "$build" --target image > /dev/null
rootfs=$scratch/rootfs
mkdir "$rootfs"
python3 "$(dirname "$0")/check_oci.py" "$build/image" "$build/hello" "$rootfs"

# umoci reads the layout as any OCI tool would, checking every digest.
if have umoci; then
    umoci unpack --rootless --image "$build/image:latest" "$scratch/bundle" > /dev/null
    listing=$(cd "$scratch/bundle/rootfs" && find . | sort | tr '\n' ' ')
    [ "$listing" = ". ./hello " ] || fail "umoci unpacked: $listing"
fi

if [ "$(id -u)" = 0 ]; then
    chroot "$rootfs" /hello > "$scratch/out" || fail "exit status $?"
elif command -v bwrap > /dev/null; then
    bwrap --bind "$rootfs" / --unshare-all --die-with-parent /hello > "$scratch/out" || fail "exit status $?"
else
    unavailable "neither root for chroot nor bubblewrap to run the image's root"
fi
cmp -s "$scratch/out" "$scratch/expected" || fail "in the empty root it wrote: $(od -c "$scratch/out")"
echo "ran /hello alone in the image's root: the line and exit 0"
