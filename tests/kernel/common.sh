# Shared by the kernel scripts (boot.sh, build.sh, case.sh, fetch.sh,
# firmware.sh, source.sh), which source it: the way a test fails or skips,
# and the reading of a kernel's record (kernels/README.md).

fail() {
    echo "FAIL: $*"
    exit 1
}

# Something this machine lacks: skipped (77, which CTest reads as skipped),
# or a failure under GREET_REQUIRE_TOOLS=1, where nothing may be skipped.
skip() {
    if [ "${GREET_REQUIRE_TOOLS:-}" = 1 ]; then
        fail "$* (GREET_REQUIRE_TOOLS=1)"
    fi
    echo "SKIP: $*"
    exit 77
}

# The records' reader, read_record, which fills the associative array
# record; the platforms' records are read by the same.
. "${BASH_SOURCE[0]%/*}/../../platforms/records.sh"

# field KEY: the value of the record's field KEY; empty where the record
# leaves it out.
field() {
    printf '%s' "${record[$1]:-}"
}

# kernel_record KERNELS NAME: the record of kernel NAME, KERNELS/NAME.toml.
kernel_record() {
    [ -f "$1/$2.toml" ] || fail "$1 has no record for $2 ($2.toml)"
    read_record "$1/$2.toml" || fail "the record $1/$2.toml cannot be read"
}
