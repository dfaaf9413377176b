# A throwaway Debian root for a test, made once per machine by mmdebstrap
# and kept as a tar in a cache folder that every build folder shares, under
# a name made from what makes it (mmdebstrap's version, the suite, the
# mirror, the packages): a change to any of those makes another.
# The root is Debian 12 with apt (its own state, inside it), and what the
# recipe NAME adds (apt_recipe.sh): apt, the APT test's, where no NAME is
# given, or minimal. One build at a time, whichever build folder asks; the
# others wait on the lock and then find it made.
# Usage: apt_root.sh CACHE [NAME]
# Prints the path of the tar; the test finds it by the same recipe.
source "$(dirname "$0")/common.sh"
cache=$1
root_name=${2:-apt}
command -v mmdebstrap > /dev/null || unavailable "mmdebstrap is not installed"
[ "$(id -u)" = 0 ] || unavailable "the $root_name root's test installs into a chroot, which needs root"
source "$(dirname "$0")/apt_recipe.sh"

mkdir -p "$cache"
exec 9> "$cache/$root_key.lock"
timeout 900 flock 9 || fail "timed out waiting for $cache/$root_key.lock"
if [ -s "$root_tar" ] && [ "$(cat "$root_folder/recipe" 2> /dev/null)" = "$root_recipe" ]; then
    echo "cached: $root_tar ($(du -m "$root_tar" | cut -f1) MB), made by: $root_recipe"
    exit 0
fi
rm -rf "$root_folder"
work=$(mktemp -d "$cache/.$root_key.XXXXXX")
trap 'rm -rf "$work"; rm -rf "$scratch"' EXIT
SECONDS=0
# shellcheck disable=SC2086 # the recipe's options, one word each
timeout 840 mmdebstrap --quiet $root_options "$root_suite" "$work/root.tar" "$root_mirror" > "$work/log" 2>&1 ||
    unavailable "mmdebstrap cannot make the root here: $(tail -n 5 "$work/log")"
echo "$root_recipe" > "$work/recipe"
mv "$work" "$root_folder"
echo "made: $root_tar ($(du -m "$root_tar" | cut -f1) MB) in $SECONDS s, by: $root_recipe"
