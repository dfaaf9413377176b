#!/usr/bin/env bash
# Fetches and unpacks Debian's kernel source package once, into the cache
# folder that every build folder shares, for build.sh:
#
#   source.sh CACHE RELEASE PACKAGE
#
# leaves CACHE/source/PACKAGE/ holding tree (the unpacked source, which every
# kernel is built from out of tree and which no build writes to), version
# (the package's version, part of each built kernel's cache key) and size
# (the bytes fetched). It is kept while the same release and package are
# asked for, so a later run needs no network. apt runs with a state of its
# own, as in fetch.sh (apt.sh); the package is Architecture: all, so the
# state is the machine's own architecture's. Exits 77 with the reason when
# apt-get, the registry or the package cannot be had (1 where
# GREET_REQUIRE_TOOLS=1), 1 on any other failure.
set -euo pipefail
cache=$1 release=$2 package=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

for tool in apt-get dpkg dpkg-deb tar xz; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

out=$cache/source/$package
mkdir -p "$cache/source"
# One unpacking at a time, and none while a kernel is being built from the
# tree: build.sh holds this lock shared for as long as it builds.
exec 9>"$out.lock"
flock -w 1800 9 || fail "timed out waiting for $out.lock"
source="$release $package"
if [ -d "$out/tree" ] && [ -s "$out/version" ] && [ "$(cat "$out/source" 2>/dev/null)" = "$source" ]; then
    echo "cached: $package $(cat "$out/version"), $(cat "$out/size") bytes fetched"
    exit 0
fi

. "$here/apt.sh"
apt_state "$cache" "$release" "$(dpkg --print-architecture)"
apt-cache "${apt_options[@]}" show "$package" >/dev/null 2>&1 || skip "$release has no package $package"

rm -rf "$out.new"
mkdir -p "$out.new"
(cd "$out.new" && apt-get "${apt_options[@]}" -q download "$package") >"$out.new/download.log" 2>&1 ||
    skip "cannot download $package from $release: $(tail -n 3 "$out.new/download.log" | tr '\n' ' ')"
deb=$(ls "$out.new"/*.deb)
version=$(dpkg-deb -f "$deb" Version)
debs_size=$(wc -c <"$deb")
# The package holds the source as one tarball, /usr/src/PACKAGE.tar.xz.
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$out.new" --wildcards './usr/src/*.tar.xz'
tarball=$(ls "$out.new"/usr/src/*.tar.xz | head -n 1)
mkdir "$out.new/tree"
tar -x -J -f "$tarball" -C "$out.new/tree" --strip-components=1
rm -rf "$out.new/usr" "$deb"
echo "$version" >"$out.new/version"
echo "$source" >"$out.new/source"
echo $((lists_size + debs_size)) >"$out.new/size"
rm -rf "$out"
mv "$out.new" "$out"
echo "fetched: $package $version, $((lists_size + debs_size)) bytes ($lists_size of lists, $debs_size of the package)"
