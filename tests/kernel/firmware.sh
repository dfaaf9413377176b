#!/usr/bin/env bash
# Builds the firmware that a kernel of the records in kernels/ is started
# by, from Debian's own source of the machine's qemu, into the cache folder
# that every build folder shares:
#
#   firmware.sh CACHE FIRMWARE QEMU_PACKAGE CC
#
# FIRMWARE is a value of a record's firmware field; opensbi-riscv32, the
# only one, is OpenSBI's generic platform for 32-bit RISC-V, fw_dynamic,
# which qemu-system-riscv32's virt machine starts in machine mode and which
# starts the kernel in supervisor mode. Debian packages OpenSBI's build for
# 64-bit RISC-V alone (qemu-system-data's
# opensbi-riscv64-generic-fw_dynamic.bin, built from roms/opensbi of the
# qemu source package by debian/rules); this is the same source built the
# same way for 32 bits. The source is the qemu source package at the version
# that QEMU_PACKAGE (the record's qpackage, which brings its qemu program)
# was built from, so that the firmware follows the emulator; it comes
# through apt's deb-src lines made from the machine's own sources, with a
# state of this cache's own (apt.sh), and only roms/opensbi is unpacked
# from its orig tarball. CC is the C compiler of the platform it boots, whose prefix names
# the cross tools (the riscv64 compiler builds 32-bit code as well).
#
# It leaves CACHE/firmware/FIRMWARE/ holding firmware (the image for
# qemu's -bios), version (the source package's), key (what it was built
# from), size (the bytes fetched), bytes (the image's) and seconds (the fetch
# and the build). It is kept while the key is the same: the source version,
# the build's options and the compiler's --version; so a warm cache needs no
# network, and an upgrade of qemu or of the compiler builds it again. Exits
# 77 with the reason when a tool, the source or the registry cannot be had
# (1 where GREET_REQUIRE_TOOLS=1), 1 on any other failure.
set -euo pipefail
cache=$1 firmware=$2 qemu_package=$3 cc=$4
here=$(cd "$(dirname "$0")" && pwd)
jobs=${GREET_KERNEL_JOBS:-$(nproc)}
. "$here/common.sh"

# OpenSBI's make options for each firmware: Debian's own (debian/rules:
# PLATFORM=generic), and the width of the registers.
case $firmware in
opensbi-riscv32) options=(PLATFORM=generic PLATFORM_RISCV_XLEN=32) image=platform/generic/firmware/fw_dynamic.bin ;;
*) fail "no firmware is named $firmware (the records' firmware fields name opensbi-riscv32)" ;;
esac

for tool in apt-get dpkg dpkg-query tar xz make; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
command -v "$cc" >/dev/null || skip "$cc is not installed"
case $cc in
*-gcc) ;;
*) fail "$cc is not a GNU cross compiler, which OpenSBI's build here wants" ;;
esac
# The source version of the machine's qemu (without a binary upload's +bN).
version=$(dpkg-query -W -f '${db:Status-Abbrev} ${source:Package} ${source:Version}' "$qemu_package" 2>/dev/null |
    awk '$1 == "ii" && $2 == "qemu" { print $3 }' || true)
[ -n "$version" ] || skip "$qemu_package is not installed (apt-get install $qemu_package)"

out=$cache/firmware/$firmware
mkdir -p "$cache/firmware"
# One build of a firmware at a time, whichever build folder asks.
exec 9>"$out.lock"
flock -w 900 9 || fail "timed out waiting for $out.lock"
key=$({
    echo "qemu $version roms/opensbi"
    echo "${options[*]}"
    "$cc" --version
} | sha256sum | cut -d' ' -f1)
if [ -s "$out/firmware" ] && [ "$(cat "$out/key" 2>/dev/null)" = "$key" ]; then
    echo "cached: $firmware from qemu $(cat "$out/version"), $(cat "$out/bytes") bytes, $(cat "$out/size") bytes fetched"
    exit 0
fi

started=$(date +%s.%N)
. "$here/apt.sh"
apt_source_state "$cache"
work=$(mktemp -d "$cache/.firmware-$firmware.XXXXXX")
trap 'rm -rf "$work"' EXIT
# apt checks each file against the Sources index that the signed Release
# names.
(cd "$work" && apt-get "${apt_options[@]}" -q source --download-only "qemu=$version") >"$work/download.log" 2>&1 ||
    skip "cannot download the source of qemu $version, which $qemu_package was built from: $(tail -n 3 "$work/download.log" | tr '\n' ' ')"
orig=$(ls "$work"/qemu_*.orig.tar.xz)
debian=$(ls "$work"/qemu_*.debian.tar.xz)
fetched=$(cat "$work"/qemu_* | wc -c)
# The firmware is built from the orig tarball alone, as debian/rules builds
# it; that is Debian's source only while none of Debian's patches touches
# it.
mkdir "$work/debian"
tar -x -J -f "$debian" -C "$work/debian"
patched=$(grep -l '^+++ [^ ]*roms/opensbi/' "$work"/debian/debian/patches/* 2>/dev/null || true)
[ -z "$patched" ] ||
    fail "Debian's patches change roms/opensbi, which a build from the orig tarball alone" \
        "would leave out: $patched"
mkdir "$work/source"
tar -x -J -f "$orig" -C "$work/source" --strip-components=1 --wildcards '*/roms/opensbi/*'
[ -s "$work/source/roms/opensbi/Makefile" ] || fail "$orig has no roms/opensbi/Makefile"
nice -n 10 make -s -C "$work/source/roms/opensbi" O="$work/out" CROSS_COMPILE="${cc%gcc}" "${options[@]}" \
    -j"$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "the build of $firmware failed"; }
ended=$(date +%s.%N)
[ -s "$work/out/$image" ] || fail "the build left no $image"

rm -rf "$out.new"
mkdir "$out.new"
cp "$work/out/$image" "$out.new/firmware"
echo "$version" >"$out.new/version"
echo "$key" >"$out.new/key"
echo $((lists_size + fetched)) >"$out.new/size"
wc -c <"$work/out/$image" | tr -d ' ' >"$out.new/bytes"
awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.0f\n", b - a }' >"$out.new/seconds"
rm -rf "$out"
mv "$out.new" "$out"
echo "built: $firmware from qemu $version's roms/opensbi (${options[*]}, ${cc##*/}), $(cat "$out/bytes") bytes" \
    "in $(cat "$out/seconds") s, $((lists_size + fetched)) bytes fetched ($lists_size of lists, $fetched of the source)"
