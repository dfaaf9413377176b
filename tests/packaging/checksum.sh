# The README publishes the sha256 of build/hello for each toolchain it was
# measured with. When this build's compiler and linker are exactly those of
# a row, the binary must match that row.
# Usage: checksum.sh SOURCE_DIR BINARY CXX_COMPILER
source "$(dirname "$0")/common.sh"
source_dir=$1
binary=$2
compiler=$3

# GCC's driver names itself as it was called (c++, g++, g++-12, ...); the
# README calls it g++.
compiler_version=$("$compiler" --version | head -n 1 | sed -E 's/^[^ ]*[gc]\+\+[^ ]* \(/g++ (/')
linker_version=$("$("$compiler" -print-prog-name=ld)" --version | head -n 1)
# Rows of the table look like: | `COMPILER VERSION` | `LINKER VERSION` | `SHA256` |
published=$(awk -F'`' -v c="$compiler_version" -v l="$linker_version" \
    '$2 == c && $4 == l { print $6 }' "$source_dir/README.md")
[ -n "$published" ] || unavailable "the README has no checksum for $compiler_version with $linker_version"
actual=$(sha256sum < "$binary" | cut -d' ' -f1)
[ "$actual" = "$published" ] || fail "sha256 $actual; the README publishes $published for $compiler_version with $linker_version"
echo "sha256 $actual, as the README publishes for $compiler_version with $linker_version"
