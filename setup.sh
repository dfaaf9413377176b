#!/usr/bin/env bash
# Installs the Debian packages that this machine lacks, of those that one of
# two things needs:
#   bash setup.sh build   the program's build: g++, CMake and make;
#   bash setup.sh test    the whole test suite, for every platform of
#                         platforms/ and every real kernel of
#                         tests/kernel/kernels/, with the build's.
# Each package is looked for by a program or file it brings, and only what
# is missing is installed: where nothing is, no apt-get runs, and any user
# can run it. Root installs what is missing from the archive apt is set up
# with; anyone else is told which packages to install, and how, and it fails.
set -euo pipefail
cd "$(dirname "$0")"
# Debian puts some programs looked for here (dockerd, runc, chroot) in the
# sbin folders, which a normal user's PATH leaves out.
PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin

level=${1:-}
case $level in
    build) what="the program's build" ;;
    test) what="the test suite" ;;
    *)
        echo "usage: bash $0 build|test: installs what the program's build, or the whole test suite, needs" >&2
        exit 2
        ;;
esac

# The platforms' records (platforms/README.md), read by bash alone:
# platform_field FIELD gives the words of that field of every record.
source platforms/records.sh

installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

packages=()
command -v g++ >/dev/null || packages+=(g++)
command -v cmake >/dev/null || packages+=(cmake)
# The program of CMake's generator, which the cmake package only recommends.
command -v make >/dev/null || packages+=(make)

