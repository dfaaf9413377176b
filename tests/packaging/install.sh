# cmake --install puts the program and its manual page under the prefix,
# and the installed program runs.
# Usage: install.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
build=$1
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" > /dev/null

installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./bin/greet ./share/man/man1/greet.1 " ] || fail "installed files: $installed"
[ "$(stat -c %a "$prefix/bin/greet")" = 755 ] || fail "mode of bin/greet: $(stat -c %a "$prefix/bin/greet")"
cmp -s "$prefix/bin/greet" "$build/greet" || fail "bin/greet differs from the built program"

status=0
deadline "$prefix/bin/greet" > "$scratch/out" || status=$?
[ "$status" = 0 ] || fail "the installed program: exit status $status (124: still running after 5 s)"
cmp -s "$scratch/out" "$scratch/expected" || fail "the installed program wrote: $(od -c "$scratch/out")"
echo "installed bin/greet (0755) and share/man/man1/greet.1"
