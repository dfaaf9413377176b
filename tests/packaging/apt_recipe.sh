# What makes the APT test's Debian root, and where the cache keeps it, for
# apt_root.sh, which makes it, and apt.sh, which uses it. Needs cache set.
# Sets root_options, root_suite and root_mirror (mmdebstrap's arguments but
# the output), root_recipe (them with mmdebstrap's version), root_key (the
# recipe's digest), root_folder and root_tar.
root_options="--mode=root --variant=apt --include=curl,man-db"
root_suite=bookworm
root_mirror=http://deb.debian.org/debian
root_recipe="mmdebstrap $(mmdebstrap --version | awk '{ print $2 }') $root_options $root_suite $root_mirror"
root_key=$(printf '%s' "$root_recipe" | sha256sum | cut -c1-16)
root_folder=$cache/$root_key
root_tar=$root_folder/root.tar