if [ "$level" = test ]; then
    # clang++, the second compiler that CI builds with.
    command -v clang++ >/dev/null || packages+=(clang)
    [ -e /usr/lib/x86_64-linux-gnu/libgtest.a ] || packages+=(libgtest-dev)
    [ -e /usr/include/linux/errno.h ] || packages+=(linux-libc-dev)
    # Every platform's compiler, from the packages its record names for it.
    for package in $(platform_field packages); do
        installed "$package" || packages+=("$package")
    done
    command -v strace >/dev/null || packages+=(strace)
    command -v unshare >/dev/null || packages+=(util-linux)
    # mount and umount, for the tests' chroots, which a minimal Debian lacks.
    command -v mount >/dev/null || packages+=(mount)
    for emulator in $(platform_field emulator); do
        command -v "$emulator" >/dev/null || { packages+=(qemu-user); break; }
    done
    # The qemu-system programs of the real-kernel boots, each from the package
    # its kernel's record (tests/kernel/kernels/) names, and cpio for their
    # ramdisks.
    while read -r program package; do
        command -v "$program" >/dev/null || packages+=("$package")
    done < <(for kernel in tests/kernel/kernels/*.toml; do
        read_record "$kernel" && echo "${record[qemu]} ${record[qpackage]}"; done | sort -u)
    command -v cpio >/dev/null || packages+=(cpio)
    # The kernels built from Debian's kernel source (tests/kernel/build.sh): the
    # tools the kernel's own build runs (make with them, which the program's
    # build needs already), and xz for the source's tarball.
    command -v flex >/dev/null || packages+=(flex)
    command -v bison >/dev/null || packages+=(bison)
    command -v bc >/dev/null || packages+=(bc)
    command -v xz >/dev/null || packages+=(xz-utils)
    command -v valgrind >/dev/null || packages+=(valgrind)
    command -v hyperfine >/dev/null || packages+=(hyperfine)
    command -v groff >/dev/null || packages+=(groff-base)
    command -v mandoc >/dev/null || packages+=(mandoc)
    command -v umoci >/dev/null || packages+=(umoci)
    command -v skopeo >/dev/null || packages+=(skopeo)
    command -v podman >/dev/null || packages+=(podman)
    command -v runc >/dev/null || packages+=(runc)
    # The image test runs amd64 in a chroot as root, and under bwrap otherwise.
    command -v bwrap >/dev/null || packages+=(bubblewrap)
    # The engines the image is published to and run by; catatonit, for the
    # infra container podman builds for a Kubernetes Pod.
    command -v docker-registry >/dev/null || packages+=(docker-registry)
    command -v dockerd >/dev/null || packages+=(docker.io)
    command -v containerd >/dev/null || packages+=(containerd)
    [ -x /usr/libexec/podman/catatonit ] || packages+=(catatonit)
    command -v curl >/dev/null || packages+=(curl)
    python3 -c 'import yaml' 2>/dev/null || packages+=(python3-yaml)
    command -v python3 >/dev/null || packages+=(python3)
    command -v clang-format >/dev/null || packages+=(clang-format)
    command -v clang-tidy >/dev/null || packages+=(clang-tidy)
    # The tracked files, which CI's clang-format checks, the quick start's
    # test copies and the release's source tarball holds.
    command -v git >/dev/null || packages+=(git)
    # The release: the licence check, the packages and their check, the signature,
    # the manual page as man reads it, and containerd for the image tar.
    command -v reuse >/dev/null || packages+=(reuse)
    command -v lintian >/dev/null || packages+=(lintian)
    command -v minisign >/dev/null || packages+=(minisign)
    installed dpkg-dev || packages+=(dpkg-dev)
    command -v man >/dev/null || packages+=(man-db)
    command -v containerd >/dev/null || packages+=(containerd)
    # The RPM packages and their check, the APT and dnf/zypper repositories and
    # their signing, the package managers that the tests install with, the
    # Debian root that apt runs in, and the throwaway keys.
    command -v rpmbuild >/dev/null || packages+=(rpm)
    command -v rpm2cpio >/dev/null || packages+=(rpm2cpio)
    command -v rpmlint >/dev/null || packages+=(rpmlint)
    command -v createrepo_c >/dev/null || packages+=(createrepo-c)
    command -v apt-ftparchive >/dev/null || packages+=(apt-utils)
    command -v dnf >/dev/null || packages+=(dnf)
    command -v zypper >/dev/null || packages+=(zypper)
    command -v mmdebstrap >/dev/null || packages+=(mmdebstrap)
    command -v gpg >/dev/null || packages+=(gpg)
    command -v gpg-agent >/dev/null || packages+=(gpg-agent)
    command -v gpgconf >/dev/null || packages+=(gpgconf)
    command -v gpgv >/dev/null || packages+=(gpgv)
    # A platform built with a clang of its own (clang++-19) is analysed by that
    # clang's clang-tidy, which knows its target, and its executable is read
    # by that clang's llvm-objdump (llvm-19), where the exit calls' check
    # looks for it.
    for compiler in $(platform_field compiler); do
        case $compiler in clang++-*)
            command -v "clang-tidy-${compiler#clang++-}" >/dev/null || packages+=("clang-tidy-${compiler#clang++-}")
            [ -x "/usr/lib/llvm-${compiler#clang++-}/bin/llvm-objdump" ] || packages+=("llvm-${compiler#clang++-}") ;;
        esac
    done
fi

# Each package once (containerd is looked for twice), in the order found.
declare -A seen=()
missing=()
for package in "${packages[@]}"; do
    [ -n "${seen[$package]:-}" ] || missing+=("$package")
    seen[$package]=1
done
if [ ${#missing[@]} = 0 ]; then
    echo "setup.sh: this machine has every package that $what needs"
    exit 0
fi
if [ "$(id -u)" != 0 ]; then
    cat >&2 <<EOF
setup.sh: $what needs these Debian packages, which this machine lacks:
    ${missing[*]}
Only root can install them: run this script as root, which starts none of
their services,
    sudo bash $0 $level
or install them with apt-get,
    sudo apt-get update && sudo apt-get install --no-install-recommends ${missing[*]}
EOF
    exit 1
fi

# apt-get waits up to five minutes for dpkg's lock (DPkg::Lock::Timeout),
# which another install may hold, as a new machine's unattended upgrades do;
# the update of the package lists does not wait for theirs, and is tried
# again every five seconds for as long.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for ((tries = 1; ; tries++)); do
    status=0
    apt-get update 2> "$errors" || status=$?
    cat "$errors" >&2
    if [ "$status" = 0 ] || ((tries == 60)) || ! grep -q '^E: Could not get lock' "$errors"; then
        break
    fi
    sleep 5
done
[ "$status" = 0 ] || exit "$status"
# No package starts its service: the tests start each daemon themselves,
# with folders of their own. policy-rc.d is Debian's way to say so to
# invoke-rc.d; one that was already there stays.
policy=
if [ ! -e /usr/sbin/policy-rc.d ]; then
    policy=/usr/sbin/policy-rc.d
    printf '#!/bin/sh\nexit 101\n' > "$policy"
    chmod 0755 "$policy"
fi
status=0
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 \
    "${missing[@]}" || status=$?
[ -z "$policy" ] || rm -f "$policy"
[ "$status" = 0 ] || exit "$status"
