#!/usr/bin/env bash
# Fetches the kernel and busybox-static of one Debian architecture into a
# cache folder shared by every build folder, with apt state of its own:
#
#   fetch.sh CACHE KERNELS_TABLE DEBIAN_ARCH
#
# leaves CACHE/DEBIAN_ARCH/ holding kernel (the image qemu loads), busybox,
# version (the kernel's release), size (the bytes fetched) and source (the
# table's release and package, which a later fetch compares). The machine's
# apt configuration, lists and dpkg's architectures are never read or
# changed: apt is pointed at a sources list, lists, archives and an empty
# dpkg status of this cache's own, with APT::Architectures set to the one
# architecture. Exits 77 with the reason when apt-get or the package cannot
# be had (1 where HELLO_REQUIRE_TOOLS=1), 1 on any other failure.
set -euo pipefail
cache=$1 table=$2 arch=$3

skip() {
    if [ "${HELLO_REQUIRE_TOOLS:-}" = 1 ]; then
        echo "FAIL: $* (HELLO_REQUIRE_TOOLS=1)"
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

row=$(grep -v '^#' "$table" | awk -F'|' -v a="$arch" '{ k = $1; gsub(/ /, "", k) } k == a' || true)
[ -n "$row" ] || { echo "$table has no row for $arch"; exit 1; }
cell() { echo "$row" | awk -F'|' -v n="$1" '{ gsub(/^ +| +$/, "", $n); print $n }'; }
release=$(cell 2) package=$(cell 3)

command -v apt-get >/dev/null || skip "apt-get is not installed"
command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"

out=$cache/$arch
mkdir -p "$cache"
# One fetch of an architecture at a time, whichever build folder asks.
exec 9>"$cache/$arch.lock"
flock -w 600 9 || { echo "timed out waiting for $cache/$arch.lock"; exit 1; }
# What was fetched is kept while the table still asks for the same release
# and package.
source="$release $package"
if [ -s "$out/kernel" ] && [ -s "$out/busybox" ] && [ -s "$out/version" ] &&
    [ "$(cat "$out/source" 2>/dev/null)" = "$source" ]; then
    echo "cached: $arch $(cat "$out/version"), $(cat "$out/size") bytes fetched"
    exit 0
fi

state=$cache/apt/$release-$arch
mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/etc/preferences.d" "$state/etc/apt.conf.d"
: >"$state/status"
cat >"$state/etc/sources.list" <<SOURCES
deb [arch=$arch] http://deb.debian.org/debian $release main
SOURCES
apt_options=(
    -o "Dir::Etc::main=/dev/null"
    -o "Dir::Etc::parts=$state/etc/apt.conf.d"
    -o "Dir::Etc::sourcelist=$state/etc/sources.list"
    -o "Dir::Etc::sourceparts=-"
    -o "Dir::Etc::preferences=/dev/null"
    -o "Dir::Etc::preferencesparts=$state/etc/preferences.d"
    -o "Dir::State=$state"
    -o "Dir::State::lists=$state/lists"
    -o "Dir::State::status=$state/status"
    -o "Dir::Cache=$state"
    -o "Dir::Cache::archives=$state/archives"
    -o "Dir::Cache::pkgcache="
    -o "Dir::Cache::srcpkgcache="
    -o "APT::Architecture=$arch"
    -o "APT::Architectures=$arch"
    -o "Acquire::Languages=none"
    -o "Acquire::GzipIndexes=true"
    -o "Acquire::IndexTargets::deb::Contents-deb::DefaultEnabled=false"
    -o "Dir::Etc::trusted=/dev/null"
    -o "Dir::Etc::trustedparts=/usr/share/keyrings"
    -o "Debug::NoLocking=true"
    # apt's own download user may not enter a cache under a home folder.
    -o "APT::Sandbox::User=$(id -un)"
)
apt-get "${apt_options[@]}" -q update >"$state/update.log" 2>&1 ||
    skip "the package registry cannot be reached for $release/$arch: $(tail -n 3 "$state/update.log" | tr '\n' ' ')"
# What apt fetched for the lists, as it reports it ("Fetched 8663 kB in 1s").
lists_size=$(awk '/^Fetched / {
    n = $2; u = $3
    if (u == "kB") n *= 1000; else if (u == "MB") n *= 1000000; else if (u == "GB") n *= 1000000000
    printf "%d", n }' "$state/update.log")
lists_size=${lists_size:-0}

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
apt-cache "${apt_options[@]}" show "$package" >/dev/null 2>&1 || skip "$release/$arch has no package $package"
image=$(resolve "$package")
# Newer releases keep the kernel itself in a linux-binary-* package that the
# versioned image package depends on.
binary=$(apt-cache "${apt_options[@]}" show "$image" 2>/dev/null |
    awk -F': ' '/^Depends:/ { print $2; exit }' | tr ',' '\n' | sed 's/^ *//; s/ .*//' |
    grep '^linux-binary-' | head -n 1 || true)

work=$(mktemp -d "$cache/.fetch-$arch.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get "${apt_options[@]}" -q download "$image" $binary busybox-static) >"$work/download.log" 2>&1 ||
    skip "cannot download $image and busybox-static for $release/$arch: $(tail -n 3 "$work/download.log" | tr '\n' ' ')"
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
    [ -n "$kernel" ] || { echo "$image has no /boot/vmlinuz, /boot/vmlinux or /usr/lib/modules/*/vmlinuz"; exit 1; }
    version=$(basename "$(dirname "$kernel")")
fi
# /bin/busybox, or /usr/bin/busybox where /bin is merged into /usr.
busybox=$(ls "$work"/root/bin/busybox "$work"/root/usr/bin/busybox 2>/dev/null | head -n 1 || true)
[ -n "$busybox" ] || { echo "busybox-static for $arch has no /bin/busybox"; exit 1; }

rm -rf "$out.new"
mkdir "$out.new"
cp "$kernel" "$out.new/kernel"
cp "$busybox" "$out.new/busybox"
echo "$version" >"$out.new/version"
echo "$source" >"$out.new/source"
echo $((lists_size + debs_size)) >"$out.new/size"
rm -rf "$out"
mv "$out.new" "$out"
echo "fetched: $arch $version ($image), $((lists_size + debs_size)) bytes ($lists_size of lists, $debs_size of packages)"
