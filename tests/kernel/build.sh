#!/usr/bin/env bash
# Builds one kernel from Debian's kernel source, which source.sh unpacked,
# into the cache folder that every build folder shares:
#
#   build.sh CACHE KERNELS NAME CC
#
# NAME is a kernel of the records in KERNELS (this folder's kernels/) whose
# build field names its ARCH and make target; CC is the platform's own C compiler, the gcc beside
# its g++, which builds it. The kernel is configured from tinyconfig and two
# fragments, config/common.config of this folder and NAME.config of
# GREET_KERNEL_FRAGMENTS (this folder's config/ unless set, as it is only
# for the machinery's fixture), every line of which must be in the final
# .config: olddefconfig drops an option whose dependencies are off without a
# word. It is built out of
# tree, in a scratch folder of the cache, and leaves CACHE/NAME/ holding
# kernel (the image qemu loads), config (its final configuration), version
# (the kernel's release), key (what it was built from), size (the image's
# bytes) and seconds (how long the build took). It is kept while the key is
# the same: the source package's version, the fragments, the build field
# and the compiler's --version, so that a change to any of them builds it
# again.
#
# make runs GREET_KERNEL_JOBS jobs (as many as there are processors unless
# set), at a low priority, so that the tests beside it go first. Exits 77
# with the reason when a tool is missing (1 where GREET_REQUIRE_TOOLS=1), 1
# on any other failure.
set -euo pipefail
cache=$1 kernels=$2 name=$3 cc=$4
here=$(cd "$(dirname "$0")" && pwd)
jobs=${GREET_KERNEL_JOBS:-$(nproc)}
. "$here/common.sh"

kernel_record "$kernels" "$name"
package=$(field package) build=$(field build)
[ -n "$build" ] || fail "$kernels/$name.toml has no build field: it is fetched, not built"
read -r arch target <<<"$build"

# The kernel's build needs these on the machine that builds it.
for tool in make gcc flex bison bc perl; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (the kernel's build needs it)"
done
command -v "$cc" >/dev/null || skip "$cc is not installed"
# The cross tools the kernel's make runs are named by the compiler's prefix
# (mips-linux-gnu-gcc: mips-linux-gnu-).
case $cc in
*-gcc) ;;
*) fail "$cc is not a GNU cross compiler, which the kernel's build here wants" ;;
esac

source_dir=$cache/source/$package
[ -d "$source_dir/tree" ] || skip "no source of $package in $cache (kernel/source unpacks it)"
fragments=("$here/config/common.config" "${GREET_KERNEL_FRAGMENTS:-$here/config}/$name.config")
for fragment in "${fragments[@]}"; do
    [ -s "$fragment" ] || fail "no configuration fragment $fragment"
done

out=$cache/$name
# One build of a kernel at a time, whichever build folder asks; the source
# is held shared meanwhile, so that source.sh does not unpack it anew under
# the build.
exec 9>"$cache/$name.lock"
flock -w 3600 9 || fail "timed out waiting for $cache/$name.lock"
exec 7<"$source_dir.lock"
flock -s -w 600 7 || fail "timed out waiting for $source_dir.lock"
key=$({
    echo "$package $(cat "$source_dir/version")"
    echo "$build"
    cat "${fragments[@]}"
    "$cc" --version
} | sha256sum | cut -d' ' -f1)
if [ -s "$out/kernel" ] && [ "$(cat "$out/key" 2>/dev/null)" = "$key" ]; then
    echo "cached: $name $(cat "$out/version"), $(cat "$out/size") bytes, built in $(cat "$out/seconds") s"
    exit 0
fi

work=$(mktemp -d "$cache/.build-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$source_dir/tree
# The kernel's banner names no one's machine, user or hour.
kmake=(make -s -C "$tree" O="$work/out" ARCH="$arch" CROSS_COMPILE="${cc%gcc}"
    KBUILD_BUILD_USER=greet KBUILD_BUILD_HOST=greet KBUILD_BUILD_TIMESTAMP="$(cat "$source_dir/version")")
started=$(date +%s.%N)
mkdir "$work/out"
"${kmake[@]}" tinyconfig >"$work/config.log" 2>&1 || { tail -n 20 "$work/config.log"; fail "tinyconfig failed"; }
(cd "$work/out" && "$tree/scripts/kconfig/merge_config.sh" -m .config "${fragments[@]}") >>"$work/config.log" 2>&1 ||
    { tail -n 20 "$work/config.log"; fail "the fragments could not be merged"; }
"${kmake[@]}" olddefconfig >>"$work/config.log" 2>&1 || { tail -n 20 "$work/config.log"; fail "olddefconfig failed"; }
# Every line of the fragments in the final configuration; an option the
# fragment turns off may also be missing, where nothing offers it.
missing=0
for fragment in "${fragments[@]}"; do
    while read -r line; do
        case $line in
        "# CONFIG_"*" is not set")
            option=${line#\# }
            option=${option%% *}
            if grep -q "^$option=" "$work/out/.config"; then
                echo "${fragment##*/}: $line, but the configuration has $(grep "^$option=" "$work/out/.config")"
                missing=1
            fi
            ;;
        CONFIG_*)
            if ! grep -qxF -- "$line" "$work/out/.config"; then
                option=${line%%=*}
                echo "${fragment##*/}: $line, but the configuration has $(grep "^$option=\|^# $option " "$work/out/.config" || echo "no $option")"
                missing=1
            fi
            ;;
        esac
    done <"$fragment"
done
[ "$missing" = 0 ] || fail "the configuration lacks lines of its fragments (their dependencies are off)"

nice -n 10 "${kmake[@]}" -j"$jobs" "$target" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "the build of $name failed"; }
ended=$(date +%s.%N)
case $target in
vmlinux) image=$work/out/vmlinux ;;
*) image=$work/out/arch/$arch/boot/$target ;;
esac
[ -s "$image" ] || fail "the build left no $image"

rm -rf "$out.new"
mkdir "$out.new"
cp "$image" "$out.new/kernel"
cp "$work/out/.config" "$out.new/config"
cat "$work/out/include/config/kernel.release" >"$out.new/version"
echo "$key" >"$out.new/key"
wc -c <"$image" | tr -d ' ' >"$out.new/size"
awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.0f\n", b - a }' >"$out.new/seconds"
rm -rf "$out"
mv "$out.new" "$out"
echo "built: $name $(cat "$out/version") ($arch $target, ${cc##*/}), $(cat "$out/size") bytes in $(cat "$out/seconds") s at -j$jobs"
