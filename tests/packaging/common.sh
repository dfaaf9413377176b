# Shared by the packaging tests: a scratch folder removed on exit, and the
# exit code CTest reads as "skipped".
set -euo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    echo "SKIPPED: $*"
    exit 77
}

# The line, as a file to compare with.
printf 'Hello, World!\n' > "$scratch/expected"
