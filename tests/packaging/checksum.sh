# docs/release.md publishes the sha256 of every platform's executable for each
# toolchain it was measured with. Each configured platform whose compiler
# and linker are exactly those of a row must match that row.
# Usage: checksum.sh SOURCE_DIR NAME|BINARY|CXX_COMPILER|LINKER...
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/published.sh"
notes=$1/docs/release.md
shift

checked=0
for platform in "$@"; do
    IFS='|' read -r name binary compiler linker <<< "$platform"
    compiler_line=$(compiler_version "$compiler")
    linker_line=$(linker_version "$compiler" "$linker")
    published=$(published_sha256 "$notes" "$name" "$compiler_line" "$linker_line")
    if [ -z "$published" ]; then
        echo "$name: docs/release.md has no checksum for $compiler_line with $linker_line"
        continue
    fi
    actual=$(sha256sum < "$binary" | cut -d' ' -f1)
    [ "$actual" = "$published" ] ||
        fail "$name: sha256 $actual; docs/release.md publishes $published for $compiler_line with $linker_line"
    echo "$name: sha256 $actual, as docs/release.md publishes for $compiler_line with $linker_line"
    checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || unavailable "docs/release.md has no checksum for any configured platform's toolchain"
