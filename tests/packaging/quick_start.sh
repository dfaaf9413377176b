# The README's first command, exactly as it prints it, on a new Debian 12
# machine: a root as `mmdebstrap --variant=apt bookworm` makes it, Debian's
# essential packages and apt with Debian's archive in its sources (extracted
# from the cache Packaging.MinimalRoot fills), and in it a copy of the
# source tree's tracked files, as a clone has them. Run there as root, from
# the copy's top, with a login's environment, the command must install what
# the build needs from Debian's archive, build the program and run it: it
# exits 0, and the line is the last of its output. The root has no g++,
# CMake or make before it, so nothing that the command does not install is
# found there. Before it, setup.sh run by a normal user there names what is
# missing, and how to install it, and fails.
# The command runs in a PID and mount namespace of its own, with the root's
# /proc, under a deadline: whatever it leaves running ends with it.
# Usage: quick_start.sh SOURCE_DIR CACHE [COMMAND]
# COMMAND, run in the README's place, is for the fixture that must fail.
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/readme.sh"
source_dir=$1
cache=$2
need_tools mmdebstrap chroot unshare git
[ "$(id -u)" = 0 ] || unavailable "the command runs in a chroot, as root, which needs root"
unshare --mount --pid --fork --kill-child true 2> /dev/null ||
    unavailable "no PID and mount namespace of its own here: $(unshare --mount --pid --fork --kill-child true 2>&1)"
# The tracked files, whoever owns the work tree.
tracked() {
    git -c safe.directory='*' -C "$source_dir" "$@"
}
tracked rev-parse --is-inside-work-tree > /dev/null 2>&1 ||
    unavailable "$source_dir is not a git work tree, whose tracked files a clone has"
root_name=minimal
source "$(dirname "$0")/apt_recipe.sh"
[ -s "$root_tar" ] || fail "no Debian root at $root_tar, which Packaging.MinimalRoot makes"
if [ $# -gt 2 ]; then
    command=$3
else
    command=$(readme_block "$source_dir/README.md" '^bash setup[.]sh build ')
fi

root=$scratch/root
mkdir "$root"
tar -C "$root" -xf "$root_tar"
# The machine's resolver now, which mmdebstrap copied when it made the root.
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# The shell command $3, in the root, from the copy's top, as root or nobody
# ($2), with what a login of that user has in its environment, within $1 s.
in_root() {
    local home=/root path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    [ "$2" = root ] || { home=/nonexistent; path=/usr/local/bin:/usr/bin:/bin:/usr/games; }
    timeout --kill-after=5 "$1" unshare --mount --pid --fork --kill-child --mount-proc="$root/proc" \
        chroot --userspec="$2" "$root" env -i -C /usr/src/greet HOME="$home" LANG=C.UTF-8 PATH="$path" \
        sh -c "$3"
}
mkdir "$root/usr/src/greet"
tracked ls-files -z | tar -C "$source_dir" --null --no-recursion --ignore-failed-read -T - -cf - |
    tar -C "$root/usr/src/greet" -xf -
[ -e "$root/usr/src/greet/setup.sh" ] || fail "the copy of the tracked files has no setup.sh"
for program in g++ cmake make; do
    if in_root 10 root "command -v $program" > /dev/null; then
        fail "the root has $program already: it is not a new machine's"
    fi
done

# A normal user is told what to install, and how, and nothing is installed.
status=0
in_root 60 nobody "bash setup.sh build" > "$scratch/user.out" 2> "$scratch/user.err" || status=$?
[ "$status" = 1 ] || fail "setup.sh build, run by nobody, exited $status, not 1: $(cat "$scratch/user.err")"
for words in ' g++ cmake make$' '^ *sudo bash setup.sh build$'; do
    grep -q -- "$words" "$scratch/user.err" || fail "setup.sh build, run by nobody, does not say /$words/: $(cat "$scratch/user.err")"
done
! in_root 10 root "command -v cmake" > /dev/null || fail "setup.sh build, run by nobody, installed cmake"
echo "setup.sh build, run by nobody, named g++, cmake and make and how to install them, and failed"

echo "running as root: $command"
SECONDS=0
status=0
in_root 600 root "$command" > "$scratch/out" 2> "$scratch/err" || status=$?
echo "it ran for $SECONDS s"
case $status in
    0) ;;
    124 | 137) fail "the command did not end within 600 s: $(tail -n 20 "$scratch/err")" ;;
    *) fail "the command exited $status: $(tail -n 20 "$scratch/err")" ;;
esac
tail -n 1 "$scratch/out" > "$scratch/last"
cmp -s "$scratch/last" "$scratch/expected" ||
    fail "the command's output does not end with the line, but: $(tail -n 3 "$scratch/out")"
echo "it installed $(grep -c '^Setting up ' "$scratch/out") packages, built greet and ran it: exit 0, and the line"
