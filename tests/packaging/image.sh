# The image target has written an OCI layout whose tag names an index of every
# configured platform. Checked whole, then as a client on each platform sees
# it: skopeo selects that platform's image, which must be the right one and
# run, as the only file of an otherwise empty folder, under that platform's
# qemu (natively in a chroot for amd64).
# Usage: image.sh BUILD_DIR [ARCHITECTURE[/VARIANT]=BINARY|QEMU|CPU|CLASS|ORDER|MACHINE]...
source "$(dirname "$0")/common.sh"
build=$1
shift
command -v python3 > /dev/null || unavailable "python3 is not installed"
command -v skopeo > /dev/null || unavailable "skopeo is not installed"
checker=$(dirname "$0")/check_oci.py

# Each as check_oci.py takes it: ARCHITECTURE[/VARIANT]=BINARY|CLASS|ORDER|MACHINE.
images=()
for platform in "$@"; do
    IFS='|' read -r image qemu cpu elf_class order machine <<< "$platform"
    images+=("$image|$elf_class|$order|$machine")
done
python3 "$checker" index "$build/image" "${images[@]}"

for platform in "$@"; do
    IFS='|' read -r image qemu cpu elf_class order machine <<< "$platform"
    oci=${image%%=*}
    architecture=${oci%%/*}
    variant=
    [ "$oci" = "$architecture" ] || variant=${oci#*/}
    selected=$scratch/$architecture$variant
    mkdir "$selected"
    skopeo copy --quiet --override-os linux --override-arch "$architecture" \
        ${variant:+--override-variant "$variant"} \
        "oci:$build/image:latest" "oci:$selected/layout:latest"
    mkdir "$selected/rootfs"
    python3 "$checker" image "$selected/layout" "$image|$elf_class|$order|$machine" "$selected/rootfs"
    if [ "$architecture" = amd64 ]; then
        if [ "$(id -u)" = 0 ]; then
            deadline chroot "$selected/rootfs" /greet > "$selected/out" || fail "amd64: exit status $?"
        elif command -v bwrap > /dev/null; then
            deadline bwrap --bind "$selected/rootfs" / --unshare-all --die-with-parent /greet > "$selected/out" ||
                fail "amd64: exit status $?"
        else
            unavailable "neither root for chroot nor bubblewrap to run the image's root"
        fi
        # umoci reads the selected image as any OCI tool would, checking
        # every digest.
        if have umoci; then
            umoci unpack --rootless --image "$selected/layout:latest" "$selected/bundle" > /dev/null
            listing=$(cd "$selected/bundle/rootfs" && find . | sort | tr '\n' ' ')
            [ "$listing" = ". ./greet " ] || fail "umoci unpacked: $listing"
        fi
    elif [ -z "$qemu" ]; then
        # A platform no emulator here runs (x32): its image is selected and
        # checked as built, and not run.
        echo "$oci: selected by skopeo, its /greet as built; nothing here runs it"
        continue
    else
        command -v "$qemu" > /dev/null || unavailable "$qemu is not installed"
        (cd "$selected/rootfs" && deadline "$qemu" -cpu "$cpu" ./greet) > "$selected/out" || fail "$oci: exit status $?"
    fi
    cmp -s "$selected/out" "$scratch/expected" || fail "$oci wrote: $(od -c "$selected/out")"
    echo "$oci: selected by skopeo, ran as the only file of its root: the line and exit 0"
done
