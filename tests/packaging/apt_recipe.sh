# What makes the tests' throwaway Debian roots, and where the cache keeps
# each, for apt_root.sh, which makes them, and the tests that use them. Needs
# cache set, and root_name, apt where it is not set: apt, the APT test's root
# (apt.sh), with man-db to read the manual page and no curl, which the
# README's set-up brings itself; minimal, a new machine's, as
# `mmdebstrap --variant=apt` makes it, Debian's essential packages and apt
# and nothing else, where the README's first command runs (quick_start.sh);
# buildd, a Debian build machine's, as `mmdebstrap --variant=buildd` makes
# it (as sbuild's chroots are), the essential packages, apt and
# build-essential, where the source package is built (apt_source.sh).
# Sets root_options, root_suite and root_mirror (mmdebstrap's arguments but
# the output), root_recipe (them with mmdebstrap's version), root_key (the
# recipe's digest), root_folder and root_tar. Without mmdebstrap, the suite
# and the mirror are still those the roots are made from (apt_names.sh).
case ${root_name:=apt} in
    apt) root_options="--mode=root --variant=apt --include=man-db" ;;
    minimal) root_options="--mode=root --variant=apt" ;;
    buildd) root_options="--mode=root --variant=buildd" ;;
    *) fail "no Debian root is named $root_name" ;;
esac
root_suite=bookworm
root_mirror=http://deb.debian.org/debian
root_recipe="mmdebstrap $(mmdebstrap --version 2> /dev/null | awk '{ print $2 }' || true) $root_options $root_suite $root_mirror"
root_key=$(printf '%s' "$root_recipe" | sha256sum | cut -c1-16)
root_folder=$cache/$root_key
root_tar=$root_folder/root.tar
