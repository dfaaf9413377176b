# Publishing, as the README does it, to a real registry (Debian's
# docker-registry, on loopback): what the registry then serves is the image
# that was built, under the same index digest, every document and blob byte
# for byte; and each platform pulled back by selection, as an engine on that
# machine would, holds that platform's /greet as built.
# Usage: registry.sh BUILD_DIR [ARCHITECTURE[/VARIANT]=BINARY|QEMU|CPU|CLASS|ORDER|MACHINE]...
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
build=$1
shift
command -v python3 > /dev/null || unavailable "python3 is not installed"
command -v skopeo > /dev/null || unavailable "skopeo is not installed"
here=$(dirname "$0")
layout=$(realpath "$build/image")

start_registry
push_image "$layout" "$registry" || fail "skopeo could not push to $registry"
python3 "$here/check_registry.py" compare "$layout" "$registry" greet

for platform in "$@"; do
    IFS='|' read -r image qemu cpu elf_class order machine <<< "$platform"
    oci=${image%%=*}
    architecture=${oci%%/*}
    variant=
    [ "$oci" = "$architecture" ] || variant=${oci#*/}
    pulled=$scratch/pulled-$architecture$variant
    mkdir -p "$pulled/rootfs"
    timeout 60 skopeo copy --quiet --src-tls-verify=false --preserve-digests \
        --override-os linux --override-arch "$architecture" ${variant:+--override-variant "$variant"} \
        "docker://$registry/greet:latest" "oci:$pulled/layout:latest" || fail "$oci: skopeo could not pull"
    expected=$(python3 "$here/check_registry.py" digest "$layout" "$oci" manifest)
    got=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["manifests"][0]["digest"])' \
        "$pulled/layout/index.json")
    [ "$got" = "$expected" ] || fail "$oci: pulled the manifest $got, the index lists $expected"
    python3 "$here/check_oci.py" image "$pulled/layout" "$image|$elf_class|$order|$machine" "$pulled/rootfs"
    echo "$oci: pulled from the registry by selection: its manifest $got and its /greet as built"
done
