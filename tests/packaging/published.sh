# Reading what docs/release.md publishes for a release: its table of every
# platform's sha256, one row for each platform and toolchain, as
#   | PLATFORM | `COMPILER VERSION` | `LINKER VERSION` | `SHA256` |
# and the digest of the image index of a list of platforms, as
#   Image index of PLATFORM, PLATFORM, ...: `sha256:DIGEST`

# The sha256 published for PLATFORM built with COMPILER and LINKER (each as
# its --version prints it on its first line), or nothing.
published_sha256() {
    local notes=$1 platform=$2 compiler=$3 linker=$4
    awk -F'`' -v p="$platform" -v c="$compiler" -v l="$linker" '
        { name = $1; gsub(/^[ |]+|[ |]+$/, "", name) }
        name == p && $2 == c && $4 == l { print $6 }' "$notes"
}

# True when docs/release.md publishes FILE's sha256 for PLATFORM, whatever the
# toolchain.
published_file() {
    local notes=$1 platform=$2 file=$3
    local sum
    sum=$(sha256sum < "$file" | cut -d' ' -f1)
    awk -F'`' -v p="$platform" -v s="$sum" '
        { name = $1; gsub(/^[ |]+|[ |]+$/, "", name) }
        name == p && $6 == s { found = 1 } END { exit !found }' "$notes"
}

# The image index digest published for exactly these platforms, in this
# order, or nothing.
published_index() {
    local notes=$1
    shift
    local names
    names=$(printf '%s, ' "$@")
    awk -F'`' -v head="Image index of ${names%, }: " '$1 == head { print $2 }' "$notes"
}

# The platforms given as NAME|BINARY|... words: their names, in order, into
# names, and published_binaries 1 where docs/release.md publishes every one's
# executable as this build made it, 0 where it does not.
configured_platforms() {
    local notes=$1 platform name binary
    shift
    names=()
    published_binaries=1
    for platform in "$@"; do
        IFS='|' read -r name binary _ <<< "$platform"
        names+=("$name")
        published_file "$notes" "$name" "$binary" || published_binaries=0
    done
}

# A compiler's first line of --version, as docs/release.md names it: GCC's driver
# names itself as it was called (c++, g++-12, aarch64-linux-gnu-g++, ...),
# it calls each g++.
compiler_version() {
    "$1" --version | sed -E -n '1 { s/^[^ ]*[gc]\+\+[^ ]* \(/g++ (/; p }'
}

# The first line of --version of the linker COMPILER runs, LINKER as
# -print-prog-name takes it (ld, or ld.lld).
linker_version() {
    "$("$1" -print-prog-name="$2")" --version | sed -n 1p
}
