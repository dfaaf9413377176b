# The suite's scratch folders, in a temporary directory where another user
# was there first: a folder, or a link to a folder of theirs, under the name
# greet-tests, which every run of the suite once shared. Each case runs some
# of the suite's tests as the suite registers them (the test programs' files
# and a packaging script's), through CTest, with TMPDIR there. They must pass
# and write nothing through that name. Each leaves no folder of its own
# behind, and removes only what a killed test of this user left: never the
# folder of a process that runs, nor another user's, nor what a link points
# to, nor what is mounted inside.
# As root, "another user" is nobody (uid 65534); a normal user, who can give
# nothing away, makes the folder unwritable (mode 0555) instead, which is what
# another user's folder is to them.
# Usage: scratch.sh CTEST BUILD_DIR
source "$(dirname "$0")/../packaging/common.sh"
ctest=$1
build=$2
tests='^amd64/Output\.|^Scratch\.|^Packaging\.Install$'

# This script's own folder, made by common.sh as every packaging test's is.
mode=$(stat -c '%a %u %F' "$scratch")
[ ! -L "$scratch" ] && [ "$mode" = "700 $(id -u) directory" ] || fail "the scratch folder $scratch: $mode"
case ${scratch##*/} in "greet-tests-$$."??????) ;; *) fail "the scratch folder's name: $scratch" ;; esac

root=false
[ "$(id -u)" = 0 ] && root=true
# Made by another user: as root, given to nobody.
theirs() {
    if $root; then chown -h 65534:65534 "$@"; fi
}
mounts=()
trap 'for m in "${mounts[@]}"; do umount "$m"; done; rm -rf "$scratch"' EXIT

# A test folder of its own, which holds the build's tests, so that CTest's
# records of these runs (Testing/) are kept apart from those of the run that
# runs this one.
mkdir "$scratch/ctest"
echo "subdirs(\"$build\")" > "$scratch/ctest/CTestTestfile.cmake"
expected=$("$ctest" --test-dir "$scratch/ctest" -N -R "$tests" | grep -c ' Test *#')
[ "$expected" -ge 3 ] || fail "the build has no tests named by $tests"
# No process has a pid above the kernel's limit.
gone=$(($(cat /proc/sys/kernel/pid_max) + 1))

for case in folder link; do
    tmp=$scratch/$case
    mkdir -m 1777 "$tmp"
    # The old name, taken first.
    if [ "$case" = folder ]; then
        mkdir -m 0555 "$tmp/greet-tests"
        theirs "$tmp/greet-tests"
        watched=$tmp/greet-tests
    else
        mkdir -m 1777 "$tmp/theirs"
        ln -s theirs "$tmp/greet-tests"
        theirs "$tmp/theirs" "$tmp/greet-tests"
        watched=$tmp/theirs
    fi
    # What a run may find there: this user's folder of a process that is gone,
    # which goes; one of a process that runs (this one); a link of the same
    # kind of name, to a folder with a file; and as root, another user's
    # folder, and one of this user's that holds a mount.
    mkdir -m 0700 "$tmp/greet-tests-$gone.killed" "$tmp/greet-tests-$$.running" "$tmp/pointed"
    touch "$tmp/greet-tests-$gone.killed/left" "$tmp/greet-tests-$$.running/kept" "$tmp/pointed/kept"
    ln -s pointed "$tmp/greet-tests-$gone.link"
    kept=("greet-tests" "greet-tests-$$.running" "greet-tests-$gone.link" "pointed")
    [ "$case" = link ] && kept+=(theirs)
    if $root; then
        mkdir -m 0755 "$tmp/greet-tests-$gone.theirs"
        touch "$tmp/greet-tests-$gone.theirs/kept"
        theirs "$tmp/greet-tests-$gone.theirs/kept" "$tmp/greet-tests-$gone.theirs"
        mkdir -p -m 0700 "$tmp/greet-tests-$gone.mounted/mount"
        mount -t tmpfs -o size=1M greet-scratch "$tmp/greet-tests-$gone.mounted/mount"
        mounts+=("$tmp/greet-tests-$gone.mounted/mount")
        touch "$tmp/greet-tests-$gone.mounted/mount/kept"
        kept+=("greet-tests-$gone.theirs" "greet-tests-$gone.mounted")
    fi

    before=$(stat -c %y "$watched")
    status=0
    TMPDIR=$tmp timeout 100 "$ctest" --test-dir "$scratch/ctest" --no-tests=error --output-on-failure -R "$tests" \
        > "$scratch/$case.log" 2>&1 || status=$?
    [ "$status" = 0 ] || fail "$case: the tests failed (exit status $status): $(cat "$scratch/$case.log")"
    ! grep -Eq '\*\*\*Skipped|Not Run|did not run' "$scratch/$case.log" ||
        fail "$case: a test did not run: $(cat "$scratch/$case.log")"
    ran=$(grep -c ' Passed ' "$scratch/$case.log")
    [ "$ran" = "$expected" ] || fail "$case: $ran of $expected tests passed: $(cat "$scratch/$case.log")"

    # An entry made there and removed again still changes the folder's time.
    [ -z "$(find "$watched" -mindepth 1)" ] && [ "$(stat -c %y "$watched")" = "$before" ] ||
        fail "$case: the tests wrote through greet-tests (its time was $before, is $(stat -c %y "$watched")):" \
            "$(find "$watched" -mindepth 1)"
    left=$(cd "$tmp" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | sort)
    [ "$left" = "$(printf '%s\n' "${kept[@]}" | sort)" ] ||
        fail "$case: the temporary directory holds: $(echo $left); expected: ${kept[*]}"
    for file in "greet-tests-$$.running/kept" pointed/kept greet-tests-$gone.theirs/kept \
        greet-tests-$gone.mounted/mount/kept; do
        case $file in *theirs* | *mounted*) $root || continue ;; esac
        [ -e "$tmp/$file" ] || fail "$case: a run removed $file"
    done
    if $root; then
        umount "${mounts[-1]}"
        unset 'mounts[-1]'
    fi
    echo "$case: $ran tests passed; nothing written through greet-tests; left only what was not theirs to remove"
done
