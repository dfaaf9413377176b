# Shared by the packaging tests: a scratch folder removed on exit, the exit
# code CTest reads as "skipped", and the deadline on running the program.
set -euo pipefail

# The scratch folder is the test's own, made new by mktemp in the temporary
# directory that everyone shares: mode 0700, under a name that no one could
# have taken first, greet-tests-PID.XXXXXX, as the test programs name theirs
# (tests/support/launch.cpp). A run that CTest killed at its timeout had no
# chance to remove its own: any of this user's whose process is gone is
# removed here first, without following a link or crossing into a mount that
# one of its daemons left. A name that another user made, or a link, is left
# as it is.
temporary=${TMPDIR:-/tmp}
for stale in "$temporary"/greet-tests-*; do
    [ -d "$stale" ] && [ ! -L "$stale" ] && [ -O "$stale" ] || continue
    owner=${stale##*/greet-tests-}
    owner=${owner%%.*}
    if [[ $owner =~ ^[0-9]+$ ]] && [ ! -e "/proc/$owner" ]; then
        rm -rf --one-file-system "$stale" 2> /dev/null || true
    fi
done
scratch=$(mktemp -d "$temporary/greet-tests-$$.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Something this machine lacks: skipped, or a failure under
# GREET_REQUIRE_TOOLS=1, where nothing may be skipped.
unavailable() {
    if [ "${GREET_REQUIRE_TOOLS:-}" = 1 ]; then
        fail "$* (GREET_REQUIRE_TOOLS=1: nothing may skip)"
    fi
    echo "SKIPPED: $*"
    exit 77
}

# Skips, as unavailable does, where one of the programs TOOL... is not
# installed.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || unavailable "$tool is not installed"
    done
}

# True when TOOL is installed. A check that only adds to a test uses it: when
# TOOL is missing the test goes on without that check, except under
# GREET_REQUIRE_TOOLS=1, where that fails.
have() {
    command -v "$1" > /dev/null && return 0
    [ "${GREET_REQUIRE_TOOLS:-}" = 1 ] && fail "$1 is not installed (GREET_REQUIRE_TOOLS=1: nothing may skip)"
    echo "$1 is not installed: its check is left out"
    return 1
}

# Changes one bit of the file $1 in place: of the byte at offset $2 (counted
# from the end where negative), or of the middle byte where none is given.
flip() {
    python3 -c 'import sys
with open(sys.argv[1], "r+b") as f:
    data = bytearray(f.read())
    at = int(sys.argv[2]) if len(sys.argv) > 2 else len(data) // 2
    data[at] ^= 1; f.seek(0); f.write(data)' "$@"
}

# The line, as a file to compare with.
printf 'Hello, World!\n' > "$scratch/expected"

# Runs the program (or what starts it) with the suite's deadline of five
# seconds: a run that hangs is killed, and exits 124 (137 if it had to be
# killed by SIGKILL).
deadline() {
    timeout --kill-after=1 5 "$@"
}
