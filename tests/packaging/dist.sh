# Writes the release folder once, for the tests that read it: the dist
# target, which needs Python 3 and dpkg-deb.
# Usage: dist.sh BUILD_DIR
source "$(dirname "$0")/common.sh"
build=$1
command -v python3 > /dev/null || unavailable "python3 is not installed"
command -v dpkg-deb > /dev/null || unavailable "dpkg-deb is not installed"
command -v apt-ftparchive > /dev/null || unavailable "apt-ftparchive is not installed (apt-utils)"
command -v rpmbuild > /dev/null || unavailable "rpmbuild is not installed (rpm)"
command -v createrepo_c > /dev/null || unavailable "createrepo_c is not installed (createrepo-c)"
# Whatever keys the environment names, the release here is not signed by them.
GREET_SIGNING_KEY='' GREET_GPG_KEY='' cmake --build "$build" --target dist
