# cmake --install puts the program and its manual page under the prefix,
# and the installed program runs.
# Usage: install.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
build=$1
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" > /dev/null

installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./bin/hello ./share/man/man1/hello.1 " ] || fail "installed files: $installed"
[ "$(stat -c %a "$prefix/bin/hello")" = 755 ] || fail "mode of bin/hello: $(stat -c %a "$prefix/bin/hello")"
cmp -s "$prefix/bin/hello" "$build/hello" || fail "bin/hello differs from the built program"

status=0
deadline "$prefix/bin/hello" > "$scratch/out" || status=$?
[ "$status" = 0 ] || fail "the installed program: exit status $status (124: still running after 5 s)"
cmp -s "$scratch/out" "$scratch/expected" || fail "the installed program wrote: $(od -c "$scratch/out")"
echo "installed bin/hello (0755) and share/man/man1/hello.1"
