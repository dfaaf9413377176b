#!/usr/bin/env bash
# Fetches the Debian kernel NAME of the records in KERNELS (this folder's
# kernels/) into a cache folder shared by every build folder, with apt state
# of its own:
#
#   fetch.sh CACHE KERNELS NAME
#
# leaves CACHE/NAME/ holding kernel (the image qemu loads), version (the
# kernel's release), size (the bytes fetched) and source (the record's
# release, architecture and package, which a later fetch compares). The
# machine's apt configuration, lists and dpkg's architectures are never read
# or changed: apt is pointed at a sources list, lists, archives and an empty
# dpkg status of this cache's own, with APT::Architectures set to the one
# architecture (apt.sh). Exits 77 with the reason when apt-get or the package
# cannot be had (1 where GREET_REQUIRE_TOOLS=1), 1 on any other failure.
set -euo pipefail
cache=$1 kernels=$2 name=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

kernel_record "$kernels" "$name"
release=$(field release) debian=$(field debian) package=$(field package)
[ -z "$(field build)" ] || fail "$kernels/$name.toml has a build field: it is built, not fetched"
[ -n "$release" ] && [ -n "$debian" ] && [ -n "$package" ] ||
    fail "$kernels/$name.toml lacks one of release, debian and package, which a fetch needs"

command -v apt-get >/dev/null || skip "apt-get is not installed"
command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"

out=$cache/$name
mkdir -p "$cache"
# One fetch of a kernel at a time, whichever build folder asks.
exec 9>"$cache/$name.lock"
flock -w 600 9 || fail "timed out waiting for $cache/$name.lock"
# What was fetched is kept while the record still asks for the same release,
# architecture and package.
source="$release $debian $package"
if [ -s "$out/kernel" ] && [ -s "$out/version" ] &&
    [ "$(cat "$out/source" 2>/dev/null)" = "$source" ]; then
    echo "cached: $name $(cat "$out/version"), $(cat "$out/size") bytes fetched"
    exit 0
fi

. "$here/apt.sh"
apt_state "$cache" "$release" "$debian"

# A metapackage (linux-image-cloud-amd64) depends on the versioned package
# that holds the kernel; follow it until a package ships /boot.
resolve() {
    local name=$1 depth
    for depth in 1 2 3; do
        local depends
        depends=$(apt-cache "${apt_options[@]}" show "$name" 2>/dev/null |
            awk -F': ' '/^Depends:/ { print $2; exit }')
        local next
        next=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep '^linux-image-' | head -n 1 || true)
        [ -n "$next" ] || break
        name=$next
    done
    echo "$name"
}
apt-cache "${apt_options[@]}" show "$package" >/dev/null 2>&1 || skip "$release/$debian has no package $package"
image=$(resolve "$package")
# Newer releases keep the kernel itself in a linux-binary-* package that the
# versioned image package depends on.
binary=$(apt-cache "${apt_options[@]}" show "$image" 2>/dev/null |
    awk -F': ' '/^Depends:/ { print $2; exit }' | tr ',' '\n' | sed 's/^ *//; s/ .*//' |
    grep '^linux-binary-' | head -n 1 || true)

work=$(mktemp -d "$cache/.fetch-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get "${apt_options[@]}" -q download "$image" $binary) >"$work/download.log" 2>&1 ||
    skip "cannot download $image for $release/$debian: $(tail -n 3 "$work/download.log" | tr '\n' ' ')"
debs_size=$(cat "$work"/*.deb | wc -c)
mkdir "$work/root"
for deb in "$work"/*.deb; do
    dpkg-deb -x "$deb" "$work/root"
done

# The kernel: vmlinuz where the architecture boots a compressed image,
# vmlinux (an ELF file) where qemu loads that instead (Power, MIPS).
# Newer releases keep it at /usr/lib/modules/VERSION/ instead of /boot.
kernel=$(ls "$work"/root/boot/vmlinu[xz]-* 2>/dev/null | head -n 1 || true)
if [ -n "$kernel" ]; then
    version=${kernel##*/vmlinu?-}
else
    kernel=$(ls "$work"/root/usr/lib/modules/*/vmlinu[xz] 2>/dev/null | head -n 1 || true)
    [ -n "$kernel" ] || fail "$image has no /boot/vmlinuz, /boot/vmlinux or /usr/lib/modules/*/vmlinuz"
    version=$(basename "$(dirname "$kernel")")
fi

rm -rf "$out.new"
mkdir "$out.new"
cp "$kernel" "$out.new/kernel"
echo "$version" >"$out.new/version"
echo "$source" >"$out.new/source"
echo $((lists_size + debs_size)) >"$out.new/size"
rm -rf "$out"
mv "$out.new" "$out"
echo "fetched: $name $version ($image), $((lists_size + debs_size)) bytes ($lists_size of lists, $debs_size of packages)"
